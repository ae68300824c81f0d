// A download server that fails in transit, seen through the window: the page says the download failed,
// gives its inputs back, and the next attempt brings the whole file to the install page.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "DownloadFixture.h"
#include "NamedFault.h"
#include "install/ArchiveMaker.h"
#include "install/DownloadOptions.h"
#include "service/Endpoint.h"
#include "support/SilentListener.h"
#include "ui/controls/ProgressUI.h"

namespace wizardtest {
namespace {

using namespace std::chrono_literals;
using support::Reply;

const char kFilePath[] = "/files/Vellicor.zip";

enum class DownloadFault {
  kDroppedMidDownload,         // the connection closes after a quarter of the announced file
  kEndsShortOfItsLength,       // the body ends, and the connection with it, before the Content-Length
  kAcceptsAndNeverAnswers,     // the request is read, and then nothing comes back
  kNeverHandshakes,            // a redirect to a server that queues the connection and never serves it
  kRedirectLoop,               // the file redirects to itself
  kCertificateForAnotherName,  // a redirect to a trusted server whose certificate names only other.example
};

const NamedFault<DownloadFault> kDownloadFaults[] = {
    {DownloadFault::kDroppedMidDownload, "DroppedMidDownload"},
    {DownloadFault::kEndsShortOfItsLength, "EndsShortOfItsLength"},
    {DownloadFault::kAcceptsAndNeverAnswers, "AcceptsAndNeverAnswers"},
    {DownloadFault::kNeverHandshakes, "NeverHandshakes"},
    {DownloadFault::kRedirectLoop, "RedirectLoop"},
    {DownloadFault::kCertificateForAnotherName, "CertificateForAnotherName"},
};

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + i / 251);
  return bytes;
}

class DownloadFaultTest : public DownloadPageTest,
                          public ::testing::WithParamInterface<NamedFault<DownloadFault>> {
 protected:
  void SetUp() override {
    DownloadPageTest::SetUp();
    ASSERT_TRUE(otherName_.IsRunning());
    ASSERT_TRUE(silent_.IsListening());
    // Both authorities are trusted, so the other server fails on its name alone; a silent server is given
    // up after a second, before its handshake or after.
    const std::filesystem::path bundle = bundleFolder_.path() / "bundle.pem";
    std::ofstream(bundle) << testarchive::ReadBytes(server_.CaFile())
                          << testarchive::ReadBytes(otherName_.CaFile());
    service::SetCaBundle(bundle.string());
    install::SetDownloadOptions({1s, 1s});
  }
  void TearDown() override {
    DownloadPageTest::TearDown();
    install::SetDownloadOptions({});
  }

  Reply FaultyReply() {
    switch (GetParam().fault) {
      case DownloadFault::kDroppedMidDownload: {
        Reply reply = Reply::File(file_);
        reply.dropAfter = file_.size() / 4;
        return reply;
      }
      case DownloadFault::kEndsShortOfItsLength: {
        Reply reply = Reply::File(file_.substr(0, file_.size() - 1));
        reply.announcedLength = file_.size();
        reply.dropAfter = file_.size() - 1;
        return reply;
      }
      case DownloadFault::kAcceptsAndNeverAnswers:
        return Reply::Stall();
      case DownloadFault::kNeverHandshakes:
        return Reply::Redirect("https://" + silent_.HostAndPort() + kFilePath, 302);
      case DownloadFault::kRedirectLoop:
        return Reply::Redirect(kFilePath, 302);
      case DownloadFault::kCertificateForAnotherName:
        otherName_.Answer(kFilePath, Reply::File(file_));
        return Reply::Redirect(otherName_.Url(kFilePath), 302);
    }
    return Reply::Json("", 404);
  }

  const std::string file_ = Bytes(1 << 20);
  support::TempFolder bundleFolder_;
  support::LoopbackServer otherName_{support::Scheme::Https, "DNS:other.example"};
  support::SilentListener silent_;
};

TEST_P(DownloadFaultTest, PageSaysFailedAndTheNextAttemptBringsTheWholeFile) {
  ASSERT_NO_FATAL_FAILURE(ReachDownloadPage("Vellicor.zip", file_.size()));
  server_.Answer(kFilePath, FaultyReply());
  Click("ButtonDownload");
  ASSERT_TRUE(PumpUntil([&] { return Text("TextDownloadProgress") == kDownloadFailed; }))
      << Text("TextDownloadProgress");
  LetWorkersFinish();
  EXPECT_EQ(g_currentPage, PAGE_DOWNLOAD);
  EXPECT_TRUE(Enabled("EditFolder") && Enabled("ButtonBrowse") && Enabled("ButtonDownload"));
  EXPECT_LT(Control<ui::CProgressUI>("DownloadProgress")->GetValue(), 100);
  if (GetParam().fault == DownloadFault::kCertificateForAnotherName) {
    EXPECT_TRUE(otherName_.RequestsTo(kFilePath).empty());
  }

  server_.Answer(kFilePath, Reply::File(file_));
  Click("ButtonDownload");
  ASSERT_TRUE(PumpUntil([] { return g_currentPage == PAGE_INSTALL; })) << Text("TextDownloadProgress");
  LetWorkersFinish();
  EXPECT_EQ(testarchive::ReadBytes(DownloadFolder() / "Vellicor.zip"), file_);
  EXPECT_EQ(Text("TextDownloadProgress"), "下载进度100%");
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloadFaultTest, ::testing::ValuesIn(kDownloadFaults), FaultName());

// Bytes past the announced length are not the file: the transfer keeps to the length, the page never
// shows more than 100 % and goes on to the install page with exactly the announced bytes.
TEST_F(DownloadPageTest, MoreBytesThanAnnouncedBringTheAnnouncedFile) {
  const std::string file = Bytes(1 << 20);
  ASSERT_NO_FATAL_FAILURE(ReachDownloadPage("Vellicor.zip", file.size() / 2));
  Reply reply = Reply::File(file);
  reply.announcedLength = file.size() / 2;
  server_.Answer(kFilePath, reply);
  Click("ButtonDownload");
  ASSERT_TRUE(PumpUntil([] { return g_currentPage == PAGE_INSTALL; })) << Text("TextDownloadProgress");
  LetWorkersFinish();
  EXPECT_EQ(testarchive::ReadBytes(DownloadFolder() / "Vellicor.zip"), file.substr(0, file.size() / 2));
  EXPECT_EQ(Text("TextDownloadProgress"), "下载进度100%");
  EXPECT_EQ(Control<ui::CProgressUI>("DownloadProgress")->GetValue(), 100);
}

}  // namespace
}  // namespace wizardtest
