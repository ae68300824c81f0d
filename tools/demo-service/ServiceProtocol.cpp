/*
 * Builds the service's JSON answers from the scenario. Every handler first parses the body as a
 * JSON object, then wraps its data in Success's envelope or answers with Refusal. Version hands
 * out a paid version's order and resets its checks in the OrderBook. PaymentCheck counts a check
 * there and maps the resulting state to a res code, adding the download fields once the order is
 * paid. The OrderBook is the only state that changes between calls.
 */
#include "ServiceProtocol.h"

#include <json/json.h>

#include <memory>

namespace demo {
namespace {

std::string Write(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

// The code is the status as a string, e.g. "200"; a refusal carries "msg" instead of "data", with
// the same number in code and in the HTTP status.
Answer Success(const Json::Value& data) {
  Json::Value envelope(Json::objectValue);
  envelope["code"] = "200";
  envelope["data"] = data;
  return {200, Write(envelope)};
}

Answer Refusal(int status, const char* message) {
  Json::Value envelope(Json::objectValue);
  envelope["code"] = std::to_string(status);
  envelope["msg"] = message;
  return {status, Write(envelope)};
}

// The request body as a JSON object; bodies that are anything else are refused with "400".
bool ParseBody(const std::string& body, Json::Value& out) {
  // A body that parses as a JSON array, string or number still fails the isObject check.
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string error;
  return reader->parse(body.data(), body.data() + body.size(), &out, &error) && out.isObject();
}

Json::Value OrderData(const Order& order) {
  Json::Value data(Json::objectValue);
  // Always 0 in an order answer; a free version's answer sets vip to 1 instead.
  data["vip"] = 0;
  data["odr"] = order.odr;
  data["qrurl"] = order.qrurl;
  // desc[0] to desc[3] become desc1 to desc4.
  for (std::size_t i = 0; i < order.desc.size(); ++i) {
    data["desc" + std::to_string(i + 1)] = order.desc[i];
  }
  return data;
}

}  // namespace

std::string PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Iterating as unsigned char keeps c >> 4 within 0 to 15 for bytes of 0x80 and up; e.g. a space
  // becomes "%20".
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

ServiceProtocol::ServiceProtocol(const Scenario& scenario, const std::map<std::string, MadeFile>& files,
                                 std::string filesUrl)
    : scenario_(scenario), files_(files), filesUrl_(std::move(filesUrl)), orders_(scenario) {}

Answer ServiceProtocol::Catalogue(const std::string& body) const {
  Json::Value request;
  // The request's members are never read; the body only has to be a JSON object.
  if (!ParseBody(body, request)) return Refusal(400, "the body is not a JSON object");
  const demo::Catalogue& catalogue = scenario_.catalogue;
  Json::Value data(Json::objectValue);
  data["versionlist"] = Json::Value(Json::arrayValue);
  for (const demo::Version& version : scenario_.versions) {
    Json::Value item(Json::objectValue);
    item["name"] = version.name;
    item["id"] = version.id;
    data["versionlist"].append(item);
  }
  data["hotlist"] = Json::Value(Json::arrayValue);
  for (const HotLink& link : catalogue.hotlist) {
    Json::Value item(Json::objectValue);
    item["name"] = link.name;
    item["url"] = link.url;
    data["hotlist"].append(item);
  }
  data["vip"] = catalogue.vip;
  data["hotpage"] = catalogue.hotpage;
  data["service"] = catalogue.service;
  data["cp"] = catalogue.coupon;
  return Success(data);
}

Answer ServiceProtocol::Version(const std::string& body) {
  Json::Value request;
  if (!ParseBody(body, request)) return Refusal(400, "the body is not a JSON object");
  const Json::Value& versionId = request["versionid"];
  const Json::Value& coupon = request["cp"];
  // A missing versionid is null and refused here; cp is optional, and any non-zero integer asks
  // for the coupon order.
  if (!versionId.isInt()) return Refusal(400, "versionid: expected an integer");
  if (!coupon.isNull() && !coupon.isInt()) return Refusal(400, "cp: expected an integer");
  for (const demo::Version& version : scenario_.versions) {
    // The first version with a matching id answers; the loader keeps ids distinct.
    if (version.id != versionId.asInt()) continue;
    if (!version.paid) {
      Json::Value data(Json::objectValue);
      data["vip"] = 1;
      AddDownload(version, data);
      return Success(data);
    }
    // Falls back to the normal order when the version has no coupon order; e.g. cp 1 on such a
    // version answers with version.order.
    const bool withCoupon = !coupon.isNull() && coupon.asInt() != 0 && version.hasCouponOrder;
    const Order& order = withCoupon ? version.couponOrder : version.order;
    // Handing the order out restarts its check count, so a repeated version request replays the
    // pending checks.
    orders_.Open(order.odr);
    return Success(OrderData(order));
  }
  return Refusal(404, "unknown version");
}

Answer ServiceProtocol::PaymentCheck(const std::string& body) {
  Json::Value request;
  if (!ParseBody(body, request)) return Refusal(400, "the body is not a JSON object");
  const Json::Value& odr = request["odr"];
  if (!odr.isString()) return Refusal(400, "odr: expected a string");
  // An odr string that is not in the book gives Unknown and a 404.
  const OrderBook::Check check = orders_.Poll(odr.asString());
  Json::Value data(Json::objectValue);
  // res codes: 1 pending, 2 paid (with the download fields), 3 timed out, 4 failed.
  switch (check.state) {
    case OrderBook::State::Unknown:
      return Refusal(404, "unknown order");
    case OrderBook::State::Pending:
      data["res"] = 1;
      break;
    case OrderBook::State::Paid:
      data["res"] = 2;
      AddDownload(*check.version, data);
      break;
    case OrderBook::State::TimedOut:
      data["res"] = 3;
      break;
    case OrderBook::State::Failed:
      data["res"] = 4;
      break;
  }
  return Success(data);
}

Answer ServiceProtocol::Report(const std::string& body) const {
  Json::Value request;
  if (!ParseBody(body, request)) return Refusal(400, "the body is not a JSON object");
  return Success(Json::Value(Json::objectValue));
}

Answer ServiceProtocol::UnknownPath() {
  return Refusal(404, "unknown path");
}

void ServiceProtocol::AddDownload(const demo::Version& version, Json::Value& data) const {
  // The loader made sure every version names one of the files, and every file was made before serving.
  const auto file = files_.find(version.file);
  // When the file is not found, the data goes out without download fields.
  if (file == files_.end()) return;
  // The name is percent-encoded in the URL but given plain in filename; e.g. "a b.zip" gives a
  // dlurl ending in "a%20b.zip".
  data["dlurl"] = filesUrl_ + PercentEncode(version.file);
  data["filename"] = version.file;
  data["size"] = Json::UInt64(file->second.size);
}

}  // namespace demo
