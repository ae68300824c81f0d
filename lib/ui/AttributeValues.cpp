/*
 * Parses the text of layout attributes into numbers, flags, rectangles, edges, sizes, colours,
 * name and value lists, and resource paths. Each parser returns nothing for any text it cannot
 * read whole. The comma forms read each part with ParseInt, so every number meets the same range
 * check.
 */
#include "ui/AttributeValues.h"

#include <cctype>
#include <charconv>

namespace ui {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Reads exactly `count` numbers separated by commas, each one trimmed. With count 4, "1, 2,3 ,4"
// gives {1,2,3,4}, while "1,2,3" and "1,2,3,4," (an empty last part) give nothing.
std::optional<std::vector<int>> ParseInts(std::string_view text, std::size_t count) {
  std::vector<int> values;
  while (true) {
    const std::size_t comma = text.find(',');
    const auto value = ParseInt(text.substr(0, comma));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  // from_chars takes no plus sign, so it is dropped first. "12px" fails because the whole text
  // must be read, and a number beyond int's range fails through the error code.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value > kMaxLayoutValue || value < -kMaxLayoutValue) return std::nullopt;
  return value;
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::optional<Rect> ParseRect(std::string_view text) {
  const auto v = ParseInts(text, 4);
  if (!v) return std::nullopt;
  return Rect{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

std::optional<Edges> ParseEdges(std::string_view text) {
  const auto v = ParseInts(text, 4);
  if (!v) return std::nullopt;
  return Edges{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

std::optional<Point> ParseSize(std::string_view text) {
  const auto v = ParseInts(text, 2);
  if (!v) return std::nullopt;
  return Point{(*v)[0], (*v)[1]};
}

std::optional<std::uint32_t> ParseColor(std::string_view text) {
  text = Trim(text);
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
  } else if (text.starts_with("#")) {
    text.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  // A prefix and exactly eight hex digits are required, so "#FF0000", with six digits, gives
  // nothing.
  if (text.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<AttributeList> ParseAttributeList(std::string_view text) {
  AttributeList list;
  while (true) {
    text = Trim(text);
    if (text.empty()) return list;
    // Pairs are read as name, equals and a quoted value, with no separator needed between pairs.
    // For example, a="1" b='x"y' gives (a, 1) and (b, x"y). A value has no escapes and ends at the
    // next copy of its own quote. Duplicate names are all kept, in order.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = Trim(text.substr(0, equals));
    text = Trim(text.substr(equals + 1));
    if (name.empty() || text.empty() || (text.front() != '"' && text.front() != '\'')) return std::nullopt;
    const char quote = text.front();
    const std::size_t close = text.find(quote, 1);
    if (close == std::string_view::npos) return std::nullopt;
    list.emplace_back(std::string(name), std::string(text.substr(1, close - 1)));
    text.remove_prefix(close + 1);
  }
}

// For example, "\img\a.png" becomes "img/a.png"; doubled slashes inside the path are kept.
std::string NormalizePath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  while (!out.empty() && out.front() == '/') out.erase(out.begin());
  return out;
}

}  // namespace ui
