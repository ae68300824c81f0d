#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace install {

// Text in code page 936 (GBK), as Chinese Windows writes names, made UTF-8.
class Cp936Decoder {
 public:
  Cp936Decoder();
  ~Cp936Decoder();
  Cp936Decoder(const Cp936Decoder&) = delete;
  Cp936Decoder& operator=(const Cp936Decoder&) = delete;

  // Nothing when `text` is not code page 936 or the C library cannot convert it.
  std::optional<std::string> ToUtf8(std::string_view text);

 private:
  iconv_t converter_;
};

}  // namespace install
