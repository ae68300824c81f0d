#include "install/DownloadCallbacks.h"
#include "install/DownloadOptions.h"
#include "install/Downloader.h"

#include "PageWorkers.h"
#include "WizardPage.h"
#include "platform/DetachedWorkers.h"
#include "service/Endpoint.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"
#include "support/LoopbackServer.h"
#include "support/MainWindowStandIn.h"
#include "support/SystemStoreStandIn.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Passed to posix_spawn so that the child inherits this process's environment.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string RandomBytes(std::size_t size) {
  // Seeded with the size, so equal sizes always give equal bytes and failures repeat.
  std::mt19937 generator(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Every file and folder below `folder`, as paths relative to it.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    entries.push_back(fs::relative(entry.path(), folder).string());
  }
  // Sorted so that two listings compare equal regardless of directory order.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// What the window got from one download.
struct Outcome {
  std::vector<int> percents;
  std::vector<unsigned> results;  // MSG_DOWNLOAD_DONE and MSG_DOWNLOAD_FAILED, in order
};

class DownloadTest : public ::testing::Test {
 protected:
  // Worker messages only count while the download page is current; the 60 s limit is the one the
  // stalled-server test shortens to 1 s.
  void SetUp() override {
    ASSERT_TRUE(server.IsRunning());
    ASSERT_FALSE(temp.path().empty());
    service::SetCaBundle(server.CaFile());
    install::SetDownloadOptions({60s});
    g_currentPage = PAGE_DOWNLOAD;
  }
  void TearDown() override {
    g_currentPage = 0;
    install::SetDownloadOptions({});
    service::SetCaBundle("");
  }

  // Starts the download worker as the page does and handles its messages until it has ended.
  Outcome Download(const std::string& url, const std::string& fileName = "game.7z") {
    Outcome outcome;
    // Only progress messages carry a record to decode; every other message is kept as a result.
    support::MainWindowStandIn window([&](unsigned message, std::intptr_t payload) {
      if (message == MSG_DOWNLOAD_PROGRESS) {
        outcome.percents.push_back(service::ReadRecord<MSG_DOWNLOAD_PROGRESS>(payload).value);
      } else {
        outcome.results.push_back(message);
      }
    });
    // EXPECT rather than ASSERT so that the outcome is still returned and checked by the caller.
    EXPECT_TRUE(StartDownload(url, install::HeldFolder::Open(folder.string()), fileName));
    EXPECT_TRUE(window.PumpUntil([] { return platform::RunningWorkers() == 0; }, 30s));
    return outcome;
  }

  support::LoopbackServer server;
  support::TempFolder temp;
  fs::path folder = temp.path() / "Games" / "GameDownload";
};

const std::vector<unsigned> kDone{MSG_DOWNLOAD_DONE};
const std::vector<unsigned> kFailed{MSG_DOWNLOAD_FAILED};

TEST_F(DownloadTest, AnnouncedLengthGivesRisingPercentagesUpToAHundred) {
  // 3 MiB with a Content-Length gives several progress steps, each 1 to 100, never falling, and
  // ending at 100.
  const std::string body = RandomBytes(3 << 20);
  server.Answer("/game.7z", support::Reply::File(body));
  const Outcome outcome = Download(server.Url("/game.7z"));
  EXPECT_EQ(outcome.results, kDone);
  // The page shows 1 to 100, never falling back while the bytes arrive.
  ASSERT_GE(outcome.percents.size(), 2u);
  EXPECT_THAT(outcome.percents, testing::Each(testing::AllOf(testing::Ge(1), testing::Le(100))));
  EXPECT_TRUE(std::is_sorted(outcome.percents.begin(), outcome.percents.end()));
  EXPECT_EQ(outcome.percents.back(), 100);
  EXPECT_EQ(ReadFile(folder / "game.7z"), body);
}

TEST_F(DownloadTest, WithoutALengthThereIsNoProgress) {
  const std::string body = RandomBytes(1 << 20);
  support::Reply reply = support::Reply::File(body);
  // Chunked transfer without a length gives no total, so no percentage can be worked out.
  reply.announcedLength.reset();
  reply.chunked = true;
  server.Answer("/game.7z", reply);
  const Outcome outcome = Download(server.Url("/game.7z"));
  EXPECT_EQ(outcome.results, kDone);
  EXPECT_TRUE(outcome.percents.empty());
  EXPECT_EQ(ReadFile(folder / "game.7z"), body);
}

