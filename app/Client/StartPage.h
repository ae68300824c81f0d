#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Page.h"
#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/LoadingUI.h"

// Page 1, start (StartPage.cpp): the animation while the catalogue loads, the version combo, and the
// refresh after a catalogue without versions.
class StartPage : public Page {
 public:
  void FindControls(const ui::WindowImplBase& window);
  ui::CContainerUI* Container() const override { return m_page1; }

  // The page as the window opens: nothing to choose yet, the catalogue asked for. A request that cannot
  // start ends as one that brought no versions.
  void StartCatalogue();
  // The catalogue's versions in the combo (`versionsArrived`), else the refresh button.
  void ApplyCatalogue(const std::vector<service::VersionItem>& versions, bool versionsArrived);
  void OnRefresh();
  // The id of the version chosen in the combo.
  std::optional<std::int32_t> SelectedVersionId() const;

 private:
  void FillVersionList(const std::vector<service::VersionItem>& versions);
  void StartLoading();

  const ui::WindowImplBase* m_window = nullptr;
  ui::CContainerUI* m_page1 = nullptr;
  ui::CComboUI* m_versionList = nullptr;
  ui::CButtonUI* m_loadingText = nullptr;
  ui::CLoadingUI* m_loading = nullptr;
  ui::CButtonUI* m_buttonInit = nullptr;
  ui::CButtonUI* m_buttonRefresh = nullptr;
};
