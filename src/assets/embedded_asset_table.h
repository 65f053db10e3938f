#pragma once
// The front end's files as the build compressed them into the executable, with a
// perfect-hash index over their keys ("/index.html", "/assets/…").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quirn::assets {

struct EmbeddedAsset {
  std::string_view key;         // "/" + path in the build output
  std::string_view compressed;  // Brotli stream of the whole file
  std::size_t original_size;
};

struct EmbeddedAssetIndex {
  std::span<const std::uint32_t> displacements;  // one per bucket
  std::span<const std::int32_t> slots;           // entry index, or -1
};

class EmbeddedAssetTable {
 public:
  EmbeddedAssetTable(std::span<const EmbeddedAsset> entries, EmbeddedAssetIndex index)
      : entries_(entries), index_(index) {}

  // The table compiled into this executable.
  static EmbeddedAssetTable compiled();

  // One hash and one comparison; keys are case-sensitive.
  const EmbeddedAsset* find(std::string_view key) const;

  // The file's bytes as the build produced them, or nothing when the key is absent.
  std::optional<std::string> read(std::string_view key) const;

  std::span<const EmbeddedAsset> entries() const { return entries_; }

 private:
  std::span<const EmbeddedAsset> entries_;
  EmbeddedAssetIndex index_;
};

}  // namespace quirn::assets
