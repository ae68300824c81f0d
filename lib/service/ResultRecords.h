#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace service {

// Results the request workers hand to the main window. Texts are UTF-8: those shown or used as file
// names have been through Utf8ToWide; URLs, the order number and the QR text are kept byte for byte.
// Every field starts empty or 0 and keeps that value when the answer does not supply it.

struct VersionItem {
  std::string name;     // caption in the version combo
  std::int32_t id = 0;  // sent back as `versionid`
};

struct HotItem {
  std::string name;  // the link's caption
  std::string url;   // what a click opens
};

struct CatalogueResult {
  std::vector<VersionItem> versionlist;
  std::vector<HotItem> hotlist;
  std::int32_t vip = 0;      // non-zero: hot list at once, customer service offered on the payment page
  std::int32_t hotpage = 0;  // the page (1 to 5) whose entry shows the hot list
  std::string service;       // text of the customer-service dialog
  std::string cp;            // text of the coupon dialog
};

struct PaymentOffer {
  std::string odr;    // order number, sent back by every payment check
  std::string qrurl;  // text encoded in the payment QR code
  std::string desc1;
  std::string desc2;
  std::string desc3;
  std::string desc4;
};

struct DownloadOffer {
  std::string dlurl;       // where the game file is
  std::string filename;    // its name in the download folder
  std::uint64_t size = 0;  // bytes, for the free-space check
};

}  // namespace service
