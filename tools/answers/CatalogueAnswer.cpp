/*
 * Builds the JSON answers the service gives: an envelope of code and data, and a catalogue with
 * numbered versions and hot links.
 */
#include "answers/CatalogueAnswer.h"

#include <json/writer.h>

namespace answers {

std::string Envelope(const Json::Value& data, const std::string& code) {
  Json::Value root;
  root["code"] = code;
  root["data"] = data;
  Json::StreamWriterBuilder builder;
  // Non-ASCII text such as the Chinese names is written as UTF-8 rather than as escapes.
  builder["emitUTF8"] = true;
  return Json::writeString(builder, root);
}

Json::Value Catalogue(int versions, int hotLinks, int vip, int hotpage) {
  Json::Value data;
  data["versionlist"] = Json::Value(Json::arrayValue);
  for (int i = 0; i < versions; ++i) {
    Json::Value item;
    item["name"] = "版本 " + std::to_string(i + 1);
    // For versions of 2 this gives 版本 1 with id 100 and 版本 2 with id 101.
    item["id"] = 100 + i;
    data["versionlist"].append(item);
  }
  data["hotlist"] = Json::Value(Json::arrayValue);
  for (int i = 0; i < hotLinks; ++i) {
    Json::Value item;
    item["name"] = "热门游戏 " + std::to_string(i + 1);
    item["url"] = "https://hot.example/" + std::to_string(i + 1);
    data["hotlist"].append(item);
  }
  data["vip"] = vip;
  data["hotpage"] = hotpage;
  data["service"] = "客服QQ：123456";
  data["cp"] = "立减10元";
  return data;
}

}  // namespace answers
