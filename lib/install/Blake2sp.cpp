/*
 * Hashes data with BLAKE2sp. The public Update deals the data out by byte position, one 64-byte
 * block at a time, to eight BLAKE2s leaf states in turn, and each leaf buffers and compresses its
 * own blocks. Final finishes each leaf, feeds the leaves' 32-byte digests in leaf order to a root
 * state, and finishes that root. Every state starts from the same vector mixed with its own
 * parameter block. The last leaf and the root are flagged as last nodes, which changes their final
 * compression only.
 */
#include "install/Blake2sp.h"

#include <algorithm>
#include <cstring>

namespace install {
namespace {

// BLAKE2s's initialisation vector: the base of every state's h, and of the lower half of each
// compression's working vector.
constexpr std::array<std::uint32_t, 8> kIv = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                              0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// BLAKE2s's message-word order for each of the ten rounds that Compress runs, one row per round.
constexpr std::uint8_t kSigma[10][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4},
    {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13},
    {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11},
    {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5},
    {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
};

constexpr std::size_t kBlock = 64;
constexpr std::size_t kLeaves = 8;
constexpr std::uint8_t kDigest = 32;

// Right rotation. `bits` is only ever 16, 12, 8 or 7 here, so neither shift reaches 32.
std::uint32_t Rotate(std::uint32_t value, int bits) {
  return (value >> bits) | (value << (32 - bits));
}

// A little-endian word.
std::uint32_t Load32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Mix(std::uint32_t* v, int a, int b, int c, int d, std::uint32_t x, std::uint32_t y) {
  v[a] = v[a] + v[b] + x;
  v[d] = Rotate(v[d] ^ v[a], 16);
  v[c] = v[c] + v[d];
  v[b] = Rotate(v[b] ^ v[c], 12);
  v[a] = v[a] + v[b] + y;
  v[d] = Rotate(v[d] ^ v[a], 8);
  v[c] = v[c] + v[d];
  v[b] = Rotate(v[b] ^ v[c], 7);
}

}  // namespace

// The root is node 0 at depth 1. The leaves are nodes 0 to 7 at depth 0, and only leaf 7 is
// flagged last.
Blake2sp::Blake2sp() : root_(Start(0, 1, true)) {
  for (std::size_t i = 0; i < kLeaves; ++i) {
    leaves_[i] = Start(static_cast<std::uint32_t>(i), 0, i == kLeaves - 1);
  }
}

Blake2sp::Blake2s Blake2sp::Start(std::uint32_t nodeOffset, std::uint8_t nodeDepth, bool lastNode) {
  // The parameter block: digest length, no key, fan-out 8, depth 2, leaf length 0, the node's offset, its
  // depth (0 for a leaf, 1 for the root) and the leaves' digest length; no salt or personalisation.
  const std::array<std::uint32_t, 8> parameters = {kDigest | 0u << 8 | 8u << 16 | 2u << 24,
                                                   0,
                                                   nodeOffset,
                                                   static_cast<std::uint32_t>(nodeDepth) << 16 | 32u << 24,
                                                   0,
                                                   0,
                                                   0,
                                                   0};
  Blake2s state;
  // h starts as the vector XORed with the parameters, so nodes that differ only in offset or depth
  // start apart.
  for (std::size_t i = 0; i < 8; ++i) state.h[i] = kIv[i] ^ parameters[i];
  state.lastNode = lastNode;
  return state;
}

void Blake2sp::Compress(Blake2s& state, const std::uint8_t* block, bool last) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = Load32(block + 4 * i);
  std::uint32_t v[16];
  for (int i = 0; i < 8; ++i) v[i] = state.h[i];
  for (int i = 0; i < 4; ++i) v[8 + i] = kIv[i];
  // The counter is every byte compressed so far, including this block, split into its low and high
  // words.
  v[12] = kIv[4] ^ static_cast<std::uint32_t>(state.counter);
  v[13] = kIv[5] ^ static_cast<std::uint32_t>(state.counter >> 32);
  // The final block of any node inverts v[14]; only a last node's final block also inverts v[15].
  v[14] = kIv[6] ^ (last ? 0xFFFFFFFFu : 0u);
  v[15] = kIv[7] ^ (last && state.lastNode ? 0xFFFFFFFFu : 0u);
  for (const auto& s : kSigma) {
    Mix(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
    Mix(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
    Mix(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
    Mix(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
    Mix(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
    Mix(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
    Mix(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
    Mix(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
  }
  // Feed-forward: both halves of the working vector are folded back into the chaining value.
  for (int i = 0; i < 8; ++i) state.h[i] ^= v[i] ^ v[i + 8];
}

// A block is compressed only once more data follows it: the last one is compressed by Final, marked last.
void Blake2sp::Update(Blake2s& state, const std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    // A full buffer is compressed only when more bytes arrive. With 128 bytes in all, the first
    // block is compressed here and the second waits, so that Final can mark it last.
    if (state.buffered == kBlock) {
      state.counter += kBlock;
      Compress(state, state.buffer.data(), false);
      state.buffered = 0;
    }
    const std::size_t take = std::min(length, kBlock - state.buffered);
    std::memcpy(state.buffer.data() + state.buffered, data, take);
    state.buffered += take;
    data += take;
    length -= take;
  }
}

std::array<std::uint8_t, 32> Blake2sp::Final(Blake2s& state) {
  // Only real bytes count, not the zero padding. For 10 bytes the counter ends at 10, and the
  // block holds 54 zeros after them.
  state.counter += state.buffered;
  std::fill(state.buffer.begin() + static_cast<std::ptrdiff_t>(state.buffered), state.buffer.end(), 0);
  Compress(state, state.buffer.data(), true);
  std::array<std::uint8_t, 32> digest{};
  // The digest is h's words written little-endian.
  for (std::size_t i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(state.h[i / 4] >> (8 * (i % 4)));
  return digest;
}

void Blake2sp::Update(const void* data, std::size_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (length > 0) {
    // A piece never crosses a 64-byte boundary. At position 100 with 50 bytes, 28 go to leaf 1 and
    // then 22 go to leaf 2, since 128 / 64 = 2.
    const std::size_t take = std::min<std::size_t>(length, kBlock - position_ % kBlock);
    Update(leaves_[(position_ / kBlock) % kLeaves], bytes, take);
    position_ += take;
    bytes += take;
    length -= take;
  }
}

std::array<std::uint8_t, 32> Blake2sp::Final() {
  // Leaves are finished in order 0 to 7. A leaf given no data still gives a digest, so the root
  // always takes 256 bytes.
  for (Blake2s& leaf : leaves_) {
    const std::array<std::uint8_t, 32> digest = Final(leaf);
    Update(root_, digest.data(), digest.size());
  }
  return Final(root_);
}

}  // namespace install
