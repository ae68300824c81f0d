/*
 * Checks ReadEnvelope, which returns an answer's data object only when the answer is a JSON object
 * whose code is 200, as text or as a number, and whose data is an object, null or absent. Any
 * other answer gives an empty optional instead of a throw, so callers have one failure path.
 */
#include "service/Envelope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReadEnvelope, GivesTheDataObject) {
  const auto data = service::ReadEnvelope(R"({"code":"200","msg":"ok","data":{"vip":1,"cp":"券"}})");
  ASSERT_TRUE(data.has_value());
  ASSERT_TRUE(data->isObject());
  EXPECT_EQ((*data)["vip"].asInt(), 1);
  EXPECT_EQ((*data)["cp"].asString(), "券");
}

TEST(ReadEnvelope, MissingOrNullDataIsAnEmptyObject) {
  // Absent data and null data both give an empty object, so callers can read its members without
  // checking its type first.
  for (const char* answer : {R"({"code":200})", R"({"code":200,"data":null})"}) {
    const auto data = service::ReadEnvelope(answer);
    ASSERT_TRUE(data.has_value()) << answer;
    EXPECT_TRUE(data->isObject()) << answer;
    EXPECT_TRUE(data->empty()) << answer;
  }
}

TEST(ReadEnvelope, RefusesWhatIsNoEnvelope) {
  const char* answers[] = {
      "",
      "not json",
      R"({"code":"200")",
      R"("200")",
      "200",
      "null",
      R"({"code":"200","data":[1,2]})",
      R"({"code":"200","data":7})",
      R"({"code":"500","data":{"vip":1}})",
  };
  for (const char* answer : answers) {
    EXPECT_FALSE(service::ReadEnvelope(answer).has_value()) << answer;
  }
}

// The JSON reader throws when nesting runs too deep; that must stay a failed request.
TEST(ReadEnvelope, DeepNestingIsAFailedRequestNotACrash) {
  // 100000 nested brackets exceed the reader's depth limit. ReadEnvelope must turn the exception
  // into an empty optional.
  const std::string deep =
      R"({"code":"200","data":{"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}}";
  EXPECT_FALSE(service::ReadEnvelope(deep).has_value());
}

}  // namespace
