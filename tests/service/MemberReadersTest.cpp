/*
 * Tests ReadText, ReadInt32 and ReadUInt64, which read one member of a JSON value with the
 * library's conversions. They give an empty optional where the library would throw or where the
 * value does not fit. Members parses one object holding each shape of member, and each table pairs
 * a key with its expected result; an absent key reads like null. Reading from an array, string,
 * number or boolean gives nothing, while a null value reads as empty text or zero.
 */
#include "service/MemberReaders.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// One answer object holding every shape of member the tables below read.
Json::Value Members() {
  Json::Value root;
  Json::Reader reader;
  // The numbers sit at and just beyond the 32-bit and 64-bit limits, next to fractions, negative
  // zero and non-numeric shapes.
  const bool parsed = reader.parse(R"({
    "text": "渠道 ab12", "empty": "", "digits": "123", "null": null,
    "int": 42, "negative": -7, "zero": 0, "big": 4294967296, "max32": 2147483647, "min32": -2147483648,
    "over32": 2147483648, "under32": -2147483649, "fraction": 3.9, "negfraction": -3.9,
    "realedge": 2147483647.5, "yes": true, "no": false, "maxu64": 18446744073709551615,
    "hugereal": 1e300, "twoto64": 18446744073709551616.0, "negzero": -0.0, "negsmall": -0.5,
    "object": {"a": 1}, "array": [1]
  })",
                                   root);
  EXPECT_TRUE(parsed);
  return root;
}

TEST(ReadText, AppliesTheTextConversionWithoutThrowing) {
  const Json::Value members = Members();
  const struct {
    const char* key;
    std::optional<std::string> text;
  } cases[] = {
      {"text", "渠道 ab12"}, {"empty", ""},   {"digits", "123"},        {"null", ""},
      {"absent", ""},        {"int", "42"},   {"negative", "-7"},       {"big", "4294967296"},
      {"yes", "true"},       {"no", "false"}, {"object", std::nullopt}, {"array", std::nullopt},
  };
  for (const auto& c : cases) {
    // Objects and arrays have no text form and give nothing. Numbers and booleans are converted to
    // text, and null or an absent key gives empty text.
    EXPECT_EQ(service::ReadText(members, c.key), c.text) << c.key;
  }
}

TEST(ReadInt32, AppliesTheIntegerConversionWithoutThrowing) {
  const Json::Value members = Members();
  const struct {
    const char* key;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"int", 42},
      {"negative", -7},
      {"zero", 0},
      {"null", 0},
      {"absent", 0},
      {"yes", 1},
      {"no", 0},
      {"fraction", 3},
      {"negfraction", -3},
      {"max32", 2147483647},
      {"min32", -2147483647 - 1},
      {"over32", std::nullopt},
      {"under32", std::nullopt},
      {"big", std::nullopt},
      {"realedge", std::nullopt},
      {"hugereal", std::nullopt},
      {"digits", std::nullopt},
      {"text", std::nullopt},
      {"object", std::nullopt},
      {"array", std::nullopt},
  };
  // Reals in range truncate toward zero (3.9 to 3, -3.9 to -3). 2147483647.5 gives nothing even
  // though its truncation would fit, and digit strings are never parsed as numbers.
  for (const auto& c : cases) {
    EXPECT_EQ(service::ReadInt32(members, c.key), c.value) << c.key;
  }
}

TEST(ReadUInt64, AppliesTheUnsignedConversionWithoutThrowing) {
  const Json::Value members = Members();
  const struct {
    const char* key;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"int", 42u},
      {"zero", 0u},
      {"null", 0u},
      {"absent", 0u},
      {"yes", 1u},
      {"big", 4294967296u},
      {"maxu64", 18446744073709551615u},
      {"fraction", 3u},
      {"negzero", 0u},
      {"negative", std::nullopt},
      {"negsmall", std::nullopt},
      {"twoto64", std::nullopt},
      {"hugereal", std::nullopt},
      {"digits", std::nullopt},
      {"object", std::nullopt},
      {"array", std::nullopt},
  };
  for (const auto& c : cases) {
    // -0.0 reads as 0, but -0.5 gives nothing even though it would truncate to 0. The real 2^64
    // lies just past maxu64, the largest value accepted.
    EXPECT_EQ(service::ReadUInt64(members, c.key), c.value) << c.key;
  }
}

// Items of a list that are not objects (a worker reads "name" of each version) give nothing, not a throw.
TEST(MemberReaders, ReadingFromANonObjectGivesNothing) {
  for (const char* text : {"[1]", R"("text")", "5", "true"}) {
    Json::Value value;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(text, value)) << text;
    EXPECT_EQ(service::ReadText(value, "name"), std::nullopt) << text;
    EXPECT_EQ(service::ReadInt32(value, "id"), std::nullopt) << text;
    EXPECT_EQ(service::ReadUInt64(value, "size"), std::nullopt) << text;
  }
  // A default Json::Value is null and reads like an absent member: empty text and zero, not an
  // empty optional.
  const Json::Value null;
  EXPECT_EQ(service::ReadText(null, "name"), "");
  EXPECT_EQ(service::ReadInt32(null, "id"), 0);
}

}  // namespace
