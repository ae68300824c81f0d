#pragma once

#include <json/value.h>

#include <ostream>
#include <string>

namespace demo_test {

// A small scenario that covers each kind of answer: a free version, a paid one with a coupon order,
// one that times out, one that fails, and the three kinds of download file (one with a Chinese name).
Json::Value TestScenario();

std::string WriteJson(const Json::Value& value);
// Parses `text` as JSON; a null value when it does not parse.
Json::Value ParseJson(const std::string& text);
// `value` as it reads after a trip through JSON text, where 5 and 5u are the same number.
Json::Value Normalized(const Json::Value& value);

}  // namespace demo_test

namespace Json {
// Lets test failures show JSON values as text.
inline void PrintTo(const Value& value, std::ostream* out) {
  *out << demo_test::WriteJson(value);
}
}  // namespace Json
