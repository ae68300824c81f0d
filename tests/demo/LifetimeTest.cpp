/*
 * Checks how the demo service ends: on SIGTERM and SIGINT, by itself once --lifetime-seconds has
 * passed, and while a throttled download is still running. Each case must end with exit code 0. A
 * further test checks that the first line written to stdout is the port number.
 */
#include "RunningDemo.h"

#include <signal.h>

#include <filesystem>

namespace demo_test {
namespace {

class LifetimeTest : public RunningDemo {};

TEST_F(LifetimeTest, StopsCleanlyOnTerminationSignals) {
  // Each signal gets its own process and its own subfolder, named by the signal number, so the two
  // runs keep separate certificates and logs.
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    DemoProcess service;
    const std::string folder = FreshTestFolder() + "/" + std::to_string(signal);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteFile(folder + "/scenario.json", WriteJson(TestScenario())));
    ASSERT_TRUE(service.Start(folder, {"--scenario", folder + "/scenario.json"}));
    ASSERT_TRUE(service.WaitForPort()) << service.Stderr();
    // One served request shows the service was really answering before the signal arrives.
    ASSERT_TRUE(Post(service.BaseUrl() + "/v1/all", "{}", service.CaFile()).delivered);
    service.Signal(signal);
    const std::optional<int> exitCode = service.WaitForExit();
    ASSERT_TRUE(exitCode.has_value()) << "still running after the signal";
    EXPECT_EQ(*exitCode, 0) << service.Stderr();
  }
}

TEST_F(LifetimeTest, StopsByItselfWhenItsLifetimeEnds) {
  StartWith(TestScenario(), {"--lifetime-seconds", "1"});
  const std::optional<int> exitCode = service_.WaitForExit(std::chrono::seconds(60));
  ASSERT_TRUE(exitCode.has_value()) << "still running long after its lifetime";
  EXPECT_EQ(*exitCode, 0) << service_.Stderr();
  // After the exit nothing listens on the port any more, so the post cannot be delivered.
  EXPECT_FALSE(Post(service_.BaseUrl() + "/v1/all", "{}", service_.CaFile()).delivered);
}

TEST_F(LifetimeTest, StopsDuringAThrottledDownload) {
  Json::Value scenario = TestScenario();
  // At one byte per second the download cannot finish within the 2-second lifetime, so the reply
  // is cut off and not delivered.
  scenario["bytesPerSecond"] = 1;
  StartWith(scenario, {"--lifetime-seconds", "2"});
  const HttpReply reply = Get(service_.BaseUrl() + "/files/Paid.7z", service_.CaFile());
  EXPECT_FALSE(reply.delivered);
  const std::optional<int> exitCode = service_.WaitForExit(std::chrono::seconds(60));
  ASSERT_TRUE(exitCode.has_value()) << "a download kept the service alive";
  EXPECT_EQ(*exitCode, 0) << service_.Stderr();
}

TEST_F(LifetimeTest, PortIsTheFirstLineOfOutput) {
  StartWith(TestScenario());
  const std::string output = service_.Stdout();
  // Compares the text before the first newline with the port read from the port file.
  EXPECT_EQ(output.substr(0, output.find('\n')), std::to_string(service_.Port()));
}

}  // namespace
}  // namespace demo_test
