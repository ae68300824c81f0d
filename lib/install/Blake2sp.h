#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace install {

// BLAKE2sp: BLAKE2s over eight leaves, each taking every eighth 64-byte block of the data, and a root over
// the leaves' digests; 32 bytes. RAR 5 keeps it of a file's data in place of the CRC32 when the archive is
// made so (rar -htb).
class Blake2sp {
 public:
  Blake2sp();

  // The data's next bytes, in pieces of any size.
  void Update(const void* data, std::size_t length);
  std::array<std::uint8_t, 32> Final();

 private:
  struct Blake2s {
    std::array<std::uint32_t, 8> h{};
    std::uint64_t counter = 0;
    std::array<std::uint8_t, 64> buffer{};
    std::size_t buffered = 0;
    bool lastNode = false;
  };
  static Blake2s Start(std::uint32_t nodeOffset, std::uint8_t nodeDepth, bool lastNode);
  static void Compress(Blake2s& state, const std::uint8_t* block, bool last);
  static void Update(Blake2s& state, const std::uint8_t* data, std::size_t length);
  static std::array<std::uint8_t, 32> Final(Blake2s& state);

  std::array<Blake2s, 8> leaves_;
  Blake2s root_;
  std::uint64_t position_ = 0;
};

}  // namespace install
