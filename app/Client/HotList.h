#pragma once

#include <vector>

#include "WizardPage.h"
#include "WizardSession.h"
#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/VerticalLayoutUI.h"

// The hot list beside the pages (HotList.cpp): the catalogue's links, shown from the page the catalogue
// names (or at once for a VIP), kept in place when the scale changes. While it shows, the service button
// moves beside it.
class HotList {
 public:
  explicit HotList(const WizardSession& session) : m_session(session) {}

  void FindControls(const ui::WindowImplBase& window);
  // The catalogue's links in place of the previous ones; shown at once when the catalogue says so.
  void Rebuild(const std::vector<service::HotItem>& hotlist);
  // Shown from the page the catalogue names; once shown it stays.
  void ShowIfPage(WizardPage page);
  // A click on one of its rows.
  void OpenLink(ui::CControlUI* entry) const;
  // After a change of scale: the scroll position in proportion to the new scale. True when there was a
  // scroll bar to adjust.
  bool KeepPlace(const ui::DpiInfo& dpi);

 private:
  void Show();

  const WizardSession& m_session;
  ui::CVerticalLayoutUI* m_list = nullptr;
  ui::CButtonUI* m_buttonService = nullptr;
};
