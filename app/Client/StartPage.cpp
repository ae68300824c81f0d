// The start page: the animation while the catalogue loads, the version combo, and the refresh after a
// catalogue without versions.

#include <charconv>
#include <string>

#include "StartPage.h"
#include "service/CatalogueAtStart.h"
#include "service/CatalogueRequest.h"
#include "ui/WindowCore.h"
#include "ui/controls/ListLabelElementUI.h"

// Must run before the other methods, which reach the window and every control through the pointers
// set here.
void StartPage::FindControls(const ui::WindowImplBase& window) {
  m_window = &window;
  m_page1 = window.FindControl<ui::CContainerUI>("Page1");
  m_versionList = window.FindControl<ui::CComboUI>("ComboVersionList");
  m_loadingText = window.FindControl<ui::CButtonUI>("LoadingText");
  m_loading = window.FindControl<ui::CLoadingUI>("Loading");
  m_buttonInit = window.FindControl<ui::CButtonUI>("ButtonInit");
  m_buttonRefresh = window.FindControl<ui::CButtonUI>("ButtonRefresh");
}

void StartPage::StartCatalogue() {
  m_versionList->SetEnabled(false);
  m_buttonInit->SetVisible(false);
  m_buttonRefresh->SetVisible(false);
  StartLoading();
  // With versionsArrived false, ApplyCatalogue stops the animation started just above and shows
  // the refresh button; the combo stays disabled.
  if (!service::StartWindowCatalogue()) ApplyCatalogue({}, false);
}

void StartPage::StartLoading() {
  m_loadingText->SetVisible(true);
  m_loading->Start();
  m_loading->SetVisible(true);
}

// Both branches end the animation; only the arrived branch fills and enables the combo, through
// FillVersionList.
void StartPage::ApplyCatalogue(const std::vector<service::VersionItem>& versions, bool versionsArrived) {
  if (versionsArrived) {
    FillVersionList(versions);
    m_buttonInit->SetVisible(true);
    // The player starts at the version box, unless the keyboard or the pointer took the focus meanwhile.
    if (m_window->GetCore()->FocusedControl() == nullptr) m_versionList->SetFocus();
  } else {
    m_buttonRefresh->SetVisible(true);
  }
  m_loadingText->SetVisible(false);
  m_loading->Stop();
  m_loading->SetVisible(false);
}

// Each item keeps the version's id as decimal text in its user data, which SelectedVersionId
// parses back.
void StartPage::FillVersionList(const std::vector<service::VersionItem>& versions) {
  for (const service::VersionItem& version : versions) {
    auto* item = new ui::CListLabelElementUI;
    item->SetAttribute("text", version.name);
    item->SetAttribute("float", "false");
    item->SetAttribute("font", "1");
    item->SetAttribute("height", "40");
    item->SetAttribute("userdata", std::to_string(version.id));
    m_versionList->Add(item);
  }
  m_versionList->SelectItem(0, false);
  m_versionList->SetEnabled(true);
}

void StartPage::OnRefresh() {
  m_buttonRefresh->SetVisible(false);
  StartLoading();
  // Unlike StartCatalogue, this asks through StartCatalogueRequest; a request that cannot start
  // shows the refresh button again.
  if (!service::StartCatalogueRequest()) ApplyCatalogue({}, false);
}

// The combo item's user data holds the version's id.
std::optional<std::int32_t> StartPage::SelectedVersionId() const {
  // No item at the current selection gives no id.
  ui::CControlUI* item = m_versionList->GetItemAt(m_versionList->GetCurSel());
  if (item == nullptr) return std::nullopt;
  const std::string& text = item->GetUserData();
  std::int32_t versionId = 0;
  // The whole text must parse: "42" gives 42, while "42x", an empty text or a value beyond the
  // int32 range gives nullopt.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), versionId);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return versionId;
}
