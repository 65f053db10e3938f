// read_file of large UTF-8 and GBK documents (detection, decoding and the JSON
// answer), beside iconv converting the same bytes on the same machine; and of
// random bytes, which the encoding detector cannot place, and a long UTF-8
// text in several scripts.
//   read_file_bench [--benchmark_filter=...]
// The files are made at start in a temporary folder and removed at the end.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/commands/file_commands.h"
#include "main/commands/text_decoding.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kParagraph =
    "## 城市笔记\n\n"
    "今天下午在图书馆读完了一本关于城市历史的书。作者用很多细节描写了老街道的变化，"
    "从早年的石板路到后来的柏油马路，每一段都写得很有意思。\n\n"
    "- 河边的茶馆：人们在那里喝茶、下棋、聊天，一坐就是半天。\n"
    "- 老桥的照片，见 `images/bridge.png`，拍摄于 2023 年。\n\n"
    "| 地点 | 年代 | 备注 |\n|---|---|---|\n| 石板路 | 1920 | 已翻修 |\n\n";

std::string convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string out(text.size() * 2 + 16, '\0');  // GBK to UTF-8 grows by half at most
  char* in_ptr = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv failed");
  out.resize(out.size() - out_left);
  return out;
}

constexpr const char* kMixedParagraph =
    "## Carnet de route — Дорожные заметки — 旅の記録\n\n"
    "Après la pluie, le café de la gare était plein : crème brûlée, thé à la menthe, "
    "et un vieux monsieur qui lisait « Le Monde » à voix haute.\n"
    "Поезд опоздал на сорок минут, но никто не жаловался: за окном шёл снег.\n"
    "駅前の小さな本屋で、古い地図を一枚買った。値段は三百円だった。\n"
    "서울에서 부산까지 기차로 세 시간쯤 걸린다. 😀 ✓\n\n";

struct Sample {
  std::string label;       // e.g. "GBK/50MB"
  std::string iconv_from;  // iconv's name for the file's encoding; empty when iconv has none to use
  fs::path path;
  std::size_t size;
};

Sample write_sample(const fs::path& folder, const std::string& label, const std::string& iconv_from,
                    const std::string& bytes) {
  std::string file_name = label;
  std::replace(file_name.begin(), file_name.end(), '/', '-');
  const fs::path path = folder / (file_name + ".md");
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return {label, iconv_from, path, bytes.size()};
}

// Bytes with no encoding at all, the same on every run.
std::string random_bytes(std::size_t size) {
  std::mt19937_64 generator(20240611);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; i += 8) {
    const std::uint64_t word = generator();
    for (std::size_t k = 0; k < 8 && i + k < size; ++k) bytes[i + k] = static_cast<char>(word >> (8 * k));
  }
  return bytes;
}

std::vector<Sample> make_samples(const fs::path& folder) {
  std::vector<Sample> samples;
  for (const std::size_t megabytes : {1, 50}) {
    std::string utf8;
    while (utf8.size() < megabytes * 1000 * 1000) utf8 += kParagraph;
    for (const auto& [name, iconv_name] : {std::pair{"UTF-8", "UTF-8"}, std::pair{"GBK", "GBK"}}) {
      const std::string bytes = std::string(name) == "UTF-8" ? utf8 : convert(utf8, "GBK", "UTF-8");
      samples.push_back(
          write_sample(folder, std::string(name) + "/" + std::to_string(megabytes) + "MB", iconv_name, bytes));
    }
  }
  std::string mixed;
  while (mixed.size() < 28 * 1000 * 1000) mixed += kMixedParagraph;
  samples.push_back(write_sample(folder, "UTF-8-mixed/28MB", "UTF-8", mixed));
  samples.push_back(write_sample(folder, "random/30MB", "", random_bytes(30 * 1000 * 1000)));
  return samples;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// MB/s of the file's bytes, by wall-clock time (the iconv program runs in a child process).
void count_bytes(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * size) / 1e6, benchmark::Counter::kIsRate);
}

void register_sample(const Sample& s) {
  benchmark::RegisterBenchmark(("read_file/" + s.label).c_str(),
                               [s](benchmark::State& state) {
                                 for (auto _ : state) benchmark::DoNotOptimize(quirn::host::read_file(s.path.string()));
                                 count_bytes(state, s.size);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  // Detection and decoding alone, without reading the file or writing JSON.
  const auto bytes = std::make_shared<std::string>(slurp(s.path));
  benchmark::RegisterBenchmark(("decode_text/" + s.label).c_str(),
                               [s, bytes](benchmark::State& state) {
                                 for (auto _ : state) benchmark::DoNotOptimize(quirn::host::decode_text(*bytes));
                                 count_bytes(state, s.size);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  if (s.iconv_from.empty()) return;

  // The iconv program, as a user would run it (process start included).
  const std::string command = "iconv -f " + s.iconv_from + " -t UTF-8 '" + s.path.string() + "' > /dev/null";
  benchmark::RegisterBenchmark(("iconv_command/" + s.label).c_str(),
                               [s, command](benchmark::State& state) {
                                 for (auto _ : state) {
                                   if (std::system(command.c_str()) != 0) state.SkipWithError("iconv failed");
                                 }
                                 count_bytes(state, s.size);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  // glibc's iconv(3) on the bytes already in memory.
  benchmark::RegisterBenchmark(("iconv_library/" + s.label).c_str(),
                               [s, bytes](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(convert(*bytes, "UTF-8", s.iconv_from.c_str()));
                                 count_bytes(state, s.size);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "quirn-read-file-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path folder = pattern;
  int status = 0;
  try {
    const auto samples = make_samples(folder);
    for (const auto& sample : samples) register_sample(sample);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      status = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "read_file_bench: %s\n", e.what());
    status = 1;
  }
  fs::remove_all(folder);
  return status;
}
