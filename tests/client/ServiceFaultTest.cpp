// A service that fails in transit, seen through the window: each fault, for each request, ends in the
// page's own way out (refresh, retry, or polling on), and once the service mends, that way out works.

#include <chrono>
#include <string>

#include "NamedFault.h"
#include "WizardFixture.h"
#include "service/Endpoint.h"
#include "support/SilentListener.h"
#include "ui/controls/ComboUI.h"
#include "ui/headless/HeadlessHost.h"

namespace wizardtest {
namespace {

using namespace std::chrono_literals;
using support::Reply;

enum class ServiceFault {
  kDroppedMidAnswer,           // the connection closes halfway through the announced answer
  kAcceptsAndNeverAnswers,     // the request is read, and then nothing comes back
  kNeverHandshakes,            // the connection is taken into the queue and never served
  kRedirectLoop,               // the path redirects to itself
  kCertificateForAnotherName,  // a trusted authority, but a certificate naming only other.example
  kTwentyMebibyteAnswer,       // a valid answer, padded past the transport's 16 MiB
};

const NamedFault<ServiceFault> kServiceFaults[] = {
    {ServiceFault::kDroppedMidAnswer, "DroppedMidAnswer"},
    {ServiceFault::kAcceptsAndNeverAnswers, "AcceptsAndNeverAnswers"},
    {ServiceFault::kNeverHandshakes, "NeverHandshakes"},
    {ServiceFault::kRedirectLoop, "RedirectLoop"},
    {ServiceFault::kCertificateForAnotherName, "CertificateForAnotherName"},
    {ServiceFault::kTwentyMebibyteAnswer, "TwentyMebibyteAnswer"},
};

// A valid JSON object of `size` bytes or more: `answer` with a padding member in front.
std::string Padded(const std::string& answer, std::size_t size) {
  return "{\"pad\":\"" + std::string(size, ' ') + "\"," + answer.substr(answer.find('{') + 1);
}

class ServiceFaultTest : public WizardTest, public ::testing::WithParamInterface<NamedFault<ServiceFault>> {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    ASSERT_TRUE(silent_.IsListening());
    ASSERT_TRUE(otherName_.IsRunning());
  }

  // From now on `path` fails in this test's way; where the fault is a server of its own, the whole
  // service moves there. Silent servers are given up after a second instead of the product's limits.
  void BreakService(const std::string& path, const std::string& goodAnswer) {
    switch (GetParam().fault) {
      case ServiceFault::kDroppedMidAnswer: {
        Reply reply = Reply::Json(goodAnswer);
        reply.dropAfter = goodAnswer.size() / 2;
        server_.Answer(path, reply);
        break;
      }
      case ServiceFault::kAcceptsAndNeverAnswers:
        server_.Answer(path, Reply::Stall());
        break;
      case ServiceFault::kNeverHandshakes:
        service::SetServiceEndpoint(silent_.HostAndPort(), server_.CaFile());
        break;
      case ServiceFault::kRedirectLoop:
        server_.Answer(path, Reply::Redirect(path, 307));
        break;
      case ServiceFault::kCertificateForAnotherName:
        otherName_.Answer(path, Reply::Json(goodAnswer));
        service::SetServiceEndpoint(otherName_.HostAndPort(), otherName_.CaFile());
        break;
      case ServiceFault::kTwentyMebibyteAnswer:
        server_.Answer(path, Reply::Json(Padded(goodAnswer, 20 << 20)));
        break;
    }
    service::SetServiceTimeLimits(1s, 1s);
  }

  void MendService(const std::string& path, const std::string& goodAnswer) {
    server_.Answer(path, Reply::Json(goodAnswer));
    service::SetServiceEndpoint(server_.HostAndPort(), server_.CaFile());
  }

  // The server under another name would have answered; the client must have stopped at its certificate.
  void ExpectNoRequestPastTheCertificate(const std::string& path) {
    if (GetParam().fault == ServiceFault::kCertificateForAnotherName) {
      EXPECT_TRUE(otherName_.RequestsTo(path).empty());
    }
  }

