// The crash handler in real processes: a program that crashes on request reports to a real HTTPS service
// on loopback and then ends by its own signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CrashingProcess.h"
#include "service/Identity.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace crashtest {
namespace {

using std::chrono::seconds;

// The copy of the program carries a channel in its name, as a renamed wizard would.
constexpr char kTargetName[] = "crashtarget_qa7";
constexpr char kChannel[] = "qa7";
// The crashed process waits 10 s for its reporter at most; this leaves room for a loaded machine.
constexpr seconds kEndBound{40};

// The report as its bytes must read: the identity with the game, keys in order, one per line.
std::string ExpectedBody() {
  const service::IdentityFields fields = service::CollectIdentity();
  return std::string("{\n") + "\t\"app\" : 2,\n" + "\t\"cid\" : \"" + kChannel + "\",\n" +
         "\t\"gameid\" : 1,\n" + "\t\"mid\" : \"" + fields.mid + "\",\n" +
         "\t\"osb\" : " + std::to_string(fields.osb) + ",\n" + "\t\"osv\" : \"" + fields.osv + "\",\n" +
         "\t\"ver\" : \"1.9.16.1\"\n" + "}";
}

bool IsEmptyFolder(const std::filesystem::path& folder) {
  return std::filesystem::is_directory(folder) && std::filesystem::is_empty(folder);
}

class CrashReportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    targetFolder_ = std::make_unique<support::TempFolder>();
    std::filesystem::copy_file(CRASH_TARGET_EXE, targetFolder_->path() / kTargetName);
    ASSERT_TRUE(AdoptOrphans());
  }
  static void TearDownTestSuite() { targetFolder_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server_.IsRunning());
    ASSERT_FALSE(work_.path().empty());
    ASSERT_FALSE(home_.path().empty());
    server_.Answer("/v1/bug", support::Reply::Json(R"({"code":"200"})"));
  }

  std::string Target() const { return (targetFolder_->path() / kTargetName).string(); }

  Ending Run(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
    // AddressSanitizer would take the crash signals for its own reports; the crash handler gets them.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") +
                          ":handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0";
    env["CRASH_TARGET_HOST"] = server_.HostAndPort();
    env["CRASH_TARGET_CA"] = server_.CaFile();
    env["HOME"] = home_.path().string();
    std::vector<std::string> argv{Target()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunToEnd(argv, env, work_.path(), kEndBound);
  }

  Ending Crash(const std::string& mode, std::map<std::string, std::string> env = {}) {
    return Run({mode}, std::move(env));
  }

  // Nothing of the crash stays behind: no file where it ran or in the home folder, no process.
  void ExpectNothingLeft() {
    EXPECT_TRUE(IsEmptyFolder(work_.path()));
    EXPECT_TRUE(IsEmptyFolder(home_.path()));
    EXPECT_TRUE(NoChildLeft());
  }

  support::LoopbackServer server_;
  support::TempFolder work_;
  support::TempFolder home_;
  static std::unique_ptr<support::TempFolder> targetFolder_;
};

std::unique_ptr<support::TempFolder> CrashReportTest::targetFolder_;

struct CrashCase {
  const char* mode;
  int signal;
};

class EveryCrash : public CrashReportTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(EveryCrash, ReportsOnceThenEndsByItsSignal) {
#ifdef __SANITIZE_ADDRESS__
  if (std::string(GetParam().mode) == "heap-corruption") {
    GTEST_SKIP() << "AddressSanitizer's allocator reports a double free itself and exits";
  }
#endif
  const Ending ending = Crash(GetParam().mode);
  ASSERT_TRUE(ending.ended);
  ASSERT_TRUE(ending.bySignal) << "exit code " << ending.exitCode;
  EXPECT_EQ(ending.signal, GetParam().signal) << strsignal(ending.signal);
  // The crashed process waited for its reporter, so whatever was sent has arrived by now.
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1/bug");
  EXPECT_EQ(requests[0].body, ExpectedBody());
  ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, EveryCrash,
    ::testing::Values(CrashCase{"null-write", SIGSEGV}, CrashCase{"abort", SIGABRT},
                      CrashCase{"pure-virtual", SIGABRT}, CrashCase{"uncaught-exception", SIGABRT},
                      CrashCase{"illegal-instruction", SIGILL}, CrashCase{"divide-by-zero", SIGFPE},
                      CrashCase{"bus-error", SIGBUS}, CrashCase{"worker-null-write", SIGSEGV},
                      CrashCase{"worker-stack-overflow", SIGSEGV}, CrashCase{"two-threads", SIGSEGV},
                      CrashCase{"heap-corruption", SIGABRT}),
    [](const auto& info) {
      std::string name = info.param.mode;
      std::erase(name, '-');
      return name;
    });

