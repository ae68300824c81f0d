/*
 * Checks that the demo service logs each request as one JSON line, in the order the requests
 * arrived, with method, path and the exact body bytes. A body that is valid UTF-8 is logged as
 * text under "body", and invalid UTF-8 is logged as base64 under "bodyBase64". Each test starts a
 * service on the shared test scenario through RunningDemo, sends its requests, then reads the log
 * file back and compares it line by line.
 */
#include "RunningDemo.h"

#include <openssl/evp.h>

#include <sstream>

namespace demo_test {
namespace {

std::string DecodeBase64(const std::string& text) {
  // Three bytes for every four base64 characters, plus three spare bytes for a final group that is
  // not complete.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  // EVP_DecodeBlock returns -1 on bad input; this marker cannot match any expected body, so the
  // comparison fails and shows it.
  if (length < 0) return "(not base64)";
  // EVP_DecodeBlock counts the zero bytes that padding stands for in its length, so each trailing
  // '=' removes one byte: "YQ==" decodes to length 3 and keeps 1 byte.
  std::size_t padding = 0;
  for (auto c = text.rbegin(); c != text.rend() && *c == '='; ++c) ++padding;
  bytes.resize(static_cast<std::size_t>(length) - padding);
  return bytes;
}

class RequestLogTest : public RunningDemo {
 protected:
  void SetUp() override { StartWith(TestScenario()); }
};

TEST_F(RequestLogTest, RecordsEveryRequestByteForByteInOrder) {
  // The bodies cover multi-line JSON with Chinese text, escaped quotes, invalid UTF-8, an embedded
  // NUL with CRLF, an unknown path and an empty GET. The explicit lengths keep the NUL and the
  // bytes after it.
  const struct {
    const char* method;
    std::string path;
    std::string body;
  } requests[] = {
      {"POST", "/v1/all", "{\n\t\"app\" : 2,\n\t\"cid\" : \"渠道ab12\",\n\t\"gameid\" : 1\n}"},
      {"POST", "/v1/cv", R"({"versionid": 8, "cp": 0, "quote": "\"\\ /"})"},
      {"POST", "/v1/cp", "{\"odr\" : \"订单-8\"}"},
      {"POST", "/v1/bug", std::string("\xff\xfe{\"bad\": \"\xc3\x28\"}", 15)},
      {"POST", "/v1/rp", std::string("{\"nul\": \"a\0b\"}\r\n", 16)},
      {"POST", "/v1/unknown", "x"},
      {"GET", "/files/Setup.sh", ""},
  };
  for (const auto& request : requests) {
    const HttpReply reply = std::string(request.method) == "GET"
                                ? Get(service_.BaseUrl() + request.path, service_.CaFile())
                                : PostTo(request.path, request.body);
    // ASSERT stops the test at the first undelivered request, because the log check below assumes
    // that every request arrived.
    ASSERT_TRUE(reply.delivered) << reply.error;
  }

  std::istringstream log(ReadFile(service_.RequestLogFile()));
  std::string line;
  std::size_t index = 0;
  while (std::getline(log, line)) {
    // A line beyond the last request fails here instead of indexing past the array.
    ASSERT_LT(index, std::size(requests)) << "extra line: " << line;
    SCOPED_TRACE(requests[index].path);
    const Json::Value record = ParseJson(line);
    ASSERT_TRUE(record.isObject()) << line;
    EXPECT_EQ(record["method"].asString(), requests[index].method);
    EXPECT_EQ(record["path"].asString(), requests[index].path);
    // Either form of the body is accepted, so one comparison covers text and base64 records alike.
    const std::string body = record.isMember("bodyBase64") ? DecodeBase64(record["bodyBase64"].asString())
                                                           : record["body"].asString();
    EXPECT_EQ(body, requests[index].body);
    ++index;
  }
  // This catches a log with fewer lines than requests, which the loop alone would not notice.
  EXPECT_EQ(index, std::size(requests));
}

TEST_F(RequestLogTest, InvalidUtf8IsKeptAsBase64AndValidUtf8AsText) {
  // The explicit length of 14 keeps these bytes exactly as written, and they are not valid UTF-8.
  const std::string invalid("{\"odr\": \"\xe8\xae\"}", 14);
  const std::string valid = "{\"odr\": \"订单\"}";
  ASSERT_TRUE(PostTo("/v1/cp", invalid).delivered);
  ASSERT_TRUE(PostTo("/v1/cp", valid).delivered);
  std::istringstream log(ReadFile(service_.RequestLogFile()));
  std::string first;
  std::string second;
  ASSERT_TRUE(std::getline(log, first));
  ASSERT_TRUE(std::getline(log, second));
  const Json::Value invalidRecord = ParseJson(first);
  const Json::Value validRecord = ParseJson(second);
  EXPECT_FALSE(invalidRecord.isMember("body"));
  EXPECT_EQ(DecodeBase64(invalidRecord["bodyBase64"].asString()), invalid);
  EXPECT_FALSE(validRecord.isMember("bodyBase64"));
  EXPECT_EQ(validRecord["body"].asString(), valid);
  // People read the log too: Chinese text stays readable instead of becoming \u escapes.
  EXPECT_NE(second.find("订单"), std::string::npos) << second;
}

}  // namespace
}  // namespace demo_test
