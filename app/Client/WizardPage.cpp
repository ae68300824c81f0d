/*
 * Holds the page on show and the test workers use to know whether their page still shows.
 */
#include "WizardPage.h"

#include "service/MainWindowLink.h"

std::atomic<int> g_currentPage{0};

bool IsPageShown(WizardPage page) {
  return g_currentPage == page && service::HasMainWindow();
}

service::StillWanted WhilePageShown(WizardPage page) {
  return [page] { return IsPageShown(page); };
}
