#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

namespace service {

// Readers of answer members with the JSON library's conversions, made safe: a value of a type that cannot
// be converted gives nothing instead of an exception, and the caller fails the request. A missing member
// and null read as the empty text or 0. `object` may be an object or null; anything else gives nothing.

// A string unchanged, a number in decimal, true/false as "true"/"false"; an object or array gives nothing.
std::optional<std::string> ValueAsText(const Json::Value& value);
std::optional<std::string> ReadText(const Json::Value& object, const char* key);

// ReadText into `out`; false, with `out` unchanged, when the member cannot be read as text. For texts passed
// on byte for byte: URLs, the order number, the QR text.
bool ReadRawText(const Json::Value& object, const char* key, std::string& out);
// The same for a text that is shown or used as a file name: made valid UTF-8 on the way in (Utf8ToWide).
bool ReadShownText(const Json::Value& object, const char* key, std::string& out);

// true is 1, a fraction is cut towards zero; a number outside the 32-bit range or a string gives nothing.
std::optional<std::int32_t> ReadInt32(const Json::Value& object, const char* key);

// true is 1, a fraction is cut towards zero; a negative number, one beyond 64 bits or a string gives nothing.
std::optional<std::uint64_t> ReadUInt64(const Json::Value& object, const char* key);

}  // namespace service
