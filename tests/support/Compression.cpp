/*
 * Wraps zlib's one-shot deflate to produce gzip and zlib-format bodies at the highest compression
 * level. Whenever zlib fails, the result is an empty string.
 */
#include "support/Compression.h"

#include <zlib.h>

namespace support {
namespace {

// windowBits 15 writes the zlib wrapper, 15 + 16 the gzip wrapper.
std::string Compress(const std::string& bytes, int windowBits) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  // deflateBound plus a margin gives the output room, so a single Z_FINISH call can end the
  // stream.
  std::string output(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(output.size());
  // Only Z_STREAM_END counts as success. Any other result discards the output after deflateEnd
  // frees the stream's state.
  const int result = deflate(&stream, Z_FINISH);
  output.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? output : std::string();
}

}  // namespace

std::string GzipCompress(const std::string& bytes) {
  return Compress(bytes, 15 + 16);
}

std::string DeflateCompress(const std::string& bytes) {
  return Compress(bytes, 15);
}

}  // namespace support
