/*
 * Finds an embedded file by hashing its key to a bucket, whose displacement picks the slot that
 * holds the entry's index; read() then decompresses that entry.
 */
#include "assets/embedded_asset_table.h"

#include "assets/asset_hash.h"
#include "assets/brotli_decompress.h"

namespace quirn::assets {

const EmbeddedAsset* EmbeddedAssetTable::find(std::string_view key) const {
  // An empty index would otherwise mean a remainder by zero in the hash helpers.
  if (index_.displacements.empty() || index_.slots.empty()) return nullptr;
  const std::uint64_t h = asset_key_hash(key);
  const auto bucket = asset_key_bucket(h, static_cast<std::uint32_t>(index_.displacements.size()));
  const auto slot = asset_key_slot(h, index_.displacements[bucket], static_cast<std::uint32_t>(index_.slots.size()));
  const std::int32_t entry = index_.slots[slot];
  if (entry < 0 || static_cast<std::size_t>(entry) >= entries_.size()) return nullptr;
  const EmbeddedAsset& asset = entries_[static_cast<std::size_t>(entry)];
  // Any text hashes to some slot, so only this comparison tells a real key from a stranger. The
  // pointer refers to the table's own entry, not a copy.
  return asset.key == key ? &asset : nullptr;
}

std::optional<std::string> EmbeddedAssetTable::read(std::string_view key) const {
  const EmbeddedAsset* asset = find(key);
  if (!asset) return std::nullopt;
  return brotli_decompress(asset->compressed, asset->original_size);
}

}  // namespace quirn::assets
