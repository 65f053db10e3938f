// Decompression of the embedded front end: every file of the table, as the asset
// service does it when the files are served.
#include <benchmark/benchmark.h>

#include "assets/asset_service.h"
#include "assets/embedded_asset_table.h"

using quirn::assets::EmbeddedAssetTable;

// The keys come from the table itself, so each step timed is a lookup plus a Brotli decode,
// without the path handling and content type that serve_asset adds.
static void BM_DecompressWholeTable(benchmark::State& state) {
  const auto table = EmbeddedAssetTable::compiled();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset on each pass, so after the loop it holds the size of one pass; multiplying by the
    // iteration count below then gives the total.
    bytes = 0;
    for (const auto& entry : table.entries()) {
      auto file = table.read(entry.key);
      bytes += file->size();
      benchmark::DoNotOptimize(file);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["files"] = static_cast<double>(table.entries().size());
  state.counters["original_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DecompressWholeTable)->Unit(benchmark::kMillisecond);

static void BM_ServeMainPageAndBundle(benchmark::State& state) {
  const auto table = EmbeddedAssetTable::compiled();
  std::string bundle;
  // The script is found by prefix and suffix, so its full name need not be written here; if
  // several keys match, the last in table order is measured.
  for (const auto& entry : table.entries())
    if (entry.key.starts_with("/assets/index-") && entry.key.ends_with(".js")) bundle = std::string(entry.key);
  for (auto _ : state) {
    benchmark::DoNotOptimize(quirn::assets::serve_asset(table, "/"));
    benchmark::DoNotOptimize(quirn::assets::serve_asset(table, bundle));
  }
}
BENCHMARK(BM_ServeMainPageAndBundle)->Unit(benchmark::kMillisecond);

// Times find() alone, with no decompression; one iteration covers the whole set of keys plus one
// more path, so the result is not the cost of a single lookup.
static void BM_LookupOnly(benchmark::State& state) {
  const auto table = EmbeddedAssetTable::compiled();
  for (auto _ : state) {
    for (const auto& entry : table.entries()) benchmark::DoNotOptimize(table.find(entry.key));
    benchmark::DoNotOptimize(table.find("/missing.js"));
  }
}
BENCHMARK(BM_LookupOnly);

BENCHMARK_MAIN();
