/*
 * Builds the shared valid scenario as a JsonCpp value and provides the JSON text helpers the tests
 * use. Order, Version and Entry build the repeated pieces. TestScenario puts together the
 * catalogue, four versions and three files, and each version's "file" names one of those files.
 * WriteJson, ParseJson and Normalized convert between values and text, and Normalized is a round
 * trip through both.
 */
#include "TestScenario.h"

#include <json/json.h>

#include <memory>

namespace demo_test {
namespace {

// The QR text is built from the order number, so each order's QR text is distinct. desc always
// gets four lines, which is the count the service requires.
Json::Value Order(const char* odr, int pendingPolls, const char* outcome, const char* price) {
  Json::Value order(Json::objectValue);
  order["odr"] = odr;
  order["qrurl"] = std::string("https://pay.example/qr?odr=") + odr;
  order["desc"].append("测试版本");
  order["desc"].append(price);
  order["desc"].append("请扫码支付");
  order["desc"].append(outcome);
  order["pendingPolls"] = pendingPolls;
  order["outcome"] = outcome;
  return order;
}

Json::Value Version(int id, const char* name, const char* file) {
  Json::Value version(Json::objectValue);
  version["id"] = id;
  version["name"] = name;
  version["file"] = file;
  return version;
}

// A null text makes a size entry, so each entry has exactly one of text and size.
Json::Value Entry(const char* path, const char* text, Json::UInt64 size) {
  Json::Value entry(Json::objectValue);
  entry["path"] = path;
  if (text != nullptr) {
    entry["text"] = text;
  } else {
    entry["size"] = size;
  }
  return entry;
}

}  // namespace

Json::Value TestScenario() {
  Json::Value scenario(Json::objectValue);
  Json::Value& catalogue = scenario["catalogue"];
  catalogue["vip"] = 1;
  catalogue["hotpage"] = 4;
  catalogue["service"] = "客服QQ：12345";
  catalogue["coupon"] = "立减 5 元";
  Json::Value hot(Json::objectValue);
  hot["name"] = "热门游戏";
  hot["url"] = "https://hot.example/一";
  catalogue["hotlist"].append(hot);
  hot["name"] = "Plain";
  hot["url"] = "http://hot.example/2";
  catalogue["hotlist"].append(hot);

  // The ids 7, 8, 9 and -10 and the order numbers are all distinct, and the refusal tests rely on
  // these positions: versions[1] is the paid version with a coupon order.
  scenario["versions"].append(Version(7, "免费版", "体验Free.zip"));
  Json::Value paid = Version(8, "付费版", "Paid.7z");
  paid["order"] = Order("订单-8", 2, "paid", "价格 30 元");
  paid["couponOrder"] = Order("Q8", 1, "paid", "价格 25 元");
  scenario["versions"].append(paid);
  // The timeout and failed versions both point to Setup.sh, so a valid scenario may share one file
  // between versions.
  Json::Value late = Version(9, "超时版", "Setup.sh");
  late["order"] = Order("T9", 1, "timeout", "价格 40 元");
  scenario["versions"].append(late);
  Json::Value failing = Version(-10, "失败版", "Setup.sh");
  failing["order"] = Order("F10", 0, "failed", "价格 50 元");
  scenario["versions"].append(failing);

  Json::Value zip(Json::objectValue);
  zip["name"] = "体验Free.zip";
  zip["type"] = "zip";
  zip["topFolder"] = true;
  zip["entries"].append(Entry("game.bin", nullptr, 70000));
  zip["entries"].append(Entry("目录/说明.txt", "你好，世界\n", 0));
  zip["entries"].append(Entry("empty.dat", nullptr, 0));
  scenario["files"].append(zip);
  Json::Value sevenZip(Json::objectValue);
  sevenZip["name"] = "Paid.7z";
  sevenZip["type"] = "7z";
  sevenZip["entries"].append(Entry("paid.bin", nullptr, 1000));
  sevenZip["entries"].append(Entry("readme.txt", "paid edition\n", 0));
  scenario["files"].append(sevenZip);
  Json::Value script(Json::objectValue);
  script["name"] = "Setup.sh";
  script["type"] = "script";
  script["marker"] = "Setup's marker.txt";
  scenario["files"].append(script);
  return scenario;
}

std::string WriteJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

Json::Value ParseJson(const std::string& text) {
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string error;
  // The parse error text is dropped; callers detect failure by the null value, for example through
  // isObject().
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &error)) return Json::Value();
  return value;
}

Json::Value Normalized(const Json::Value& value) {
  return ParseJson(WriteJson(value));
}

}  // namespace demo_test
