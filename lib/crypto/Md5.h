#pragma once

#include <string>
#include <string_view>

namespace crypto {

// MD5 digest of `bytes` as 32 upper-case hexadecimal characters; empty when the digest cannot be computed
// (for example when the crypto library's policy forbids MD5).
std::string Md5Hex(std::string_view bytes);

}  // namespace crypto
