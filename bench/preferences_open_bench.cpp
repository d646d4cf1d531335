// Opening the file store: the full integrity check, then the last good copy, for stores of
// a few saves to many; the read-only open (the save inspector) checks without copying.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "hearth/preferences.h"

namespace {

// A store of `keys` keys, each a short text like the game's saved arrays.
class StoreFile {
 public:
  explicit StoreFile(int keys) {
    char pattern[] = "/tmp/emberwild-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    m_Dir = pattern;
    auto store = hearth::SqlitePreferences::Open(Path(), nullptr);
    if (store == nullptr) return;
    hearth::PreferencesBatch batch = store->BeginBatch();
    for (int i = 0; i < keys; ++i) batch.SetString("Forest" + std::to_string(i) + "buildPos", std::string(48, 'v'));
    m_Ready = batch.Commit();
  }
  ~StoreFile() {
    std::error_code ignored;
    if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir, ignored);
  }
  std::filesystem::path Path() const { return m_Dir / hearth::PreferencesFileName; }
  bool Ready() const { return m_Ready; }

 private:
  std::filesystem::path m_Dir;
  bool m_Ready = false;
};

void OpenForPlay(benchmark::State& state) {
  StoreFile file(static_cast<int>(state.range(0)));
  if (!file.Ready()) return state.SkipWithError("cannot make the store");
  for (auto _ : state) benchmark::DoNotOptimize(hearth::SqlitePreferences::Open(file.Path(), nullptr));
}
BENCHMARK(OpenForPlay)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void OpenForReading(benchmark::State& state) {
  StoreFile file(static_cast<int>(state.range(0)));
  if (!file.Ready()) return state.SkipWithError("cannot make the store");
  const hearth::PreferencesOpenOptions readOnly{.readOnly = true};
  for (auto _ : state) benchmark::DoNotOptimize(hearth::SqlitePreferences::Open(file.Path(), readOnly, nullptr));
}
BENCHMARK(OpenForReading)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
