#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/LoadingUI.h"

class CMainWindow;

// Page 1, start (MainWindowStartPage.cpp): the animation while the catalogue loads, the version combo,
// and the refresh after a catalogue without versions.
struct StartPage {
  void FindControls(const ui::WindowImplBase& window);
  // The page as the window opens: nothing to choose yet, the catalogue loading.
  void ShowLoading();
  void ApplyCatalogue(CMainWindow& window, const service::CatalogueResult& catalogue, bool versionsArrived);
  void OnRefresh();
  // The id of the version chosen in the combo, read at the moment of asking.
  std::optional<std::int32_t> SelectedVersionId() const;

  ui::CContainerUI* m_page1 = nullptr;
  ui::CComboUI* m_versionList = nullptr;
  ui::CButtonUI* m_loadingText = nullptr;
  ui::CLoadingUI* m_loading = nullptr;
  ui::CButtonUI* m_buttonInit = nullptr;
  ui::CButtonUI* m_buttonRefresh = nullptr;

 private:
  void FillVersionList(const std::vector<service::VersionItem>& versions);
  void StartLoading();
};
