#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// What the demo service answers, as read from a scenario file.

struct HotLink {
  std::string name;
  std::string url;
};

struct Catalogue {
  int vip = 0;
  int hotpage = 0;
  std::string service;
  std::string coupon;
  std::vector<HotLink> hotlist;
};

enum class OrderOutcome { Paid, TimedOut, Failed };

// A payment order: answered "pending" for `pendingPolls` checks, then with its outcome.
struct Order {
  std::string odr;
  std::string qrurl;
  std::array<std::string, 4> desc;
  int pendingPolls = 0;
  OrderOutcome outcome = OrderOutcome::Paid;
};

struct Version {
  int id = 0;
  std::string name;
  std::string file;
  bool paid = false;
  Order order;
  // Used instead of `order` when the version is asked for with the coupon flag set.
  bool hasCouponOrder = false;
  Order couponOrder;
};

enum class FileType { Zip, SevenZip, Script };

struct ArchiveEntry {
  std::string path;
  // An entry holds either this text or `size` bytes of repeatable filler.
  bool hasText = false;
  std::string text;
  std::uint64_t size = 0;
};

struct DownloadFile {
  std::string name;
  FileType type = FileType::Zip;
  // Archives only: every entry sits under a folder named like the file's stem.
  bool topFolder = false;
  std::vector<ArchiveEntry> entries;
  // Scripts only: the file the script writes in its working folder (the download folder) when run.
  std::string marker;
};

struct Scenario {
  Catalogue catalogue;
  std::vector<Version> versions;
  std::vector<DownloadFile> files;
  // 0 serves downloads at full speed.
  std::uint64_t bytesPerSecond = 0;
};

}  // namespace demo
