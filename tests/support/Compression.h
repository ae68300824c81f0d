#pragma once

#include <string>

namespace support {

// Bodies in the two content encodings every HTTP client decodes; empty when zlib fails.
std::string GzipCompress(const std::string& bytes);
std::string DeflateCompress(const std::string& bytes);  // the zlib format, as "deflate" means in HTTP

}  // namespace support
