#include "MainWindow.h"

#include "WizardNames.h"
#include "WizardTimers.h"
#include "service/CatalogueRequest.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"
#include "ui/WindowMessages.h"
#include "ui/controls/ScrollBarUI.h"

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

  m_mask->SetVisible(false);
  m_buttonBack->SetVisible(false);
  m_buttonService->SetVisible(false);
  m_hotList->SetVisible(false);
  ShowPage(PAGE_START);
  m_versionList->SetEnabled(false);
  m_buttonInit->SetVisible(false);
  m_buttonRefresh->SetVisible(false);
  m_loadingText->SetVisible(true);
  m_loading->Start();
  m_loading->SetVisible(true);

  service::PublishMainWindow(GetChannel());
  service::StartCatalogueRequest();
}

void CMainWindow::FindControls() {
  m_gameWindow = Find<ui::CContainerUI>(*this, "GameWindow");
  m_gameImage = Find<ui::CButtonUI>(*this, "GameImage");
  m_buttonBack = Find<ui::CButtonUI>(*this, "ButtonBack");
  m_buttonService = Find<ui::CButtonUI>(*this, "ButtonService");
  m_hotList = Find<ui::CVerticalLayoutUI>(*this, "VLayoutHotList");
  m_page1 = Find<ui::CContainerUI>(*this, "Page1");
  m_versionList = Find<ui::CComboUI>(*this, "ComboVersionList");
  m_loadingText = Find<ui::CButtonUI>(*this, "LoadingText");
  m_loading = Find<ui::CLoadingUI>(*this, "Loading");
  m_buttonInit = Find<ui::CButtonUI>(*this, "ButtonInit");
  m_buttonRefresh = Find<ui::CButtonUI>(*this, "ButtonRefresh");
  m_page2 = Find<ui::CContainerUI>(*this, "Page2");
  m_textInitProgress = Find<ui::CTextUI>(*this, "TextInitProgress");
  m_initProgress = Find<ui::CProgressUI>(*this, "InitProgress");
  m_buttonRetry = Find<ui::CButtonUI>(*this, "ButtonRetry");
  m_page3 = Find<ui::CContainerUI>(*this, "Page3");
  m_textDesc[0] = Find<ui::CTextUI>(*this, "TextDesc1");
  m_textDesc[1] = Find<ui::CTextUI>(*this, "TextDesc2");
  m_textDesc[2] = Find<ui::CTextUI>(*this, "TextDesc3");
  m_textDesc[3] = Find<ui::CTextUI>(*this, "TextDesc4");
  m_payQrcode = Find<ui::CButtonUI>(*this, "PayQrcode");
  m_buttonPaySuccess = Find<ui::CButtonUI>(*this, "ButtonPaySuccess");
  m_buttonPayTimeout = Find<ui::CButtonUI>(*this, "ButtonPayTimeout");
  m_buttonPayFailure = Find<ui::CButtonUI>(*this, "ButtonPayFailure");
  m_page4 = Find<ui::CContainerUI>(*this, "Page4");
  m_textDiskLack = Find<ui::CTextUI>(*this, "TextDiskLack");
  m_editFolder = Find<ui::CEditUI>(*this, "EditFolder");
  m_buttonBrowse = Find<ui::CButtonUI>(*this, "ButtonBrowse");
  m_buttonDownload = Find<ui::CButtonUI>(*this, "ButtonDownload");
  m_textDownloadProgress = Find<ui::CTextUI>(*this, "TextDownloadProgress");
  m_downloadProgress = Find<ui::CProgressUI>(*this, "DownloadProgress");
  m_page5 = Find<ui::CContainerUI>(*this, "Page5");
  m_textMessage = Find<ui::CTextUI>(*this, "TextMessage");
  m_buttonInstall = Find<ui::CButtonUI>(*this, "ButtonInstall");
  m_buttonUnArchive = Find<ui::CButtonUI>(*this, "ButtonUnArchive");
  m_buttonFolder = Find<ui::CButtonUI>(*this, "ButtonFolder");
  m_textUnArchiveProgress = Find<ui::CTextUI>(*this, "TextUnArchiveProgress");
  m_unArchiveProgress = Find<ui::CProgressUI>(*this, "UnArchiveProgress");
  m_mask = Find<ui::CContainerUI>(*this, "Mask");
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
  ui::CContainerUI* pages[] = {m_page1, m_page2, m_page3, m_page4, m_page5};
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
        if (m_closeEnabled) OnCloseRequest();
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

bool CMainWindow::KeepHotListPlace() {
  ui::CScrollBarUI* scrollBar = m_hotList->GetVerticalScrollBar();
  if (scrollBar == nullptr || !scrollBar->IsVisible()) return false;
  const ui::DpiInfo dpi = GetDPIObj();
  if (dpi.previousScale <= 0) return false;
  const long long scaled = static_cast<long long>(scrollBar->GetScrollPos()) * dpi.scale;
  // Rounded like MulDiv, so the list keeps its place in proportion to the new scale.
  scrollBar->SetScrollPos(static_cast<int>((scaled + dpi.previousScale / 2) / dpi.previousScale));
  return true;
}

void CMainWindow::OnTimer(unsigned id) {
  switch (id) {
    case TIMER_INIT_PROGRESS:
      OnInitProgressTick();
      break;
    case TIMER_PAYMENT_POLL:
      OnPaymentPollTick();
      break;
    case TIMER_PAID_DELAY:
      OnPaidDelayTick();
      break;
    default:
      break;
  }
}
