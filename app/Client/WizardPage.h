#pragma once

#include <atomic>

#include "service/Worker.h"

// The pages of the main window. Workers compare g_currentPage with these numbers to decide whether their
// result is still wanted, so the values stay 1 to 5.
enum WizardPage : int {
  PAGE_START = 1,
  PAGE_VERSION = 2,
  PAGE_PAYMENT = 3,
  PAGE_DOWNLOAD = 4,
  PAGE_INSTALL = 5,
};

// The page the main window shows. Written on the UI thread only, by Navigation::ShowPage.
extern std::atomic<int> g_currentPage;

// True while a main window is published and shows `page`: a worker of that page may still report.
bool IsPageShown(WizardPage page);

// A worker's result is wanted while its page is shown.
service::StillWanted WhilePageShown(WizardPage page);
