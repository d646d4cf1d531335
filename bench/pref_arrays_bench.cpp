// Encode and decode throughput of stored arrays of 1 MiB, against a plain memcpy of
// the same bytes. Compare the bytes_per_second columns: decode's target is a quarter of
// memcpy's or better.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hearth/log.h"
#include "hearth/preferences.h"
#include "storage/base64.h"
#include "storage/pref_arrays.h"

namespace {

using Emberwild::PrefArrays;

// Measures how fast arrays are turned into stored text and back, with Base64 and memcpy on the
// same amount of data as reference points. Input is prepared outside the timed loops, and the
// Decode benchmarks first store an array through PrefArrays and fetch its text, so they read what
// the encoder really writes. Rates count the bytes of the plain data, not of the longer encoded
// text, which makes the columns comparable.
constexpr std::size_t kBytes = 1 << 20;

std::vector<float> Floats(std::size_t count) {
  // The fixed seed repeats the same values on every run.
  std::mt19937 random(1);
  std::uniform_real_distribution<float> any(-1000, 1000);
  std::vector<float> values(count);
  for (float& v : values) v = any(random);
  return values;
}

void Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(kBytes, 0x5A);
  std::vector<std::uint8_t> to(kBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    // Exposing the pointer and then clobbering memory makes the compiler treat the copied bytes as
    // read. Without the pair it could drop the copy, as nothing else uses the target.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(Memcpy);

void Base64Decode(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(kBytes, 0x5A);
  const std::string text = Emberwild::Base64::Encode(bytes);
  for (auto _ : state) {
    // Decodes back into the buffer the text was made from, which already has the right size.
    // Base64 spends 4 characters on 3 bytes, so about 1.4 million characters are read for each MiB
    // reported.
    benchmark::DoNotOptimize(Emberwild::Base64::DecodeInto(text, bytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(Base64Decode);

void Base64Encode(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes(kBytes, 0x5A);
  for (auto _ : state) benchmark::DoNotOptimize(Emberwild::Base64::Encode(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(Base64Encode);

void SetFloatArray(benchmark::State& state) {
  // 262,144 floats of 4 bytes make up 1 MiB.
  const std::vector<float> values = Floats(kBytes / 4);
  hearth::MemoryPreferences prefs;
  // Every pass writes under the same key, so the store holds one array however long the run.
  for (auto _ : state) benchmark::DoNotOptimize(PrefArrays::SetFloatArray("k", values, prefs));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(SetFloatArray);

void GetFloatArray(benchmark::State& state) {
  hearth::MemoryPreferences prefs;
  PrefArrays::SetFloatArray("k", Floats(kBytes / 4), prefs);
  // Includes fetching the text from the store and making a new vector; the next benchmark leaves
  // both out.
  for (auto _ : state) benchmark::DoNotOptimize(PrefArrays::GetFloatArray("k", prefs));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(GetFloatArray);

// The decoder alone, without the store's copy of the stored text.
void DecodeFloatArray(benchmark::State& state) {
  hearth::MemoryPreferences prefs;
  PrefArrays::SetFloatArray("k", Floats(kBytes / 4), prefs);
  const std::string stored = prefs.GetString("k");
  // Declared outside the loop, so its memory can be used again from pass to pass.
  std::vector<float> values;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrefArrays::Decode(stored, values));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(DecodeFloatArray);

void DecodeVector3Array(benchmark::State& state) {
  // Dividing first keeps the count a multiple of 3: 1,048,576 / 12 gives 87,381 vectors, or
  // 262,143 floats. That is 4 bytes short of 1 MiB, so the rate below is worked out from the
  // number of vectors.
  const std::vector<float> floats = Floats(kBytes / 12 * 3);
  std::vector<hearth::Vector3> vectors;
  for (std::size_t i = 0; i + 2 < floats.size(); i += 3) vectors.emplace_back(floats[i], floats[i + 1], floats[i + 2]);
  hearth::MemoryPreferences prefs;
  PrefArrays::SetVector3Array("k", vectors, prefs);
  const std::string stored = prefs.GetString("k");
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrefArrays::Decode(stored, vectors));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * vectors.size() * 12));
}
BENCHMARK(DecodeVector3Array);

void DecodeBoolArray(benchmark::State& state) {
  // The rate counts eight bools as one byte, so 8,388,608 of them stand for 1 MiB.
  std::vector<bool> bools(kBytes * 8);
  for (std::size_t k = 0; k < bools.size(); k += 3) bools[k] = true;
  hearth::MemoryPreferences prefs;
  PrefArrays::SetBoolArray("k", bools, prefs);
  const std::string stored = prefs.GetString("k");
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrefArrays::Decode(stored, bools));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(DecodeBoolArray);

void DecodeStringArray(benchmark::State& state) {
  // 4112 texts of 255 units: about 1 MiB of plain text.
  std::vector<std::string> texts(kBytes / 255);
  // 254 letters and the closing bar make 255. The letter changes with the index and starts over
  // after 26 texts, so text 27 is made of b.
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = std::string(254, static_cast<char>('a' + i % 26)) + "|";
  hearth::MemoryPreferences prefs;
  PrefArrays::SetStringArray("k", texts, prefs);
  const std::string stored = prefs.GetString("k");
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrefArrays::Decode(stored, texts));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texts.size() * 255));
}
BENCHMARK(DecodeStringArray);

// The same amount of text with a wide character in every text, which is read character by
// character: 4112 texts of 253 units in 255 bytes.
void DecodeWideStringArray(benchmark::State& state) {
  std::vector<std::string> texts(kBytes / 255);
  // The wide character takes three bytes in UTF-8: 126 + 3 + 126 = 255. It stands in a literal of
  // its own because a hex escape takes in every hex digit that follows, and b is one.
  for (std::size_t i = 0; i < texts.size(); ++i)
    texts[i] = std::string(126, static_cast<char>('a' + i % 26)) + "\xe7\x81\xab" + std::string(126, 'b');
  hearth::MemoryPreferences prefs;
  PrefArrays::SetStringArray("k", texts, prefs);
  const std::string stored = prefs.GetString("k");
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrefArrays::Decode(stored, texts));
    benchmark::ClobberMemory();
  }
  // Counts bytes rather than characters, so the rate can be set directly against the one for plain
  // text.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texts.size() * 255));
}
BENCHMARK(DecodeWideStringArray);

}  // namespace

BENCHMARK_MAIN();
