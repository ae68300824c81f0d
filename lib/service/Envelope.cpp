#include "service/Envelope.h"

#include "service/MemberReaders.h"

#include <json/reader.h>

#include <string_view>

namespace service {

std::optional<Json::Value> ReadEnvelope(const std::string& answer) {
  Json::Value root;
  try {
    // The reader throws when nesting runs too deep; a hostile answer is only a failed request.
    Json::Reader reader;
    if (!reader.parse(answer, root)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!root.isObject()) return std::nullopt;
  if (ReadText(root, "code") != "200") return std::nullopt;
  constexpr std::string_view kData = "data";
  const Json::Value* data = root.find(kData.data(), kData.data() + kData.size());
  if (data == nullptr || data->isNull()) return Json::Value(Json::objectValue);
  if (!data->isObject()) return std::nullopt;
  return *data;
}

}  // namespace service
