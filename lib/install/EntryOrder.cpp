#include "install/EntryOrder.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "install/ArchiveEntryPaths.h"
#include "install/Utf8Text.h"

namespace install {
namespace {

// Folders beneath names are remembered up to this many; an archive that needs more is extracted on one
// thread (it would reach the entry bound long before, each such folder counting as an entry).
constexpr std::size_t kMostFolders = 1000000;

bool HasNonAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A component as a file system that ignores letter case compares it: each code point in its upper case,
// as EqualIgnoringCase takes it; bytes that are not UTF-8 with ASCII letters in upper case.
std::u32string Folded(std::string_view component) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  std::optional<std::u32string> text = DecodeUtf8(component);
  if (!text) text = std::u32string(component.begin(), component.end());
  for (char32_t& c : *text) {
    if (c >= 0x80 && utf8 != nullptr) {
      c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8));
    } else if (c >= 'a' && c <= 'z') {
      c = c - 'a' + 'A';
    }
  }
  return *text;
}

std::uint64_t Mix(std::uint64_t key, const std::u32string& component) {
  // Separated, so that "ab/c" and "a/bc" differ.
  const std::uint64_t part = std::hash<std::u32string>()(component);
  return (key ^ (part + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2))) * 0xff51afd7ed558ccdULL;
}

}  // namespace

void EntryOrder::Add(std::string_view name, bool utf8, Kind kind) {
  Header header;
  header.kind = kind;
  if (utf8 && HasNonAscii(name)) utf8NonAscii_ = true;
  const std::optional<std::vector<std::string>> path =
      EntryComponents(name, std::numeric_limits<std::size_t>::max());
  // A hidden top-level name fails the extraction, as an unreadable one does.
  if (!path || path->empty() || path->front().starts_with('.')) {
    header.readable = false;
  } else {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < path->size(); ++i) {
      if (i > 0 && !tooManyFolders_) {
        folders_.insert(key);
        tooManyFolders_ = folders_.size() > kMostFolders;
      }
      key = Mix(key, Folded((*path)[i]));
    }
    header.key = key;
  }
  headers_.push_back(header);
}

std::optional<std::vector<bool>> EntryOrder::InOrder(bool namesInCodePage, std::int64_t maxFolders) const {
  if (namesInCodePage && utf8NonAscii_) return std::nullopt;
  if (tooManyFolders_ || static_cast<std::int64_t>(folders_.size()) > maxFolders) return std::nullopt;
  std::vector<std::uint64_t> keys;
  keys.reserve(headers_.size());
  for (const Header& header : headers_) {
    if (header.readable) keys.push_back(header.key);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<bool> inOrder(headers_.size());
  for (std::size_t i = 0; i < headers_.size(); ++i) {
    const Header& header = headers_[i];
    if (header.readable && header.kind != Kind::kFolder && folders_.contains(header.key)) return std::nullopt;
    const auto [first, last] = std::equal_range(keys.begin(), keys.end(), header.key);
    inOrder[i] = !header.readable || header.kind == Kind::kOther || last - first > 1;
  }
  return inOrder;
}

}  // namespace install
