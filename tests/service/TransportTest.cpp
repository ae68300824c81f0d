/*
 * Exercises PostJson and PostJsonNoReply against loopback HTTPS servers, along with ReadEnvelope's
 * check of an answer. The suite initializes libcurl once before its tests and cleans it up after
 * them. SetUp aims the service endpoint at the fixture's server and its CA file. Post wraps
 * PostJson with a sentinel answer, so each test sees both the delivered flag and whether the
 * answer was written. The tests cover what is sent, how answers are read (cut, decompressed,
 * redirected, limited in size, stalled) and how the endpoint's CA bundle alone decides trust. The
 * last test shows that concurrent calls each get their own answer.
 */
#include "service/Transport.h"

#include "service/Endpoint.h"
#include "service/Envelope.h"
#include "support/LoopbackServer.h"
#include "support/SystemStoreStandIn.h"
#include "support/TempFolder.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using support::Reply;
using namespace std::chrono_literals;

// Tab-indented body in the service's own style, compared byte for byte with what the server
// receives.
constexpr char kBody[] = "{\n\t\"app\" : 2\n}";
// Sentinel placed in the answer before each call; finding it afterwards shows PostJson wrote
// nothing when it did not deliver.
constexpr char kUntouched[] = "left as it was";
// The service client's limits as the design states them, written out: at most 10 redirects followed and
// 16 MiB read.
constexpr std::size_t kRedirectLimit = 10;
// 16 << 20 is 16,777,216 bytes.
constexpr std::size_t kAnswerLimit = 16 << 20;

class TransportTest : public ::testing::Test {
 protected:
  // curl_global_init is called once, before any test starts the threads of the concurrent test,
  // and is paired with curl_global_cleanup after the last test.
  static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_ALL); }
  static void TearDownTestSuite() { curl_global_cleanup(); }

  void SetUp() override {
    ASSERT_TRUE(server.IsRunning());
    service::SetServiceEndpoint(server.HostAndPort(), server.CaFile());
  }

  // PostJson to `path` of the test server; the answer, or kUntouched when nothing was delivered.
  std::pair<bool, std::string> Post(const std::string& path,
                                    std::chrono::seconds stall = service::kStallTimeLimit) {
    std::string answer = kUntouched;
    // stall is passed through, so a test can shorten kStallTimeLimit; see the stalled-server
    // tests.
    const bool delivered = service::PostJson(service::ServiceUrl(path), kBody, answer, stall);
    return {delivered, answer};
  }

  support::LoopbackServer server;
};

TEST_F(TransportTest, PostsTheBodyAsJsonAndReturnsTheAnswer) {
  server.Answer("/v1/all", Reply::Json(R"({"code":"200","data":{}})"));
  const auto [delivered, answer] = Post("/v1/all");
  EXPECT_TRUE(delivered);
  EXPECT_EQ(answer, R"({"code":"200","data":{}})");

  const auto requests = server.RequestsTo("/v1/all");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, kBody);
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  // Offering no encoding would leave compressed answers undecodable by the server's choice.
  EXPECT_NE(requests[0].Header("Accept-Encoding").find("gzip"), std::string::npos);
  // Deflate must be offered too, since CompressedAnswersArriveDecoded serves a deflate answer.
  EXPECT_NE(requests[0].Header("Accept-Encoding").find("deflate"), std::string::npos);
}

TEST_F(TransportTest, AnswerIsCutAtItsFirstZeroByte) {
  // The zero byte has to be appended as a char, because a string literal would end at it; only the
  // bytes before it reach the answer.
  server.Answer("/v1/cv", Reply::Json(std::string(R"({"code":200})") + '\0' + "trailing garbage"));
  const auto [delivered, answer] = Post("/v1/cv");
  EXPECT_TRUE(delivered);
  EXPECT_EQ(answer, R"({"code":200})");
}

TEST_F(TransportTest, CompressedAnswersArriveDecoded) {
  // The non-ASCII service text must survive decompression unchanged, byte for byte.
  const std::string text =
      R"({"code":"200","data":{"service":"客服 QQ 123456","pad":")" + std::string(2000, 'x') + R"("}})";
  server.Answer("/gzip", Reply::Gzip(text));
  server.Answer("/deflate", Reply::Deflate(text));
  for (const char* path : {"/gzip", "/deflate"}) {
    const auto [delivered, answer] = Post(path);
    EXPECT_TRUE(delivered) << path;
    EXPECT_EQ(answer, text) << path;
  }
}