TEST_F(DownloadTest, ContentEncodingIsDecoded) {
  // The server gzips 200000 'z' bytes; the file must hold the decoded bytes.
  const std::string body(200000, 'z');
  support::Reply reply = support::Reply::Gzip(body);
  reply.contentType = "application/octet-stream";
  server.Answer("/game.7z", reply);
  EXPECT_EQ(Download(server.Url("/game.7z")).results, kDone);
  EXPECT_EQ(ReadFile(folder / "game.7z"), body);
}

TEST_F(DownloadTest, MoreBytesThanAnnouncedNeverShowOverAHundred) {
  const std::string body = RandomBytes(1 << 20);
  support::Reply reply = support::Reply::File(body);
  // The server announces half of what it sends. The file keeps only that half, and no percentage
  // passes 100.
  reply.announcedLength = body.size() / 2;
  server.Answer("/game.7z", reply);
  const Outcome outcome = Download(server.Url("/game.7z"));
  for (int percent : outcome.percents) EXPECT_LE(percent, 100);
  // The transfer keeps to the announced length; what comes beyond it is not the file.
  EXPECT_EQ(outcome.results, kDone);
  EXPECT_EQ(ReadFile(folder / "game.7z"), body.substr(0, body.size() / 2));
}

TEST_F(DownloadTest, TheCallbackHandsTheSinkEveryCallAndStopsTheTransferWhenTheSinkSaysSo) {
  std::vector<int> percents;
  bool goOn = true;
  install::ProgressSink sink = [&](int percent) {
    percents.push_back(percent);
    return goOn;
  };
  // Past the total, no total, nothing yet: 0, nothing to show, but asked all the same.
  const std::pair<curl_off_t, curl_off_t> calls[] = {
      {100, 150}, {0, 10}, {-1, 10}, {100, 0}, {3, 1},
      {3, 1},     {3, 2},  {3, 3},   {3, 4},   {0x7fffffffffffffff, 0x7ffffffffffffffe}};
  for (const auto& [total, now] : calls) {
    EXPECT_EQ(install::DownloadProgressCallback(&sink, total, now, 0, 0), 0) << total << " " << now;
  }
  EXPECT_EQ(percents, (std::vector<int>{0, 0, 0, 0, 33, 33, 66, 100, 0, 99}));
  goOn = false;
  // A sink that returns false makes the callback return 1, which stops the transfer; it was still
  // handed 50.
  EXPECT_EQ(install::DownloadProgressCallback(&sink, 100, 50, 0, 0), 1);
  EXPECT_EQ(percents.back(), 50);
}

TEST_F(DownloadTest, ARedirectToAnotherHostNameIsFollowed) {
  const std::string body = RandomBytes(100000);
  server.Answer("/game.7z", support::Reply::File(body));
  // The redirect names "localhost" instead of the server's own host, and the request that follows
  // must carry that Host.
  server.Answer("/moved",
                support::Reply::Redirect("https://localhost:" + std::to_string(server.port()) + "/game.7z"));
  EXPECT_EQ(Download(server.Url("/moved")).results, kDone);
  EXPECT_EQ(ReadFile(folder / "game.7z"), body);
  const auto requests = server.RequestsTo("/game.7z");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Host"), "localhost:" + std::to_string(server.port()));
}

TEST_F(DownloadTest, ErrorStatusesFailAndTheirPageIsNotTheGame) {
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    // An error status ends in failure, and its HTML body must not end up in the game file.
    server.Answer("/game.7z", support::Reply::Json("<html>no such game</html>", status));
    EXPECT_EQ(Download(server.Url("/game.7z")).results, kFailed);
    EXPECT_EQ(ReadFile(folder / "game.7z").find("no such game"), std::string::npos);
  }
}

