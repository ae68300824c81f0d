#pragma once

#include <json/value.h>

#include <string>

namespace service {

// Writes a request body: one member per line indented by a tab, keys in ascending byte order, non-ASCII
// text as raw UTF-8, no line break after the closing brace.
std::string WriteBody(const Json::Value& body);

}  // namespace service