TEST_F(TransportTest, RedirectsAreFollowedToTheTargetsAnswer) {
  server.Answer("/v1/moved", Reply::Json(R"({"code":"200","data":{"vip":1}})"));
  // Each redirect status is followed once, so the target counts five requests in all (checked
  // after the loop).
  for (int status : {301, 302, 303, 307, 308}) {
    server.Answer("/v1/old", Reply::Redirect(server.Url("/v1/moved"), status));
    const auto [delivered, answer] = Post("/v1/old");
    EXPECT_TRUE(delivered) << status;
    EXPECT_EQ(answer, R"({"code":"200","data":{"vip":1}})") << status;
  }
  EXPECT_EQ(server.RequestsTo("/v1/moved").size(), 5u);
}

TEST_F(TransportTest, ErrorStatusIsNotExaminedOnlyTheEnvelope) {
  // The HTTP status is ignored: a 500 whose envelope says "200" is delivered and read, and a 404
  // is still delivered, but its envelope code "404" fails ReadEnvelope.
  server.Answer("/v1/all", Reply::Json(R"({"code":"200","data":{"vip":3}})", 500));
  server.Answer("/v1/cv", Reply::Json(R"({"code":"404"})", 404));
  const auto [okDelivered, okAnswer] = Post("/v1/all");
  ASSERT_TRUE(okDelivered);
  const auto data = service::ReadEnvelope(okAnswer);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ((*data)["vip"].asInt(), 3);

  const auto [errorDelivered, errorAnswer] = Post("/v1/cv");
  EXPECT_TRUE(errorDelivered);
  EXPECT_FALSE(service::ReadEnvelope(errorAnswer).has_value());
}

TEST_F(TransportTest, EnvelopeCodeMustReadExactly200) {
  // Only the code 200, as a number or as the exact string "200", passes. A null data member
  // passes, and comments in the answer are allowed. Leading zeros, fractions, trailing spaces,
  // other types, 201, string data, a top-level array and non-JSON text all fail.
  const struct {
    const char* answer;
    bool passes;
  } cases[] = {
      {R"({"code":"200"})", true},
      {R"({"code":200})", true},
      {R"({"code":200,"data":null})", true},
      {"// the service may comment\n{\"code\":200 /* ok */}", true},
      {R"({"code":"0200"})", false},
      {R"({"code":200.5})", false},
      {R"({"code":null})", false},
      {R"({"data":{}})", false},
      {R"({"code":"200 "})", false},
      {R"({"code":true})", false},
      {R"({"code":[200]})", false},
      {R"({"code":{"value":200}})", false},
      {R"({"code":201})", false},
      {R"({"code":"200","data":"text"})", false},
      {R"([{"code":"200"}])", false},
      {"<html>Bad Gateway</html>", false},
  };
  for (const auto& c : cases) {
    server.Answer("/v1/all", Reply::Json(c.answer));
    const auto [delivered, answer] = Post("/v1/all");
    // Every answer here is non-empty, so each is delivered, and only ReadEnvelope decides.
    ASSERT_TRUE(delivered) << c.answer;
    EXPECT_EQ(service::ReadEnvelope(answer).has_value(), c.passes) << c.answer;
  }
}

TEST_F(TransportTest, CertificateFromAnotherAuthorityIsNotDelivered) {
  support::LoopbackServer stranger;
  ASSERT_TRUE(stranger.IsRunning());
  stranger.Answer("/v1/all", Reply::Json(R"({"code":"200"})"));
  // Trust only our own server's authority, then talk to the stranger.
  service::SetServiceEndpoint(stranger.HostAndPort(), server.CaFile());
  const auto [delivered, answer] = Post("/v1/all");
  EXPECT_FALSE(delivered);
  EXPECT_EQ(answer, kUntouched);
  EXPECT_TRUE(stranger.Requests().empty());
}

TEST_F(TransportTest, TheBuildsBundleAloneVerifiesTheServiceEvenBesideTheSystemsStore) {
  support::LoopbackServer stranger;
  ASSERT_TRUE(stranger.IsRunning());
  stranger.Answer("/v1/all", Reply::Json(R"({"code":"200"})"));
  support::TempFolder empty;
  // The system's store is set up to trust the stranger's authority, with an empty certs folder
  // beside it. The post still fails because the endpoint names the server's CA file, which is then
  // the only authority used.
  const support::SystemStoreStandIn systemStore(stranger.CaFile(), empty.path() / "certs");
  service::SetServiceEndpoint(stranger.HostAndPort(), server.CaFile());
  EXPECT_FALSE(Post("/v1/all").first);
  EXPECT_TRUE(stranger.Requests().empty());
  // Without a bundle of the build's the system's store is the one.
  service::SetServiceEndpoint(stranger.HostAndPort(), "");
  EXPECT_TRUE(Post("/v1/all").first);
}

