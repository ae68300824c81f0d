#pragma once

#include <json/value.h>

#include <optional>
#include <string>

namespace service {

// Reads an answer of the service: a JSON object (comments allowed) whose `code`, read as text, is exactly
// "200". Gives back its `data` object (an empty object when `data` is missing or null); nothing when the
// text does not parse, is not an object, the code reads otherwise, or `data` is not an object.
std::optional<Json::Value> ReadEnvelope(const std::string& answer);

}  // namespace service