  support::SilentListener silent_;
  support::LoopbackServer otherName_{support::Scheme::Https, "DNS:other.example"};
};

TEST_P(ServiceFaultTest, CatalogueEndsInTheRefreshButton) {
  const std::string good = Envelope(Catalogue(2, 3, 1));
  BreakService("/v1/all", good);
  window_ = std::make_unique<CMainWindow>();
  ASSERT_TRUE(window_->Create(nullptr, wizardnames::kTitle));
  LetWorkersFinish();
  ExpectNoRequestPastTheCertificate("/v1/all");
  EXPECT_TRUE(Shown("ButtonRefresh"));
  EXPECT_FALSE(Shown("ButtonInit"));
  EXPECT_FALSE(Shown("Loading"));
  EXPECT_FALSE(Shown("LoadingText"));
  EXPECT_FALSE(Shown("VLayoutHotList"));
  EXPECT_FALSE(Control("ComboVersionList")->IsEnabled());
  EXPECT_EQ(Control<ui::CComboUI>("ComboVersionList")->GetCount(), 0);
  EXPECT_EQ(g_currentPage, PAGE_START);

  MendService("/v1/all", good);
  Click("ButtonRefresh");
  LetWorkersFinish();
  EXPECT_TRUE(Shown("ButtonInit"));
  EXPECT_FALSE(Shown("ButtonRefresh"));
  EXPECT_TRUE(Shown("VLayoutHotList"));
  EXPECT_EQ(Control<ui::CComboUI>("ComboVersionList")->GetCount(), 2);
}

TEST_P(ServiceFaultTest, VersionEndsInRetryAndBack) {
  OpenWizard(Catalogue(1, 0));
  const std::string good = PaymentAnswer("ORD-1", "pay:ORD-1");
  BreakService("/v1/cv", good);
  Click("ButtonInit");
  LetWorkersFinish();
  FinishInitialisation();
  ExpectNoRequestPastTheCertificate("/v1/cv");
  EXPECT_EQ(g_currentPage, PAGE_VERSION);
  EXPECT_TRUE(Shown("ButtonRetry"));
  EXPECT_TRUE(Shown("ButtonBack"));
  EXPECT_FALSE(Shown("TextInitProgress"));

  MendService("/v1/cv", good);
  Click("ButtonRetry");
  LetWorkersFinish();
  FinishInitialisation();
  EXPECT_EQ(g_currentPage, PAGE_PAYMENT);
  EXPECT_EQ(Control("TextDesc1")->GetText(), "第一行");
}

// A failed check says nothing: the code stays up, no result tile shows, and the next tick asks again.
TEST_P(ServiceFaultTest, PaymentCheckKeepsPolling) {
  OpenWizard(Catalogue(1, 0));
  server_.Answer("/v1/cv", Reply::Json(PaymentAnswer("ORD-1", "pay:ORD-1")));
  Click("ButtonInit");
  SettleRequests("/v1/cv", 1);
  FinishInitialisation();
  ASSERT_EQ(g_currentPage, PAGE_PAYMENT);

  const std::string paid = CheckAnswer(2);
  BreakService("/v1/cp", paid);
  NextPaymentPoll();
  ExpectNoRequestPastTheCertificate("/v1/cp");
  EXPECT_EQ(g_currentPage, PAGE_PAYMENT);
  EXPECT_TRUE(Visible("PayQrcode"));
  for (const char* tile : {"ButtonPaySuccess", "ButtonPayTimeout", "ButtonPayFailure"}) {
    EXPECT_FALSE(Shown(tile)) << tile;
  }
  EXPECT_TRUE(host_->NativeOf(*window_)->HasTimer(TIMER_PAYMENT_POLL));

  MendService("/v1/cp", paid);
  NextPaymentPoll();
  EXPECT_TRUE(Shown("ButtonPaySuccess"));
  PassPaidDelay();
  EXPECT_EQ(g_currentPage, PAGE_DOWNLOAD);
}

INSTANTIATE_TEST_SUITE_P(Faults, ServiceFaultTest, ::testing::ValuesIn(kServiceFaults), FaultName());

}  // namespace
}  // namespace wizardtest
