#include "MainWindow.h"

#include "WizardNames.h"
#include "WizardTimers.h"
#include "service/CatalogueAtStart.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"
#include "ui/WindowMessages.h"

CMainWindow* g_mainWindow = nullptr;

namespace {

const char kGameFrameImage[] = "1\\a.png";
const char kGamePictureImage[] = "1\\b.png";

template <class T>
T* Find(const CMainWindow& window, const char* name) {
  return window.FindControl<T>(name);
}

}  // namespace

CMainWindow::~CMainWindow() = default;

std::string CMainWindow::GetWindowClassName() const {
  return wizardnames::kMainWindow.windowClass;
}

std::string CMainWindow::GetSkinFile() {
  return wizardnames::kMainWindow.layout;
}

void CMainWindow::InitWindow() {
  FindControls();
  if (m_gameWindow->GetBkImage() != kGameFrameImage) m_gameWindow->SetBkImage(kGameFrameImage);
  if (m_gameImage->GetBkImage() != kGamePictureImage) m_gameImage->SetBkImage(kGamePictureImage);

  m_closeFlow.m_mask->SetVisible(false);
  m_buttonBack->SetVisible(false);
  m_buttonService->SetVisible(false);
  m_hotList->SetVisible(false);
  ShowPage(PAGE_START);
  m_startPage.ShowLoading();

  service::PublishMainWindow(GetChannel());
  service::StartWindowCatalogue();
}

void CMainWindow::FindControls() {
  m_gameWindow = Find<ui::CContainerUI>(*this, "GameWindow");
  m_gameImage = Find<ui::CButtonUI>(*this, "GameImage");
  m_buttonBack = Find<ui::CButtonUI>(*this, "ButtonBack");
  m_buttonService = Find<ui::CButtonUI>(*this, "ButtonService");
  m_hotList = Find<ui::CVerticalLayoutUI>(*this, "VLayoutHotList");
  m_startPage.FindControls(*this);
  m_versionPage.FindControls(*this);
  m_paymentPage.FindControls(*this);
  m_downloadPage.FindControls(*this);
  m_installPage.FindControls(*this);
  m_closeFlow.FindControls(*this);
}

// The pages and what moves between them; every move goes through here, so the page shown and
// g_currentPage never disagree.
//
//   from          on                                         to
//   -             window created                             1 start
//   1 start       ButtonInit                                 2 version
//   2 version     bar full, version to be paid               3 payment
//   2 version     bar full, version free                     4 download
//   3 payment     paid, then the 2-second pause              4 download
//   4 download    download done                              5 install
//   2 to 5        ButtonBack                                 1 start
//
// Workers read g_currentPage: leaving a page is what makes its payment check, download or extraction
// stop reporting.
void CMainWindow::ShowPage(WizardPage page) {
  g_currentPage = page;
  ui::CContainerUI* pages[] = {m_startPage.m_page1, m_versionPage.m_page2, m_paymentPage.m_page3,
                               m_downloadPage.m_page4, m_installPage.m_page5};
  for (int i = 0; i < 5; ++i) pages[i]->SetVisible(i + 1 == page);
}

std::intptr_t CMainWindow::HandleCustomMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                               bool& handled) {
  switch (message) {
    case ui::kMsgDestroy:
      ui::PostQuitMessage(0);
      break;
    case ui::kMsgSysCommand:
      if (wParam == ui::kScClose) {
        if (m_closeFlow.m_closeEnabled) m_closeFlow.OnCloseRequest(*this);
        handled = true;
      }
      break;
    case ui::kMsgDpiChanged:
      handled = KeepHotListPlace();
      break;
    case ui::kMsgTimer:
      OnTimer(static_cast<unsigned>(wParam));
      break;
    default:
      if (message >= MSG_CATALOGUE_READY && message <= MSG_EXTRACT_FAILED) OnWorkerMessage(message, lParam);
      break;
  }
  return 0;
}

void CMainWindow::OnTimer(unsigned id) {
  switch (id) {
    case TIMER_INIT_PROGRESS:
      m_versionPage.OnInitProgressTick(*this);
      break;
    case TIMER_PAYMENT_POLL:
      m_paymentPage.OnPaymentPollTick(*this);
      break;
    case TIMER_PAID_DELAY:
      m_paymentPage.OnPaidDelayTick(*this);
      break;
    default:
      break;
  }
}