TEST_F(CrashReportTest, BreakpointIsLeftAloneAndSendsNothing) {
  const Ending ending = Crash("sigtrap");
  ASSERT_TRUE(ending.ended);
  ASSERT_TRUE(ending.bySignal);
  EXPECT_EQ(ending.signal, SIGTRAP);
  EXPECT_TRUE(server_.Requests().empty());
  ExpectNothingLeft();
}

TEST_F(CrashReportTest, ServiceThatNeverAnswersStillLetsTheProcessEnd) {
  server_.Answer("/v1/bug", support::Reply::Stall());
  const Ending ending = Crash("null-write");
  ASSERT_TRUE(ending.ended) << "still running after " << kEndBound.count() << " s";
  ASSERT_TRUE(ending.bySignal);
  EXPECT_EQ(ending.signal, SIGSEGV);
  EXPECT_EQ(server_.RequestsTo("/v1/bug").size(), 1u);
  ExpectNothingLeft();
}

TEST_F(CrashReportTest, ReporterThatNeverEndsIsEndedAndTheCrashGoesOn) {
  const Ending ending = Crash("null-write", {{"CRASH_TARGET_REPORTER_HANGS", "1"}});
  ASSERT_TRUE(ending.ended) << "still running after " << kEndBound.count() << " s";
  ASSERT_TRUE(ending.bySignal);
  EXPECT_EQ(ending.signal, SIGSEGV);
  EXPECT_TRUE(server_.Requests().empty());
  // The reporter was killed and collected by the crashed process, not left to this one.
  ExpectNothingLeft();
}

TEST_F(CrashReportTest, FaultInTheReportersChildBeforeItStartsEndsTheChildAndTheCrashGoesOn) {
  const Ending ending = Crash("null-write", {{"CRASH_TARGET_CHILD_FAULTS", "1"}});
  ASSERT_TRUE(ending.ended) << "still running after " << kEndBound.count() << " s";
  ASSERT_TRUE(ending.bySignal);
  EXPECT_EQ(ending.signal, SIGSEGV);
  // The child died before it became the reporter.
  EXPECT_TRUE(server_.Requests().empty());
  ExpectNothingLeft();
}

TEST_F(CrashReportTest, ReportModeFromTheParentSendsTheReportAndEnds) {
  // The test is the target's parent here, as a crashed process is its reporter's.
  const Ending ending = Run({"--crash-report"}, {{"VELLICOR_CRASH_REPORTER", std::to_string(getpid())}});
  ASSERT_TRUE(ending.ended);
  EXPECT_FALSE(ending.bySignal);
  EXPECT_EQ(ending.exitCode, 0);
  const auto requests = server_.RequestsTo("/v1/bug");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, ExpectedBody());
  ExpectNothingLeft();
}

struct NormalStartCase {
  const char* name;
  const char* marker;  // the marker's value, null for none
};

class NormalStart : public CrashReportTest, public ::testing::WithParamInterface<NormalStartCase> {};

// The argument without a marker that names the parent is an ordinary (here unknown) mode.
TEST_P(NormalStart, ReportArgumentWithoutTheParentsMarkerIsIgnored) {
  std::map<std::string, std::string> env;
  if (GetParam().marker != nullptr) env["VELLICOR_CRASH_REPORTER"] = GetParam().marker;
  const Ending ending = Run({"--crash-report"}, env);
  ASSERT_TRUE(ending.ended);
  EXPECT_FALSE(ending.bySignal);
  EXPECT_EQ(ending.exitCode, 3);
  EXPECT_TRUE(server_.Requests().empty());
  ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Markers, NormalStart,
                         ::testing::Values(NormalStartCase{"NoMarker", nullptr}, NormalStartCase{"Empty", ""},
                                           NormalStartCase{"OtherProcess", "1"},
                                           NormalStartCase{"NotANumber", "parent"},
                                           NormalStartCase{"TrailingText", "1x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrashReportTest, CrashInsideAReporterIsNotReportedAgain) {
  // A process started as a reporter has no handler: its crash ends it without a second report.
  const Ending ending = Crash("null-write", {{"VELLICOR_CRASH_REPORTER", std::to_string(getpid())}});
  ASSERT_TRUE(ending.ended);
  ASSERT_TRUE(ending.bySignal);
  EXPECT_EQ(ending.signal, SIGSEGV);
  EXPECT_TRUE(server_.Requests().empty());
  ExpectNothingLeft();
}

}  // namespace
}  // namespace crashtest
