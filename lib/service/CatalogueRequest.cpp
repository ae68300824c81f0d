#include "service/CatalogueRequest.h"

#include "service/BodyWriter.h"
#include "service/Endpoint.h"
#include "service/Envelope.h"
#include "service/Identity.h"
#include "service/MainWindowLink.h"
#include "service/MemberReaders.h"
#include "service/Transport.h"
#include "service/Worker.h"
#include "service/WorkerMessages.h"

namespace service {
namespace {

// A list of any other type (missing, null, a string, a number) has no elements and reads as empty, so
// the rest of the answer still counts. Only an object, whose elements cannot be read by position, fails
// the answer.
const Json::Value* ReadList(const Json::Value& data, const char* key) {
  static const Json::Value kEmpty(Json::arrayValue);
  const Json::Value& list = data[key];
  if (list.isArray()) return &list;
  return list.isObject() ? nullptr : &kEmpty;
}

}  // namespace

std::optional<CatalogueResult> ReadCatalogueAnswer(const std::string& answer) {
  const std::optional<Json::Value> data = ReadEnvelope(answer);
  if (!data) return std::nullopt;

  CatalogueResult catalogue;
  const Json::Value* versions = ReadList(*data, "versionlist");
  if (versions == nullptr) return std::nullopt;
  for (const Json::Value& element : *versions) {
    VersionItem item;
    const std::optional<std::int32_t> id = ReadInt32(element, "id");
    if (!ReadShownText(element, "name", item.name) || !id) return std::nullopt;
    item.id = *id;
    catalogue.versionlist.push_back(std::move(item));
  }

  const Json::Value* hotlist = ReadList(*data, "hotlist");
  if (hotlist == nullptr) return std::nullopt;
  for (const Json::Value& element : *hotlist) {
    HotItem item;
    if (!ReadShownText(element, "name", item.name) || !ReadShownText(element, "url", item.url)) {
      return std::nullopt;
    }
    catalogue.hotlist.push_back(std::move(item));
  }

  const std::optional<std::int32_t> vip = ReadInt32(*data, "vip");
  const std::optional<std::int32_t> hotpage = ReadInt32(*data, "hotpage");
  if (!vip || !hotpage || !ReadShownText(*data, "service", catalogue.service) ||
      !ReadShownText(*data, "cp", catalogue.cp)) {
    return std::nullopt;
  }
  catalogue.vip = *vip;
  catalogue.hotpage = *hotpage;
  return catalogue;
}

CatalogueResult FetchCatalogue() {
  std::string answer;
  std::optional<CatalogueResult> catalogue;
  if (PostJson(ServiceUrl("/v1/all"), WriteBody(MakeIdentityBody(true)), answer)) {
    catalogue = ReadCatalogueAnswer(answer);
  }
  return catalogue.value_or(CatalogueResult{});
}

void SendCatalogue(const CatalogueResult& result) {
  if (result.versionlist.empty()) {
    SendToMainWindow<MSG_CATALOGUE_NO_VERSIONS>(result);
  } else {
    SendToMainWindow<MSG_CATALOGUE_READY>(result);
  }
}

void RequestCatalogue() {
  SendCatalogue(FetchCatalogue());
}

bool StartCatalogueRequest() {
  // A failed request shows the empty catalogue; so does one that ends by an exception.
  return StartWorker<MSG_CATALOGUE_NO_VERSIONS>({}, RequestCatalogue);
}

}  // namespace service
