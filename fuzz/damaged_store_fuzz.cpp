// The preferences store opened on any file: the bytes are written where the game keeps its
// store, opened as the game opens it and read and written through the store's interface.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_support.h"
#include "hearth/preferences.h"

namespace {

namespace fs = std::filesystem;

const fs::path& StoreFile() {
  static const fs::path file = fuzz::RunFolder() / "store" / std::string(hearth::PreferencesFileName);
  return file;
}

// The store and whatever it keeps beside it (its journal, its last good copy) go between inputs.
void RemoveStore() {
  std::error_code ignored;
  fs::remove_all(StoreFile().parent_path(), ignored);
}

// Equal values, a NaN being equal to itself.
bool Same(const std::optional<hearth::PreferenceValue>& a, const std::optional<hearth::PreferenceValue>& b) {
  if (a.has_value() && b.has_value()) {
    const float* x = std::get_if<float>(&*a);
    const float* y = std::get_if<float>(&*b);
    if (x != nullptr && y != nullptr && *x != *x && *y != *y) return true;
  }
  return a == b;
}

// The typed getters agree with Find: the value of its own kind, the default for the others.
void CheckReads(const hearth::Preferences& store, const std::string& key) {
  const std::optional<hearth::PreferenceValue> value = store.Find(key);
  fuzz::Require(value.has_value(), "every listed key is found");
  fuzz::Require(store.HasKey(key), "every listed key is there");
  if (const int* i = std::get_if<int>(&*value)) {
    fuzz::Require(store.GetInt(key, 7) == *i && store.GetString(key, "d") == "d", "an integer reads as itself only");
  } else if (const float* f = std::get_if<float>(&*value)) {
    const float read = store.GetFloat(key, 7.0f);
    fuzz::Require((read == *f || (read != read && *f != *f)) && store.GetInt(key, 7) == 7, "a float reads as itself only");
  } else {
    fuzz::Require(store.GetString(key, "d") == std::get<std::string>(*value) && store.GetInt(key, 7) == 7,
                  "a text reads as itself only");
  }
}

// The last good copy is SQLite's own backup of a file already checked whole, and costs more
// than the rest of an open: one input in sixteen makes it, picked by the input's bytes so
// an input does the same whatever ran before it.
bool RefreshesTheCopy(std::string_view bytes) {
  return (std::hash<std::string_view>{}(bytes) & 15u) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RemoveStore();
  fuzz::WriteFile(StoreFile(), bytes);
  std::string error;
  {
    const hearth::PreferencesOpenOptions options{.refreshLastGoodCopy = RefreshesTheCopy(bytes)};
    std::unique_ptr<hearth::SqlitePreferences> store = hearth::SqlitePreferences::Open(StoreFile(), options, &error);
    if (store == nullptr) {
      fuzz::Require(!error.empty(), "a refused store says why");
      fuzz::Require(fuzz::ReadFile(StoreFile()) == bytes, "a refused store is left exactly as it was");
      RemoveStore();
      return 0;
    }
    fuzz::Require(error.empty(), "an opened store reports no error");
    const std::vector<std::string> keys = store->Keys();
    fuzz::Require(std::is_sorted(keys.begin(), keys.end()), "keys come in ascending byte order");
    fuzz::Require(std::adjacent_find(keys.begin(), keys.end()) == keys.end(), "each key is listed once");
    for (const std::string& key : keys) CheckReads(*store, key);

    // A write the store reports done reads back; a refused one says why and changes nothing.
    const std::string key = keys.empty() ? "fuzz" : keys.front();
    const std::optional<hearth::PreferenceValue> before = store->Find(key);
    if (store->SetString(key, "written")) {
      fuzz::Require(store->GetString(key) == "written", "a written value reads back");
    } else {
      fuzz::Require(!store->LastError().empty(), "a refused write says why");
      fuzz::Require(Same(store->Find(key), before), "a refused write changes nothing");
    }
    const std::optional<hearth::PreferenceValue> batchKeyBefore = store->Find("fuzz-batch");
    const std::optional<hearth::PreferenceValue> keyBefore = store->Find(key);
    hearth::PreferencesBatch batch = store->BeginBatch();
    batch.SetInt("fuzz-batch", 1);
    batch.DeleteKey(key);
    if (batch.Commit()) {
      fuzz::Require(store->GetInt("fuzz-batch") == 1 && !store->HasKey(key), "a committed batch is all there");
    } else {
      fuzz::Require(!store->LastError().empty(), "a refused batch says why");
      fuzz::Require(Same(store->Find("fuzz-batch"), batchKeyBefore) && Same(store->Find(key), keyBefore),
                    "a refused batch leaves none of its writes");
    }
  }
  RemoveStore();
  return 0;
}
