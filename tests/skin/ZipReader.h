#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// A zip archive read completely into memory, for checking what a package holds.
struct ZipEntryFacts {
  std::vector<unsigned char> bytes;
  std::int32_t method = -1;  // ZIP_CM_STORE, ZIP_CM_DEFLATE, ...
  bool encrypted = false;
  std::int64_t mtime = 0;
};

struct ZipFacts {
  bool opened = false;
  std::string comment;
  std::vector<std::string> order;  // names in central-directory order
  std::map<std::string, ZipEntryFacts> entries;
};

ZipFacts ReadZip(std::span<const unsigned char> bytes);