TEST_F(TransportTest, TheBundlesTextVerifiesNotTheFileItCameFrom) {
  // The product carries its authorities' text, and a bundle set for the process is read at once the same
  // way: its file may go, or come back with another authority, and the server is still verified.
  support::LoopbackServer stranger;
  ASSERT_TRUE(stranger.IsRunning());
  support::TempFolder folder;
  const std::filesystem::path bundle = folder.path() / "bundle.pem";
  std::filesystem::copy_file(server.CaFile(), bundle);
  // The bundle is read when SetServiceEndpoint runs, so later changes to the file do not matter.
  service::SetServiceEndpoint(server.HostAndPort(), bundle.string());
  server.Answer("/v1/all", Reply::Json(R"({"code":"200"})"));

  // The file is removed, then replaced by another authority's file; both posts still verify the
  // server, and the server counts two requests.
  std::filesystem::remove(bundle);
  EXPECT_TRUE(Post("/v1/all").first);
  std::filesystem::copy_file(stranger.CaFile(), bundle);
  EXPECT_TRUE(Post("/v1/all").first);
  EXPECT_EQ(server.RequestsTo("/v1/all").size(), 2u);
}

TEST_F(TransportTest, ABundleThatCannotBeReadVerifiesNothing) {
  // The system's store would trust the server, but a bundle named and missing must not fall back to it.
  support::TempFolder folder;
  const support::SystemStoreStandIn systemStore(server.CaFile(), folder.path() / "certs");
  // A named bundle that cannot be read fails every post, even though the system's store set up
  // above would trust the server.
  service::SetServiceEndpoint(server.HostAndPort(), (folder.path() / "missing.pem").string());
  server.Answer("/v1/all", Reply::Json(R"({"code":"200"})"));
  EXPECT_FALSE(Post("/v1/all").first);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TransportTest, EmptyAnswerIsNotDelivered) {
  // An empty 200, a 204 and a path with no installed answer all count as not delivered. All three
  // requests still reach the server, so the refusal is about the answer.
  server.Answer("/empty", Reply::Json("", 200));
  server.Answer("/nocontent", Reply::Json("", 204));
  for (const char* path : {"/empty", "/nocontent", "/unknown"}) {
    const auto [delivered, answer] = Post(path);
    EXPECT_FALSE(delivered) << path;
    EXPECT_EQ(answer, kUntouched) << path;
  }
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(TransportTest, RedirectToPlainHttpIsRefused) {
  // The HTTPS answer redirects to a plain HTTP server; the redirect is not followed, and that
  // server receives nothing.
  support::LoopbackServer plain(support::Scheme::Http);
  ASSERT_TRUE(plain.IsRunning());
  plain.Answer("/v1/all", Reply::Json(R"({"code":"200"})"));
  server.Answer("/v1/all", Reply::Redirect(plain.Url("/v1/all"), 307));
  const auto [delivered, answer] = Post("/v1/all");
  EXPECT_FALSE(delivered);
  EXPECT_EQ(answer, kUntouched);
  EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(TransportTest, PlainHttpUrlIsRefused) {
  support::LoopbackServer plain(support::Scheme::Http);
  ASSERT_TRUE(plain.IsRunning());
  plain.Answer("/v1/all", Reply::Json(R"({"code":"200"})"));
  std::string answer = kUntouched;
  // A plain HTTP URL is refused before any request is sent by both PostJson and PostJsonNoReply;
  // the latter gives no result, so the server's empty request list is the proof.
  EXPECT_FALSE(service::PostJson(plain.Url("/v1/all"), kBody, answer));
  service::PostJsonNoReply(plain.Url("/v1/rp"), kBody);
  EXPECT_EQ(answer, kUntouched);
  EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(TransportTest, EndlessRedirectsEnd) {
  // The relative redirect points back at itself: the first request plus kRedirectLimit redirects
  // makes 11 requests, and then the post gives up undelivered.
  server.Answer("/loop", Reply::Redirect("/loop", 307));
  const auto [delivered, answer] = Post("/loop");
  EXPECT_FALSE(delivered);
  EXPECT_EQ(answer, kUntouched);
  EXPECT_EQ(server.RequestsTo("/loop").size(), kRedirectLimit + 1);
}

TEST_F(TransportTest, OversizedAnswerIsNotDelivered) {
  // The limit is inclusive: kAnswerLimit bytes are delivered whole, and one more byte fails the
  // post.
  server.Answer("/huge", Reply::Json(std::string(kAnswerLimit + 1, ' ')));
  server.Answer("/largest", Reply::Json(std::string(kAnswerLimit, ' ')));
  EXPECT_FALSE(Post("/huge").first);
  const auto [delivered, answer] = Post("/largest");
  EXPECT_TRUE(delivered);
  EXPECT_EQ(answer.size(), kAnswerLimit);
}

TEST_F(TransportTest, StalledServerMakesPostJsonGiveUp) {
  server.Answer("/v1/cp", Reply::Stall());
  // With a 1 s stall limit the silent server makes the post give up. The request arrived once, so
  // there is no retry.
  const auto [delivered, answer] = Post("/v1/cp", 1s);
  EXPECT_FALSE(delivered);
  EXPECT_EQ(answer, kUntouched);
  EXPECT_EQ(server.RequestsTo("/v1/cp").size(), 1u);
}

TEST_F(TransportTest, NoReplyReturnsFromAStalledServer) {
  server.Answer("/v1/rp", Reply::Stall());
  // PostJsonNoReply takes the same stall limit and returns despite the silent server, after the
  // body has arrived.
  service::PostJsonNoReply(service::ServiceUrl("/v1/rp"), kBody, 1s);
  const auto requests = server.RequestsTo("/v1/rp");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, kBody);
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
}

// The library writes an answer without a write function to standard output; the report must not.
TEST_F(TransportTest, NoReplyKeepsTheAnswerOffStandardOutput) {
  support::TempFolder folder;
  // An empty path means the folder could not be made.
  ASSERT_FALSE(folder.path().empty());
  const std::string captured = (folder.path() / "stdout").string();
  server.Answer("/v1/rp", Reply::Json("answer that nobody reads"));

  // Buffered output is flushed before stdout is redirected, so earlier output does not land in the
  // capture file.
  std::fflush(stdout);
  const int savedStdout = dup(STDOUT_FILENO);
  // The file is created or truncated, readable only by the owner. If an ASSERT below fails, stdout
  // has not yet been redirected, so returning early leaves it as it was.
  const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(savedStdout, 0);
  ASSERT_GE(file, 0);
  dup2(file, STDOUT_FILENO);
  service::PostJsonNoReply(service::ServiceUrl("/v1/rp"), kBody);
  // Anything the call left in stdout's buffer is flushed into the capture file before the original
  // descriptor is restored.
  std::fflush(stdout);
  dup2(savedStdout, STDOUT_FILENO);
  close(savedStdout);
  close(file);

  EXPECT_EQ(server.RequestsTo("/v1/rp").size(), 1u);
  std::ifstream stream(captured);
  const std::string written((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // The request did arrive, but the answer text must not appear in what was written to standard
  // output.
  EXPECT_EQ(written.find("answer that nobody reads"), std::string::npos);
}

// Workers post at the same time; each must get its own answer and share nothing.
TEST_F(TransportTest, ConcurrentCallsGetTheirOwnAnswers) {
  // The handler echoes each request body into data.echo, so every answer shows which body it came
  // from.
  server.Handle("/v1/echo", [](const support::ReceivedRequest& request) {
    return Reply::Json(R"({"code":"200","data":{"echo":")" + request.body + R"("}})");
  });
  const std::string url = service::ServiceUrl("/v1/echo");
  constexpr int kThreads = 6;
  std::vector<std::string> answers(kThreads);
  // A vector of int rather than vector<bool>, because vector<bool> packs elements into shared bits
  // and concurrent writes to different elements would race.
  std::vector<int> delivered(kThreads, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // i is captured by value, so each thread writes only its own slots in delivered and answers.
    threads.emplace_back(
        [&, i] { delivered[i] = service::PostJson(url, "body-" + std::to_string(i), answers[i]) ? 1 : 0; });
  }
  // All threads are joined before any slot is read.
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(delivered[i], 1) << i;
    const auto data = service::ReadEnvelope(answers[i]);
    ASSERT_TRUE(data.has_value()) << answers[i];
    EXPECT_EQ((*data)["echo"].asString(), "body-" + std::to_string(i));
  }
}

}  // namespace
