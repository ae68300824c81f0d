#include "service/MemberReaders.h"

#include "service/Utf8.h"

#include <cstring>

namespace service {
namespace {

const Json::Value kNull;

// The member itself, null when it is missing; nothing when `object` cannot hold members.
const Json::Value* Member(const Json::Value& object, const char* key) {
  if (object.isNull()) return &kNull;
  if (!object.isObject()) return nullptr;
  const Json::Value* member = object.find(key, key + std::strlen(key));
  return member != nullptr ? member : &kNull;
}

}  // namespace

std::optional<std::string> ValueAsText(const Json::Value& value) {
  if (value.isObject() || value.isArray()) return std::nullopt;
  return value.asString();
}

std::optional<std::string> ReadText(const Json::Value& object, const char* key) {
  const Json::Value* member = Member(object, key);
  if (member == nullptr) return std::nullopt;
  return ValueAsText(*member);
}

bool ReadRawText(const Json::Value& object, const char* key, std::string& out) {
  std::optional<std::string> text = ReadText(object, key);
  if (!text) return false;
  out = std::move(*text);
  return true;
}

bool ReadShownText(const Json::Value& object, const char* key, std::string& out) {
  const std::optional<std::string> text = ReadText(object, key);
  if (!text) return false;
  out = Utf8ToWide(*text);
  return true;
}

std::optional<std::int32_t> ReadInt32(const Json::Value& object, const char* key) {
  const Json::Value* member = Member(object, key);
  if (member == nullptr) return std::nullopt;
  switch (member->type()) {
    case Json::nullValue:
      return 0;
    case Json::booleanValue:
      return member->asBool() ? 1 : 0;
    case Json::intValue:
    case Json::uintValue:
      if (!member->isInt()) return std::nullopt;
      return member->asInt();
    case Json::realValue: {
      const double number = member->asDouble();
      if (!(number >= -2147483648.0 && number <= 2147483647.0)) return std::nullopt;
      return static_cast<std::int32_t>(number);
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::uint64_t> ReadUInt64(const Json::Value& object, const char* key) {
  const Json::Value* member = Member(object, key);
  if (member == nullptr) return std::nullopt;
  switch (member->type()) {
    case Json::nullValue:
      return 0;
    case Json::booleanValue:
      return member->asBool() ? 1 : 0;
    case Json::intValue:
    case Json::uintValue:
      if (!member->isUInt64()) return std::nullopt;
      return member->asUInt64();
    case Json::realValue: {
      // 2^64 itself is out of range: the conversion is only defined below it.
      const double number = member->asDouble();
      if (!(number >= 0.0 && number < 18446744073709551616.0)) return std::nullopt;
      return static_cast<std::uint64_t>(number);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace service
