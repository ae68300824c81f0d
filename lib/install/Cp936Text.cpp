/*
 * Converts GBK text to UTF-8 through one iconv descriptor opened at construction. All-ASCII text
 * is returned as it is without iconv, so it comes through even when the descriptor failed to open.
 */
#include "install/Cp936Text.h"

#include <algorithm>

namespace install {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

Cp936Decoder::Cp936Decoder() : converter_(iconv_open("UTF-8", "CP936")) {}

Cp936Decoder::~Cp936Decoder() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

std::optional<std::string> Cp936Decoder::ToUtf8(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(text);
  }
  if (converter_ == kNoConverter) return std::nullopt;
  // Resets the descriptor's conversion state, so that nothing left from an earlier call affects
  // this one.
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  // A GBK character of two bytes is at most three in UTF-8; one byte stays one.
  std::string out(text.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* at = out.data();
  std::size_t outLeft = out.size();
  // Any text not converted to its end gives nothing rather than a partial name.
  if (iconv(converter_, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace install
