// The hot list beside the pages: the catalogue's links, shown from the page the catalogue names (or at
// once for a VIP), kept in place when the scale changes.

#include <algorithm>
#include <string>

#include "HotList.h"
#include "WizardNames.h"
#include "platform/Desktop.h"
#include "ui/controls/ScrollBarUI.h"

namespace {

// The list shows at most this many rows; longer lists scroll.
constexpr int kHotListVisibleRows = 11;
constexpr int kHotListRowHeight = 32;
// The list's inset: 40 pixels of header above the rows and 8 below them.
constexpr int kHotListInsetHeight = 48;

}  // namespace

// The list stays hidden until a catalogue brings links and names the page it shows from.
void HotList::FindControls(const ui::WindowImplBase& window) {
  m_list = window.FindControl<ui::CVerticalLayoutUI>("VLayoutHotList");
  m_buttonService = window.FindControl<ui::CButtonUI>("ButtonService");
  m_list->SetVisible(false);
}

void HotList::Rebuild(const std::vector<service::HotItem>& hotlist) {
  m_list->RemoveAll();
  const int count = static_cast<int>(hotlist.size());
  if (count == 0) {
    m_list->SetVisible(false);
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
    m_list->Add(entry);
  }
  m_list->SetFixedHeight(kHotListInsetHeight + kHotListRowHeight * std::min(count, kHotListVisibleRows));
  if (m_session.vip != 0 || m_session.hotPage == 1) Show();
}

void HotList::ShowIfPage(WizardPage page) {
  if (m_session.hotPage == page && m_list->GetCount() > 0) Show();
}

void HotList::Show() {
  m_buttonService->SetAttribute("pos", wizardnames::PosAttribute(wizardnames::kServiceButtonBesideHotList));
  m_list->SetVisible(true);
}

void HotList::OpenLink(ui::CControlUI* entry) const {
  // The link comes from the service: only a web link is handed on, so it can never start a local program.
  const std::string& url = entry->GetUserData();
  if (platform::IsWebLink(url)) platform::CurrentDesktop().OpenLink(url);
}

bool HotList::KeepPlace(const ui::DpiInfo& dpi) {
  ui::CScrollBarUI* scrollBar = m_list->GetVerticalScrollBar();
  if (scrollBar == nullptr || !scrollBar->IsVisible()) return false;
  if (dpi.previousScale <= 0) return false;
  const long long scaled = static_cast<long long>(scrollBar->GetScrollPos()) * dpi.scale;
  // Rounded like MulDiv, so the list keeps its place in proportion to the new scale.
  scrollBar->SetScrollPos(static_cast<int>((scaled + dpi.previousScale / 2) / dpi.previousScale));
  return true;
}
