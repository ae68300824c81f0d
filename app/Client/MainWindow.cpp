/*
 * Builds the main window from its parts and routes everything that reaches it. The session is
 * shared by reference with the hot list, the navigation, the pages and the close flow. InitWindow
 * sets the game pictures, has each part find its controls, shows the start page, publishes the
 * window's channel and starts the catalogue request. HandleCustomMessage turns window messages
 * into quitting, closing, rescaling, timer ticks and worker results. Timer ticks go to the version
 * or payment page by id.
 */
#include "MainWindow.h"

#include "WizardNames.h"
#include "WizardTimers.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"
#include "ui/WindowMessages.h"

CMainWindow* g_mainWindow = nullptr;

namespace {

const char kGameFrameImage[] = "1\\a.png";
const char kGamePictureImage[] = "1\\b.png";

}  // namespace

// Members are built in the order they are declared, and m_session comes first, so every part that
// takes the session by reference gets a session that already exists.
CMainWindow::CMainWindow()
    : m_hotList(m_session),
      m_navigation(m_session, m_hotList),
      m_versionPage(*this, m_session, m_navigation),
      m_paymentPage(*this, m_session, m_navigation),
      m_downloadPage(*this, m_session),
      m_installPage(m_session),
      m_closeFlow(*this, m_session) {
  m_navigation.SetPages({&m_startPage, &m_versionPage, &m_paymentPage, &m_downloadPage, &m_installPage});
}

CMainWindow::~CMainWindow() = default;

std::string CMainWindow::GetWindowClassName() const {
  return wizardnames::kMainWindow.windowClass;
}

std::string CMainWindow::GetSkinFile() {
  return wizardnames::kMainWindow.layout;
}

void CMainWindow::SetFolderSearch(install::FolderSearch search) {
  m_downloadPage.SetFolderSearch(std::move(search));
}

void CMainWindow::InitWindow() {
  auto* gameWindow = FindControl<ui::CContainerUI>("GameWindow");
  auto* gameImage = FindControl<ui::CButtonUI>("GameImage");
  if (gameWindow->GetBkImage() != kGameFrameImage) gameWindow->SetBkImage(kGameFrameImage);
  if (gameImage->GetBkImage() != kGamePictureImage) gameImage->SetBkImage(kGamePictureImage);

  // Each part finds its controls here, before any page is shown. Until then each part's control
  // pointers are still null.
  m_hotList.FindControls(*this);
  m_navigation.FindControls(*this);
  m_startPage.FindControls(*this);
  m_versionPage.FindControls(*this);
  m_paymentPage.FindControls(*this);
  m_downloadPage.FindControls(*this);
  m_installPage.FindControls(*this);
  m_closeFlow.FindControls(*this);

  m_navigation.ShowPage(PAGE_START);
  // The channel is published before the catalogue request starts, so the request's result can
  // reach this window.
  service::PublishMainWindow(GetChannel());
  m_startPage.StartCatalogue();
}

std::intptr_t CMainWindow::HandleCustomMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                               bool& handled) {
  switch (message) {
    // Ends the message loop once the window is destroyed.
    case ui::kMsgDestroy:
      ui::PostQuitMessage(0);
      break;
    case ui::kMsgSysCommand:
      if (wParam == ui::kScClose) {
        // Goes through OnSystemClose. While one of the window's dialogs is open, the close command
        // is ignored. Marking the command handled keeps the base class from closing the window: it
        // closes only through the close flow.
        OnCloseRequest(true);
        handled = true;
      }
      break;
    case ui::kMsgDpiChanged:
      // Handled only when the hot list had a visible scroll bar to move. Otherwise the default
      // processing goes on.
      handled = m_hotList.KeepPlace(GetDPIObj());
      break;
    case ui::kMsgTimer:
      OnTimer(static_cast<unsigned>(wParam));
      break;
    default:
      // Worker results are one contiguous range of messages, from the catalogue result to the
      // extraction failure. A new worker message must fall inside this range, or it is never
      // routed.
      if (message >= MSG_CATALOGUE_READY && message <= MSG_EXTRACT_FAILED) OnWorkerMessage(message, lParam);
      break;
  }
  return 0;
}

void CMainWindow::OnTimer(unsigned id) {
  switch (id) {
    case TIMER_INIT_PROGRESS:
      m_versionPage.OnInitProgressTick();
      break;
    case TIMER_PAYMENT_POLL:
      m_paymentPage.OnPaymentPollTick();
      break;
    case TIMER_PAID_DELAY:
      m_paymentPage.OnPaidDelayTick();
      break;
    // Timer ids that belong to no page are ignored.
    default:
      break;
  }
}

void CMainWindow::OnCloseRequest(bool systemClose) {
  const bool couponTaken = systemClose ? m_closeFlow.OnSystemClose() : m_closeFlow.OnCloseRequest();
  // A coupon taken makes the version page ask again for the version with the coupon.
  if (couponTaken) m_versionPage.OnCouponAccepted();
}
