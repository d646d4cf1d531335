#pragma once
// Stores damaged the ways a disk or a stray program damages them, built byte by byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hearth/preferences.h"

namespace emberwild_test {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Keys "key00".."key39", each holding its number, written and closed as the game does
/// (so everything is in the main file, and a last good copy sits beside it).
inline void WriteNumberedStore(const std::filesystem::path& path) {
  std::string error;
  auto store = hearth::SqlitePreferences::Open(path, &error);
  ASSERT_NE(store, nullptr) << error;
  hearth::PreferencesBatch batch = store->BeginBatch();
  for (int i = 0; i < 40; ++i) {
    batch.SetInt((i < 10 ? "key0" : "key") + std::to_string(i), i);
  }
  ASSERT_TRUE(batch.Commit()) << store->LastError();
}

/// Overwrites the one place `from` is written in the file with `to` (same length), as a
/// flipped sector would: the rows stay readable but leave key order.
inline void RenameKeyInPlace(const std::filesystem::path& path, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = ReadBytes(path);
  const std::size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << from << " is written twice";
  std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  WriteBytes(path, bytes);
}

/// Drops the last `count` bytes of the file.
inline void CutShort(const std::filesystem::path& path, std::size_t count) {
  const std::string bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), count);
  WriteBytes(path, bytes.substr(0, bytes.size() - count));
}

}  // namespace emberwild_test
