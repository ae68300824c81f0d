/*
 * Serialises a JSON value with jsoncpp's builder, keeping non-ASCII text as raw UTF-8.
 */
#include "service/BodyWriter.h"

#include <json/writer.h>

namespace service {

std::string WriteBody(const Json::Value& body) {
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  return Json::writeString(builder, body);
}

}  // namespace service
