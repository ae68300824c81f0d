// The start page: the catalogue's kept values, the hot list, the version combo, hot-link clicks and the
// refresh after a catalogue without versions.

#include <algorithm>
#include <string>

#include "MainWindow.h"
#include "platform/Desktop.h"
#include "service/CatalogueRequest.h"
#include "ui/controls/ListLabelElementUI.h"

namespace {

// The list shows at most this many rows; longer lists scroll.
constexpr int kHotListVisibleRows = 11;
constexpr int kHotListRowHeight = 32;
// The list's inset: 40 pixels of header above the rows and 8 below them.
constexpr int kHotListInsetHeight = 48;

const char kServiceButtonBesideHotList[] = "510,70,180,40";

}  // namespace

void CMainWindow::ApplyCatalogue(const service::CatalogueResult& catalogue, bool versionsArrived) {
  m_vip = catalogue.vip;
  m_hotPage = catalogue.hotpage;
  m_serviceText = catalogue.service;
  m_couponText = catalogue.cp;

  RebuildHotList(catalogue.hotlist);

  if (versionsArrived) {
    FillVersionList(catalogue.versionlist);
    m_buttonInit->SetVisible(true);
  } else {
    m_buttonRefresh->SetVisible(true);
  }
  m_loadingText->SetVisible(false);
  m_loading->Stop();
  m_loading->SetVisible(false);
}

void CMainWindow::RebuildHotList(const std::vector<service::HotItem>& hotlist) {
  m_hotList->RemoveAll();
  const int count = static_cast<int>(hotlist.size());
  if (count == 0) {
    m_hotList->SetVisible(false);
    return;
  }
  // Past the visible rows a scroll bar appears; the padding keeps the captions clear of it.
  const bool scrolls = count > kHotListVisibleRows;
  for (const service::HotItem& item : hotlist) {
    auto* entry = new ui::CButtonUI;
    entry->SetAttribute("text", item.name);
    entry->SetAttribute("font", "1");
    entry->SetAttribute("float", "false");
    entry->SetAttribute("name", "ButtonHot");
    entry->SetAttribute("height", "32");
    entry->SetAttribute("align", "center");
    entry->SetAttribute("valign", "vcenter");
    entry->SetAttribute("endellipsis", "true");
    entry->SetAttribute("wordbreak", "false");
    entry->SetAttribute("hottextcolor", "0xffff8d1a");
    entry->SetAttribute("userdata", item.url);
    entry->SetAttribute("role", "link");
    if (scrolls) entry->SetAttribute("padding", "12,0,0,0");
    m_hotList->Add(entry);
  }
  m_hotList->SetFixedHeight(kHotListInsetHeight + kHotListRowHeight * std::min(count, kHotListVisibleRows));
  if (m_vip != 0 || m_hotPage == 1) ShowHotList();
}

void CMainWindow::FillVersionList(const std::vector<service::VersionItem>& versions) {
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

void CMainWindow::ShowHotListIfPage(WizardPage page) {
  if (m_hotPage == page && m_hotList->GetCount() > 0) ShowHotList();
}

void CMainWindow::ShowHotList() {
  m_buttonService->SetAttribute("pos", kServiceButtonBesideHotList);
  m_hotList->SetVisible(true);
}

void CMainWindow::OpenHotLink(ui::CControlUI* entry) {
  // The link comes from the service: only a web link is handed on, so it can never start a local program.
  const std::string& url = entry->GetUserData();
  if (platform::IsWebLink(url)) platform::CurrentDesktop().OpenLink(url);
}

void CMainWindow::OnRefresh() {
  m_buttonRefresh->SetVisible(false);
  m_loadingText->SetVisible(true);
  m_loading->Start();
  m_loading->SetVisible(true);
  service::StartCatalogueRequest();
}
