#include "Navigation.h"

namespace {

// What a page does to a button beside the pages as it is shown.
enum class ButtonRule { kHide, kShow, kKeep, kShowForVip };

struct PageRow {
  ButtonRule back;
  ButtonRule service;
};

// The pages and the buttons beside them; the hot list shows from the page the catalogue names and stays.
//
//   page        back                          service                 reached from
//   1 start     hidden                        hidden                  window created; ButtonBack on 2 to 5
//   2 version   as it was (shown after a      hidden                  ButtonInit on 1; ButtonRetry on 2
//               failed request, see OfferBack)
//   3 payment   shown                         shown for a VIP         2, bar full, version to be paid
//   4 download  shown                         shown                   2, bar full, version free;
//                                                                     3, paid and the 2-second pause
//   5 install   shown                         shown                   4, download done
//
// Workers read g_currentPage: leaving a page is what makes its payment check, download or extraction
// stop reporting.
constexpr PageRow kPageRows[] = {
    {ButtonRule::kHide, ButtonRule::kHide},       {ButtonRule::kKeep, ButtonRule::kHide},
    {ButtonRule::kShow, ButtonRule::kShowForVip}, {ButtonRule::kShow, ButtonRule::kShow},
    {ButtonRule::kShow, ButtonRule::kShow},
};

void Apply(ButtonRule rule, ui::CButtonUI* button, bool vip) {
  switch (rule) {
    case ButtonRule::kHide:
      button->SetVisible(false);
      break;
    case ButtonRule::kShow:
      button->SetVisible(true);
      break;
    case ButtonRule::kShowForVip:
      button->SetVisible(vip);
      break;
    case ButtonRule::kKeep:
      break;
  }
}

}  // namespace

void Navigation::FindControls(const ui::WindowImplBase& window) {
  m_buttonBack = window.FindControl<ui::CButtonUI>("ButtonBack");
  m_buttonService = window.FindControl<ui::CButtonUI>("ButtonService");
}

void Navigation::ShowPage(WizardPage page) {
  const int left = g_currentPage;
  if (left >= PAGE_START && left <= PAGE_INSTALL) m_pages[left - 1]->Leave();

  g_currentPage = page;
  for (int i = 0; i < 5; ++i) m_pages[i]->Container()->SetVisible(i + 1 == page);
  const PageRow& row = kPageRows[page - 1];
  Apply(row.back, m_buttonBack, m_session.vip != 0);
  Apply(row.service, m_buttonService, m_session.vip != 0);
  m_hotList.ShowIfPage(page);

  m_pages[page - 1]->Enter();
}

void Navigation::OfferBack() {
  m_buttonBack->SetVisible(true);
}
