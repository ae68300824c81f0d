/*
 * Compares the wizard's results with reference copies. SameBytes streams two files side by side in
 * equal chunks, and HoldsTree walks the reference tree and checks each entry at the same relative
 * path under the other tree, using SameBytes for every entry that is not a folder.
 */
#include "FileChecks.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace demodriver {

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // Files of different sizes fail here before any byte is read, so 10 and 11 bytes never reach the
  // loop.
  if (!std::filesystem::is_regular_file(a, ec) || !std::filesystem::is_regular_file(b, ec) ||
      std::filesystem::file_size(a, ec) != std::filesystem::file_size(b, ec) || ec)
    return false;
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  std::array<char, 65536> leftChunk{};
  std::array<char, 65536> rightChunk{};
  // Each pass reads up to 64 KiB from both files. A short last read sets eof and ends the loop,
  // and the two counts must match before the bytes are compared.
  while (left && right) {
    left.read(leftChunk.data(), leftChunk.size());
    right.read(rightChunk.data(), rightChunk.size());
    if (left.gcount() != right.gcount() ||
        !std::equal(leftChunk.begin(), leftChunk.begin() + left.gcount(), rightChunk.begin()))
      return false;
  }
  // Two empty files pass, because the first read of each sets eof with a count of 0.
  return left.eof() && right.eof();
}

bool HoldsTree(const std::filesystem::path& actual, const std::filesystem::path& expected) {
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(expected, ec);
  if (ec) return false;
  std::size_t entries = 0;
  for (const auto& entry : it) {
    ++entries;
    // An entry at expected/a/b.txt is looked for at actual/a/b.txt.
    const std::filesystem::path there = actual / std::filesystem::relative(entry.path(), expected);
    if (entry.is_directory() ? !std::filesystem::is_directory(there, ec) : !SameBytes(entry.path(), there))
      return false;
  }
  // An empty reference tree fails, so an empty extraction confirms nothing.
  return entries > 0;
}

}  // namespace demodriver
