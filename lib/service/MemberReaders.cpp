#include "service/MemberReaders.h"

#include "service/Utf8.h"

#include <cstring>
#include <limits>
#include <utility>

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

// Whether the JSON library's conversion takes this real number to T: from T's least to its greatest value,
// both as doubles. A 64-bit greatest value rounds up to 2^64, which no conversion reaches: that end is open.
template <class T>
bool RealFits(double number) {
  constexpr double least = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double greatest = static_cast<double>(std::numeric_limits<T>::max());
  constexpr bool roundsUp = std::numeric_limits<T>::digits > std::numeric_limits<double>::digits;
  return number >= least && (roundsUp ? number < greatest : number <= greatest);
}

// The integer conversion of both readers: null is 0, true 1, a fraction cut towards zero; a number outside
// T's range or any other type gives nothing.
template <class T>
std::optional<T> ReadInteger(const Json::Value& object, const char* key) {
  const Json::Value* member = Member(object, key);
  if (member == nullptr) return std::nullopt;
  switch (member->type()) {
    case Json::nullValue:
      return T{0};
    case Json::booleanValue:
      return static_cast<T>(member->asBool() ? 1 : 0);
    case Json::intValue:
      if (!std::in_range<T>(member->asLargestInt())) return std::nullopt;
      return static_cast<T>(member->asLargestInt());
    case Json::uintValue:
      if (!std::in_range<T>(member->asLargestUInt())) return std::nullopt;
      return static_cast<T>(member->asLargestUInt());
    case Json::realValue:
      if (!RealFits<T>(member->asDouble())) return std::nullopt;
      return static_cast<T>(member->asDouble());
    default:
      return std::nullopt;
  }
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
  return ReadInteger<std::int32_t>(object, key);
}

std::optional<std::uint64_t> ReadUInt64(const Json::Value& object, const char* key) {
  return ReadInteger<std::uint64_t>(object, key);
}

}  // namespace service
