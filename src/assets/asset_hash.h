#pragma once
// The hash behind the embedded table's perfect-hash lookup. Shared by the build-time
// generator and the run-time lookup, so both always agree.
#include <cstdint>
#include <string_view>

namespace quirn::assets {

inline std::uint64_t asset_key_hash(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a, 64-bit
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

inline std::uint32_t asset_key_bucket(std::uint64_t hash, std::uint32_t bucket_count) {
  return static_cast<std::uint32_t>(hash % bucket_count);
}

inline std::uint32_t asset_key_slot(std::uint64_t hash, std::uint32_t displacement, std::uint32_t slot_count) {
  // slot_count is prime and 1 <= b < slot_count, so every displacement reaches a
  // different slot and the search always ends.
  const std::uint64_t a = hash >> 32;
  const std::uint64_t b = slot_count > 1 ? 1 + (hash & 0xffffffffu) % (slot_count - 1) : 1;
  return static_cast<std::uint32_t>((a + displacement * b) % slot_count);
}

}  // namespace quirn::assets
