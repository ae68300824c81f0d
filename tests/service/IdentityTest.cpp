/*
 * Tests the identity parts sent with service requests: the channel id taken from an executable's
 * file name, the kernel version text, and the body MakeIdentityBody builds. Kernel facts are
 * compared with uname through KernelFacts, so the expectations hold on any machine. The running
 * program is named test_service_identity, which fixes its channel to "service". Bodies built with
 * true carry gameid; bodies built with false, used for version and payment requests, do not.
 */
#include "service/Identity.h"

#include "support/KernelFacts.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

TEST(GetChannelId, TakesTheRunOfLettersAndDigitsAfterTheFileNamesFirstUnderscore) {
  const struct {
    const char* path;
    const char* channel;
  } cases[] = {
      {"VellicorSetup_ab12", "ab12"},
      {"/home/ann/Downloads/VellicorSetup_ab12", "ab12"},
      {"Setup_ab12.exe", "ab12"},
      {"Setup_ab12 (1).exe", "ab12"},
      {"Setup.exe", ""},
      {"Setup_.exe", ""},
      {"Setup_", ""},
      {"x_y_z.exe", "y"},
      {"/opt/a_b/Setup.exe", ""},
      {"/opt/a_b/VellicorSetup", ""},
      {"/opt/a_b/Setup_c9", "c9"},
      {"Setup_AZaz09-x", "AZaz09"},
      {"Setup_渠道", ""},
      {"Setup_ab渠道", "ab"},
      {"_lead", "lead"},
      {"/opt/dir/", ""},
      {"", ""},
  };
  // Only the base name counts, so an underscore in a folder gives nothing. The run ends at the
  // first byte that is not an ASCII letter or digit: "x_y_z" gives "y", a dash or dot ends it, and
  // a non-ASCII first character leaves it empty.
  for (const auto& c : cases) {
    EXPECT_EQ(service::GetChannelId(c.path), c.channel) << "\"" << c.path << "\"";
  }
}

TEST(GetChannelId, ReadsTheRunningExecutablesName) {
  // This program is test_service_identity, so its channel is the word after the first underscore.
  EXPECT_EQ(service::GetChannelId(), "service");
}

TEST(GetOsVersionString, IsTheRunningKernelsNumericVersion) {
  const std::string version = service::GetOsVersionString();
  // regex_match needs the whole text to match, so anything the kernel adds after its third number
  // must already be removed.
  EXPECT_TRUE(std::regex_match(version, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << version;
  EXPECT_EQ(version, support::KernelVersionFromUname());
}

TEST(MakeIdentityBody, HoldsTheIdentityMembersWithTheirJsonTypes) {
  const Json::Value body = service::MakeIdentityBody(true);
  ASSERT_TRUE(body.isObject());
  EXPECT_EQ(body.getMemberNames(),
            (std::vector<std::string>{"app", "cid", "gameid", "mid", "osb", "osv", "ver"}));
  EXPECT_TRUE(body["app"].isInt());
  EXPECT_EQ(body["app"].asInt(), 2);
  EXPECT_TRUE(body["ver"].isString());
  EXPECT_EQ(body["ver"].asString(), "1.9.16.1");
  EXPECT_TRUE(body["osv"].isString());
  EXPECT_EQ(body["osv"].asString(), support::KernelVersionFromUname());
  EXPECT_TRUE(body["osb"].isInt());
  EXPECT_EQ(body["osb"].asInt(), support::Wow64FromUname());
  EXPECT_TRUE(body["mid"].isString());
  // 32 upper-case hex digits, the MD5 form that GetMachineId produces.
  EXPECT_TRUE(std::regex_match(body["mid"].asString(), std::regex("[0-9A-F]{32}"))) << body["mid"].asString();
  EXPECT_TRUE(body["cid"].isString());
  EXPECT_EQ(body["cid"].asString(), "service");
  EXPECT_TRUE(body["gameid"].isInt());
  EXPECT_EQ(body["gameid"].asInt(), 1);
}

TEST(MakeIdentityBody, VersionAndPaymentBodiesCarryNoGameId) {
  const Json::Value body = service::MakeIdentityBody(false);
  // getMemberNames returns keys in sorted order, so this compares the exact member set and shows
  // gameid is absent.
  EXPECT_EQ(body.getMemberNames(), (std::vector<std::string>{"app", "cid", "mid", "osb", "osv", "ver"}));
}

TEST(MakeIdentityBody, DigitsOnlyTextsStayStrings) {
  // Texts made only of digits stay JSON strings, so the body carries "42" and not the number 42.
  const Json::Value body = service::MakeIdentityBody({"6.1.0", 1, "0123", "42"}, false);
  EXPECT_TRUE(body["cid"].isString());
  EXPECT_EQ(body["cid"].asString(), "42");
  EXPECT_TRUE(body["mid"].isString());
  EXPECT_TRUE(body["osb"].isInt());
  EXPECT_EQ(body["osb"].asInt(), 1);
}

}  // namespace