TEST_F(DownloadTest, PlainHttpIsRefusedAlsoAfterARedirect) {
  support::LoopbackServer plain(support::Scheme::Http);
  ASSERT_TRUE(plain.IsRunning());
  plain.Answer("/game.7z", support::Reply::File("game"));
  server.Answer("/moved", support::Reply::Redirect(plain.Url("/game.7z")));
  // Plain HTTP is refused when asked for directly and also when reached through an HTTPS redirect;
  // the plain server never gets a request.
  EXPECT_EQ(Download(plain.Url("/game.7z")).results, kFailed);
  EXPECT_EQ(Download(server.Url("/moved")).results, kFailed);
  EXPECT_EQ(server.RequestsTo("/moved").size(), 1u);
  EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(DownloadTest, RedirectsStopAfterTen) {
  // A redirect to itself: the first request plus ten followed redirects makes 11, and the eleventh
  // redirect is not followed.
  server.Answer("/loop", support::Reply::Redirect("/loop"));
  EXPECT_EQ(Download(server.Url("/loop")).results, kFailed);
  EXPECT_EQ(server.RequestsTo("/loop").size(), 11u);
}

TEST_F(DownloadTest, AServerWithoutTheTestsAuthorityIsNotTrusted) {
  // An empty bundle leaves the test authority untrusted, so the TLS handshake fails before any
  // request reaches the handler.
  service::SetCaBundle("");
  server.Answer("/game.7z", support::Reply::File("game"));
  EXPECT_EQ(Download(server.Url("/game.7z")).results, kFailed);
  EXPECT_TRUE(server.RequestsTo("/game.7z").empty());
}

TEST_F(DownloadTest, TheSystemsStoreIsTrustedBesideTheBuildsBundle) {
  // `server`'s authority stands in the system's store; the build's bundle names another one.
  support::LoopbackServer bundled;
  ASSERT_TRUE(bundled.IsRunning());
  const support::SystemStoreStandIn systemStore(server.CaFile(), temp.path() / "no-more-authorities");
  service::SetCaBundle(bundled.CaFile());
  server.Answer("/cdn.7z", support::Reply::File("from a public server"));
  bundled.Answer("/own.7z", support::Reply::File("from our own server"));

  EXPECT_EQ(Download(server.Url("/cdn.7z"), "cdn.7z").results, kDone);
  EXPECT_EQ(Download(bundled.Url("/own.7z"), "own.7z").results, kDone);
  EXPECT_EQ(ReadFile(folder / "cdn.7z"), "from a public server");
  EXPECT_EQ(ReadFile(folder / "own.7z"), "from our own server");
}

TEST_F(DownloadTest, AStalledServerFailsAfterTheLimitAndThePartialFileStays) {
  install::SetDownloadOptions({1s});
  const std::string part = RandomBytes(50000);
  support::Reply reply = support::Reply::File(part);
  // A quarter of the announced bytes arrive and then nothing more. The 1 s limit ends the
  // download, and the quarter already received stays on disk.
  reply.announcedLength = part.size() * 4;
  server.Answer("/game.7z", reply);
  const Outcome outcome = Download(server.Url("/game.7z"));
  EXPECT_EQ(outcome.results, kFailed);
  EXPECT_EQ(ReadFile(folder / "game.7z"), part);
  // A server that sends not even its headers is given up the same way.
  server.Answer("/silent", support::Reply::Stall());
  EXPECT_EQ(Download(server.Url("/silent")).results, kFailed);
}

TEST_F(DownloadTest, LeavingThePageStopsTheTransferWithoutAWord) {
  const std::string part = RandomBytes(200000);
  support::Reply reply = support::Reply::File(part);
  reply.announcedLength = part.size() * 10;
  server.Answer("/game.7z", reply);
  std::vector<unsigned> messages;
  std::size_t before = 0;
  // At 10 % shown, the handler switches the page while the worker waits on this message. After
  // that the worker must post nothing more, so `messages` stays at `before`.
  support::MainWindowStandIn window([&](unsigned message, std::intptr_t payload) {
    messages.push_back(message);
    // Once the server has sent all it will send (a tenth of the file) and the page shows it, the player
    // goes back, while the worker still waits for this message to be handled.
    if (before == 0 && message == MSG_DOWNLOAD_PROGRESS &&
        service::ReadRecord<MSG_DOWNLOAD_PROGRESS>(payload).value == 10) {
      before = messages.size();
      g_currentPage = PAGE_START;
    }
  });
  ASSERT_TRUE(StartDownload(server.Url("/game.7z"), install::HeldFolder::Open(folder.string()), "game.7z"));
  // Pumps until the handler has switched pages; no further message may follow.
  ASSERT_TRUE(window.PumpUntil([&] { return before != 0; }));
  EXPECT_TRUE(window.PumpUntil([] { return platform::RunningWorkers() == 0; }, 5s));
  EXPECT_EQ(messages.size(), before);
  EXPECT_EQ(ReadFile(folder / "game.7z"), part);
}

TEST_F(DownloadTest, ANewAttemptStartsFromAnEmptyFile) {
  fs::create_directories(folder);
  // A leftover 300000-byte file must be replaced by the new 10-byte body, not added to.
  std::ofstream(folder / "game.7z", std::ios::binary) << RandomBytes(300000);
  server.Answer("/game.7z", support::Reply::File("short game"));
  EXPECT_EQ(Download(server.Url("/game.7z")).results, kDone);
  EXPECT_EQ(ReadFile(folder / "game.7z"), "short game");
}

TEST_F(DownloadTest, ALinkPlantedUnderTheNameIsReplacedNotFollowed) {
  fs::create_directories(folder);
  std::ofstream(temp.path() / "victim") << "keep";
  // A symlink at the target name must be replaced by a regular file; the file it points to keeps
  // "keep".
  fs::create_symlink(temp.path() / "victim", folder / "game.7z");
  server.Answer("/game.7z", support::Reply::File("payload"));
  EXPECT_EQ(Download(server.Url("/game.7z")).results, kDone);
  EXPECT_EQ(ReadFile(temp.path() / "victim"), "keep");
  EXPECT_FALSE(fs::is_symlink(folder / "game.7z"));
  EXPECT_EQ(ReadFile(folder / "game.7z"), "payload");
}

TEST_F(DownloadTest, NamesThatLeaveTheFolderFailWithoutCreatingAnything) {
  server.Answer("/game.7z", support::Reply::File("payload"));
  const std::string inside = (temp.path() / "x.sh").string();
  // Traversal, absolute paths, separators of either kind, a drive prefix, dot names, empty, an
  // embedded NUL and names starting with a dot: each must fail before the server is asked anything
  // or any file is created.
  for (const std::string& name :
       {std::string("../x.sh"), std::string("/tmp/x.sh"), inside, std::string("a/b"), std::string("."),
        std::string(".."), std::string(""), std::string("a\\b"), std::string("c:x.sh"),
        std::string("x\0.sh", 5), std::string(".profile"), std::string(".bashrc"), std::string(".x.sh")}) {
    SCOPED_TRACE(name);
    // /tmp/x.sh may already exist, so only a change in its existence counts.
    const bool tmpFileBefore = fs::exists("/tmp/x.sh");
    EXPECT_EQ(Download(server.Url("/game.7z"), name).results, kFailed);
    EXPECT_EQ(Listing(folder), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(temp.path() / "x.sh"));
    EXPECT_EQ(fs::exists("/tmp/x.sh"), tmpFileBefore);
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(DownloadTest, AFullDiskFailsAndKeepsWhatWasWritten) {
  const std::string body = RandomBytes(1 << 20);
  server.Answer("/game.7z", support::Reply::File(body));
  // The file-size limit of a child process stands for the full disk; writes beyond it fail.
  const std::string limit = std::to_string(256 * 1024);
  const std::string url = server.Url("/game.7z");
  const std::string folderText = folder.string();
  const char* arguments[] = {
      DOWNLOAD_CHILD, url.c_str(), folderText.c_str(), "game.7z", server.CaFile().c_str(),
      limit.c_str(),  nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, DOWNLOAD_CHILD, nullptr, nullptr, const_cast<char**>(arguments), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The child exits with the low byte of its one result message.
  EXPECT_EQ(WEXITSTATUS(status), MSG_DOWNLOAD_FAILED & 0xFF);
  const std::string kept = ReadFile(folder / "game.7z");
  // The file keeps exactly the 256 KiB that fit, and they match the start of the body.
  EXPECT_EQ(kept.size(), 256u * 1024);
  EXPECT_EQ(kept, body.substr(0, kept.size()));
}

}  // namespace
