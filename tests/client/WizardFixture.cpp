/*
 * Builds the service answers the tests serve and runs the fixture that the window tests rest on.
 * SetUp installs a headless host, the real skin, the loopback service endpoint and a desktop that
 * records into openedLinks_. TearDown unpublishes and destroys the window, waits for the workers
 * and only then removes the host. The waiting helpers share one pattern: pump the window's
 * messages while a condition is checked, then wait until no detached worker runs, so every report
 * a worker sent has been handled before the test reads the controls.
 */
#include "WizardFixture.h"

#include <chrono>
#include <cstdlib>

#include "PageWorkers.h"
#include "platform/DetachedWorkers.h"
#include "polling/PollUntil.h"
#include "service/Endpoint.h"
#include "service/MainWindowLink.h"
#include "skin/SkinPackage.h"
#include "ui/Resources.h"
#include "ui/controls/ControlUI.h"

namespace wizardtest {

// An empty variable counts as unset: "" falls back to /tmp, just as a missing variable does.
std::string ArtefactPath(const std::string& name) {
  const char* folder = std::getenv("WIZARD_TEST_OUTPUT");
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" + name;
}

// A payment answer carries vip 0, the order, the QR text and four description lines; the free
// answer below carries vip 1 and a download instead.
std::string PaymentAnswer(const std::string& order, const std::string& qr, const std::string& firstLine) {
  Json::Value data;
  data["vip"] = 0;
  data["odr"] = order;
  data["qrurl"] = qr;
  data["desc1"] = firstLine;
  data["desc2"] = "第二行";
  data["desc3"] = "应付金额：30.00元";
  data["desc4"] = "第四行";
  return Envelope(data);
}

std::string FreeAnswer(const std::string& filename, std::uint64_t size) {
  Json::Value data;
  data["vip"] = 1;
  data["dlurl"] = "https://cdn.example/" + filename;
  data["filename"] = filename;
  data["size"] = Json::UInt64(size);
  return Envelope(data);
}

// Only res 2 carries a download; any other result sends just res. The payment tests use
// CheckAnswer(2) for a paid order.
std::string CheckAnswer(int res, const std::string& filename) {
  Json::Value data;
  data["res"] = res;
  if (res == 2) {
    data["dlurl"] = "https://cdn.example/" + filename;
    data["filename"] = filename;
    data["size"] = 2048;
  }
  return Envelope(data);
}

// The handler blocks on the server's side. It checks release every 5 ms for up to 20 s, then
// answers whether or not release ever held.
support::Handler HeldAnswer(std::function<bool()> release, std::string answer) {
  return [release = std::move(release), answer = std::move(answer)](const support::ReceivedRequest&) {
    polling::PollUntil(release, std::chrono::seconds(20), std::chrono::milliseconds(5));
    return support::Reply::Json(answer);
  };
}

// host_ keeps a raw pointer before ownership moves to ui::SetHost; it stays valid until TearDown
// hands the host nullptr. g_currentPage is a global, so it is reset for every test.
void WizardTest::SetUp() {
  auto host = std::make_unique<ui::HeadlessHost>();
  host_ = host.get();
  ui::SetHost(std::move(host));
  const auto skin = SkinPackage();
  ui::SetResourceZip(skin.data(), skin.size());
  ASSERT_TRUE(server_.IsRunning());
  service::SetServiceEndpoint(server_.HostAndPort(), server_.CaFile());
  platform::SetDesktop(std::make_unique<DesktopRecorder>(openedLinks_));
  SetExtractionProgram(WIZARD_EXTRACTION_CHILD);
  g_currentPage = 0;
}

// Workers are waited for before the host goes, because LetWorkersFinish pumps through host_.
void WizardTest::TearDown() {
  service::PublishMainWindow(nullptr);
  window_.reset();
  LetWorkersFinish();
  ui::SetHost(nullptr);
}

// Each turn pumps the window for 5 ms, for up to 30 s in all. The closing EXPECT turns a timeout
// into a test failure rather than a hang.
void WizardTest::LetWorkersFinish() {
  polling::TurnUntil([] { return platform::RunningWorkers() == 0; }, std::chrono::seconds(30),
                     [this] {
                       if (host_ != nullptr) host_->PumpUntil([] { return false; }, 5);
                     });
  EXPECT_EQ(platform::RunningWorkers(), 0);
}

void WizardTest::OpenWizard(const std::string& catalogueAnswer) {
  server_.Answer("/v1/all", support::Reply::Json(catalogueAnswer));
  window_ = std::make_unique<CMainWindow>();
  ASSERT_TRUE(window_->Create(nullptr, wizardnames::kTitle));
  window_->CenterWindow();
  SettleRequests("/v1/all", 1);
}

void WizardTest::Click(const std::string& name) {
  ASSERT_TRUE(host_->Click(*window_, name)) << name;
}

// The wait pumps for up to 20000 ms. When it times out, only an EXPECT fails, and the workers are
// still waited for.
void WizardTest::SettleRequests(const std::string& path, std::size_t count) {
  EXPECT_TRUE(host_->PumpUntil([&] { return server_.RequestsTo(path).size() >= count; }, 20000)) << path;
  LetWorkersFinish();
}

void WizardTest::AdvanceAndSettle(unsigned ms) {
  host_->Advance(ms);
  LetWorkersFinish();
}

// Shown checks only the control's own flag, while Visible also walks its parents, so a control on
// a hidden page is Shown but not Visible. For a missing name, Control fails the test, Shown
// returns false and Visible returns true, since its loop has nothing to check.
bool WizardTest::Shown(const std::string& name) {
  ui::CControlUI* control = Control(name);
  return control != nullptr && control->IsVisible();
}

bool WizardTest::Visible(const std::string& name) {
  for (ui::CControlUI* control = Control(name); control != nullptr; control = control->GetParent()) {
    if (!control->IsVisible()) return false;
  }
  return true;
}

// An n past the last request gives an empty string.
std::string WizardTest::BodyOf(const std::string& path, std::size_t n) {
  const auto requests = server_.RequestsTo(path);
  return n < requests.size() ? requests[n].body : std::string();
}

}  // namespace wizardtest
