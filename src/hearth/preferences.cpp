/*
 * Turns typed reads and writes of settings into two operations that a store supplies, Find and
 * Apply, and implements both over a map in memory. A single write builds one PreferenceChange and
 * hands it to Apply at once as a span of one; a batch queues its changes until Commit hands over
 * the whole list. Both routes leave the outcome in the store's m_LastError. The last part works
 * out the data directory from the environment and can create it.
 */
#include "hearth/preferences.h"

#include <cstdlib>
#include <system_error>
#include <utility>

namespace hearth {

// ---- Batch ----------------------------------------------------------------

PreferencesBatch::PreferencesBatch(PreferencesBatch&& other) noexcept
    : m_Store(std::exchange(other.m_Store, nullptr)), m_Changes(std::move(other.m_Changes)) {}

PreferencesBatch& PreferencesBatch::operator=(PreferencesBatch&& other) noexcept {
  // A self-move would move m_Changes onto itself, which leaves a vector in an unspecified state
  // and could lose the queued writes.
  if (this == &other) {
    return *this;
  }
  // The source loses its store, so a later Commit on it returns false. Writes still queued in this
  // batch are replaced without being applied.
  m_Store = std::exchange(other.m_Store, nullptr);
  m_Changes = std::move(other.m_Changes);
  return *this;
}

PreferencesBatch::~PreferencesBatch() = default;

void PreferencesBatch::SetInt(std::string_view key, int value) {
  m_Changes.push_back({PreferenceChange::Op::Set, std::string(key), value});
}

void PreferencesBatch::SetFloat(std::string_view key, float value) {
  m_Changes.push_back({PreferenceChange::Op::Set, std::string(key), value});
}

void PreferencesBatch::SetString(std::string_view key, std::string_view value) {
  m_Changes.push_back({PreferenceChange::Op::Set, std::string(key), std::string(value)});
}

void PreferencesBatch::DeleteKey(std::string_view key) {
  m_Changes.push_back({PreferenceChange::Op::DeleteKey, std::string(key), 0});
}

void PreferencesBatch::DeleteAll() {
  // Nothing queued before a DeleteAll can survive it, so don't carry it to the store.
  m_Changes.clear();
  // Set a, Set b, DeleteAll, Set c leaves two changes in the queue: DeleteAll, then Set c.
  m_Changes.push_back({PreferenceChange::Op::DeleteAll, std::string(), 0});
}

bool PreferencesBatch::Commit() {
  // A batch is made from a reference to its store, so the pointer is null only after a move.
  if (m_Store == nullptr) {
    return false;
  }
  if (m_Changes.empty()) {
    // Apply is not called for an empty batch, so the error of an earlier failure has to be cleared
    // here for LastError to read empty after this success.
    m_Store->m_LastError.clear();
    return true;
  }
  const bool applied = m_Store->Apply(m_Changes);
  // The queue is emptied after a failure too, so a caller that wants to retry must queue the
  // writes again.
  m_Changes.clear();
  return applied;
}

// ---- Store ------------------------------------------------------------------

namespace {

// The type of the default picks the kind to read, and nothing is converted: a key holding the
// integer 3, read with the default 0.5f, gives 0.5f.
template <typename T>
T ValueOr(const std::optional<PreferenceValue>& found, T defaultValue) {
  if (found) {
    if (const T* value = std::get_if<T>(&*found)) {
      return *value;
    }
  }
  return defaultValue;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) const { return ValueOr(Find(key), defaultValue); }

float Preferences::GetFloat(std::string_view key, float defaultValue) const { return ValueOr(Find(key), defaultValue); }

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  // The default becomes a std::string first because T must be one of the variant's kinds, and
  // string_view is not.
  return ValueOr(Find(key), std::string(defaultValue));
}

bool Preferences::HasKey(std::string_view key) const { return Find(key).has_value(); }

std::vector<std::pair<std::string, PreferenceValue>> Preferences::Entries() const {
  std::vector<std::pair<std::string, PreferenceValue>> entries;
  for (std::string& key : Keys()) {
    // A key that Find no longer has is left out. The lookup comes before the key is moved from.
    if (std::optional<PreferenceValue> value = Find(key)) entries.emplace_back(std::move(key), std::move(*value));
  }
  return entries;
}

bool Preferences::SetInt(std::string_view key, int value) {
  const PreferenceChange change{PreferenceChange::Op::Set, std::string(key), value};
  return Apply({&change, 1});
}

bool Preferences::SetFloat(std::string_view key, float value) {
  const PreferenceChange change{PreferenceChange::Op::Set, std::string(key), value};
  return Apply({&change, 1});
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
  const PreferenceChange change{PreferenceChange::Op::Set, std::string(key), std::string(value)};
  return Apply({&change, 1});
}

bool Preferences::DeleteKey(std::string_view key) {
  const PreferenceChange change{PreferenceChange::Op::DeleteKey, std::string(key), 0};
  return Apply({&change, 1});
}

bool Preferences::DeleteAll() {
  const PreferenceChange change{PreferenceChange::Op::DeleteAll, std::string(), 0};
  return Apply({&change, 1});
}

// ---- Memory store -------------------------------------------------------------

std::optional<PreferenceValue> MemoryPreferences::Find(std::string_view key) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  const auto it = m_Values.find(key);
  if (it == m_Values.end()) {
    return std::nullopt;
  }
  return it->second;
}

std::vector<std::string> MemoryPreferences::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(m_Values.size());
  // The map iterates in ascending byte order, which is the order Keys promises, so no sort is
  // needed.
  for (const auto& [key, value] : m_Values) {
    keys.push_back(key);
  }
  return keys;
}

bool MemoryPreferences::Apply(std::span<const PreferenceChange> changes) {
  for (const PreferenceChange& change : changes) {
    switch (change.op) {
      case PreferenceChange::Op::Set:
        m_Values.insert_or_assign(change.key, change.value);
        break;
      case PreferenceChange::Op::DeleteKey:
        // An absent key is passed over, so deleting it counts as success.
        if (const auto it = m_Values.find(change.key); it != m_Values.end()) {
          m_Values.erase(it);
        }
        break;
      case PreferenceChange::Op::DeleteAll:
        m_Values.clear();
        break;
    }
  }
  m_LastError.clear();
  return true;
}

// ---- Data directory -----------------------------------------------------------

namespace {

// Reports and returns in one statement. The empty path is the failure signal that DefaultDataDir
// tests for; a null `error` drops the message.
std::filesystem::path FailWith(std::string* error, std::string message) {
  if (error != nullptr) {
    *error = std::move(message);
  }
  return std::filesystem::path();
}

}  // namespace

std::filesystem::path DefaultDataDirPath(std::string* error) {
  std::filesystem::path base;
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    // HOME must be absolute too. With XDG_DATA_HOME "data" and HOME "/home/player", the result is
    // /home/player/.local/share/emberwild.
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return FailWith(error, "neither XDG_DATA_HOME nor HOME is set to an absolute path");
  }
  return base / "emberwild";
}

std::filesystem::path DefaultDataDir(std::string* error) {
  const std::filesystem::path dir = DefaultDataDirPath(error);
  // DefaultDataDirPath has already filled in `error`.
  if (dir.empty()) {
    return dir;
  }
  std::error_code ec;
  // Missing parents are made as well, and a directory that already exists is no error.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    return FailWith(error, "cannot create " + dir.string() + ": " + ec.message());
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    return FailWith(error, dir.string() + " exists and is not a directory");
  }
  return dir;
}

}  // namespace hearth
