#pragma once

#include "DemoProcess.h"
#include "HttpsClient.h"
#include "TestScenario.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <string>
#include <vector>

namespace demo_test {

// Starts the service on `scenario` in a fresh folder and waits for its port.
class RunningDemo : public ::testing::Test {
 protected:
  void StartWith(const Json::Value& scenario, const std::vector<std::string>& extraArguments = {}) {
    folder_ = FreshTestFolder();
    scenario_ = scenario;
    const std::string file = folder_ + "/scenario.json";
    ASSERT_TRUE(WriteFile(file, WriteJson(scenario)));
    std::vector<std::string> arguments = {"--scenario", file};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    ASSERT_TRUE(service_.Start(folder_, arguments));
    ASSERT_TRUE(service_.WaitForPort()) << service_.Stderr();
  }

  HttpReply PostTo(const std::string& path, const std::string& body) {
    return Post(service_.BaseUrl() + path, body, service_.CaFile());
  }

  // The envelope of a delivered answer, or a null value with a test failure.
  Json::Value Envelope(const std::string& path, const std::string& body) {
    const HttpReply reply = PostTo(path, body);
    EXPECT_TRUE(reply.delivered) << reply.error;
    const Json::Value envelope = ParseJson(reply.body);
    EXPECT_TRUE(envelope.isObject()) << reply.body;
    EXPECT_TRUE(envelope["code"].isString()) << reply.body;
    return envelope;
  }

  std::string folder_;
  Json::Value scenario_;
  DemoProcess service_;
};

}  // namespace demo_test
