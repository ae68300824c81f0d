#pragma once

#include <array>

#include "HotList.h"
#include "Page.h"
#include "WizardPage.h"
#include "WizardSession.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"

// Which page shows, and what lies around the pages with it: the back and service buttons and the hot list
// (Navigation.cpp holds the table of pages and the moves between them). Every move goes through ShowPage,
// so the page shown and g_currentPage never disagree.
class Navigation {
 public:
  Navigation(const WizardSession& session, HotList& hotList) : m_session(session), m_hotList(hotList) {}

  void FindControls(const ui::WindowImplBase& window);
  // The five pages, in their order; ShowPage needs them.
  void SetPages(const std::array<Page*, 5>& pages) { m_pages = pages; }

  // Leaves the page shown, then shows `page` alone with the buttons and hot list of its row and enters it.
  void ShowPage(WizardPage page);
  // After a failed version request the player may go back from the version page.
  void OfferBack();

 private:
  const WizardSession& m_session;
  HotList& m_hotList;
  std::array<Page*, 5> m_pages{};
  ui::CButtonUI* m_buttonBack = nullptr;
  ui::CButtonUI* m_buttonService = nullptr;
};
