#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hearth {

/// A stored value: one key holds exactly one of these kinds.
using PreferenceValue = std::variant<int, float, std::string>;

/// One pending write of a batch, applied in the order it was made.
struct PreferenceChange {
  /// The kinds of change.
  enum class Op { Set, DeleteKey, DeleteAll };

  /// What the change does to the store.
  Op op = Op::Set;
  /// The key it touches (unused by DeleteAll).
  std::string key;
  /// The new value (Set only).
  PreferenceValue value;
};

class Preferences;

/// Collects writes and applies them all at once, or not at all.
///
/// Destroying a batch without Commit discards its writes. Reads through the
/// store see the committed state only, never a batch's pending writes. A batch
/// must not outlive the store that began it.
class PreferencesBatch {
 public:
  PreferencesBatch(PreferencesBatch&& other) noexcept;
  PreferencesBatch& operator=(PreferencesBatch&& other) noexcept;
  PreferencesBatch(const PreferencesBatch&) = delete;
  PreferencesBatch& operator=(const PreferencesBatch&) = delete;
  ~PreferencesBatch();

  /// Queues `key` = `value` as an integer.
  void SetInt(std::string_view key, int value);
  /// Queues `key` = `value` as a float.
  void SetFloat(std::string_view key, float value);
  /// Queues `key` = `value` as text.
  void SetString(std::string_view key, std::string_view value);
  /// Queues the removal of `key`.
  void DeleteKey(std::string_view key);
  /// Queues the removal of every key, including those set earlier in this batch.
  void DeleteAll();

  /// Applies the queued writes in one transaction and empties the batch, so it
  /// can collect the next save. False (store unchanged) when the store fails;
  /// the store's LastError() says why.
  bool Commit();
  /// Number of writes waiting for Commit.
  std::size_t PendingCount() const { return m_Changes.size(); }
  /// Keeps the first `count` writes and drops the later ones, so one part of a larger save
  /// that fails takes back only its own writes (`count` from PendingCount before the part).
  void Truncate(std::size_t count) {
    if (count < m_Changes.size()) m_Changes.resize(count);
  }

 private:
  friend class Preferences;
  explicit PreferencesBatch(Preferences& store) : m_Store(&store) {}

  Preferences* m_Store = nullptr;
  std::vector<PreferenceChange> m_Changes;
};

/// Key-value store for settings and saves: integers, floats and text.
///
/// Absent keys read as the given default (0, 0.0f, ""). Setting a key of
/// another kind replaces its value and kind; reading a key through a getter of
/// another kind gives the default. Each Set/Delete outside a batch is its own
/// transaction. Not thread-safe: use it from the game thread.
class Preferences {
 public:
  virtual ~Preferences() = default;

  /// The integer under `key`, or `defaultValue` when absent or of another kind.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The float under `key`, exactly as set, or `defaultValue` when absent or of another kind.
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// The text under `key`, or `defaultValue` when absent or of another kind.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  /// True when `key` holds a value of any kind.
  bool HasKey(std::string_view key) const;
  /// The value under `key` whatever its kind; empty when absent.
  virtual std::optional<PreferenceValue> Find(std::string_view key) const = 0;
  /// Every key present, in ascending byte order.
  virtual std::vector<std::string> Keys() const = 0;
  /// Every key with its value, in ascending key order. The file store reads them at one
  /// moment, so another process's commit is seen whole or not at all; the default reads
  /// key by key, which is the same for a store only this thread writes.
  virtual std::vector<std::pair<std::string, PreferenceValue>> Entries() const;

  /// Stores an integer under `key`. False when the store failed (see LastError).
  bool SetInt(std::string_view key, int value);
  /// Stores a float under `key`. False when the store failed (see LastError).
  bool SetFloat(std::string_view key, float value);
  /// Stores text under `key`. False when the store failed (see LastError).
  bool SetString(std::string_view key, std::string_view value);
  /// Removes `key`; removing an absent key succeeds.
  bool DeleteKey(std::string_view key);
  /// Removes every key.
  bool DeleteAll();

  /// Starts collecting writes to apply atomically with PreferencesBatch::Commit.
  PreferencesBatch BeginBatch() { return PreferencesBatch(*this); }

  /// Why the last failed write or open failed; empty after a success.
  const std::string& LastError() const { return m_LastError; }

 protected:
  friend class PreferencesBatch;
  /// Applies `changes` in order, all or none. On failure sets m_LastError.
  virtual bool Apply(std::span<const PreferenceChange> changes) = 0;

  std::string m_LastError;
};

/// A store that lives in memory only: for tests and tools.
class MemoryPreferences final : public Preferences {
 public:
  std::optional<PreferenceValue> Find(std::string_view key) const override;
  std::vector<std::string> Keys() const override;

 protected:
  bool Apply(std::span<const PreferenceChange> changes) override;

 private:
  std::map<std::string, PreferenceValue, std::less<>> m_Values;
};

/// How far a commit of the file store goes before it returns.
enum class CommitDurability {
  Synced,  ///< on disk: survives a power loss (the game's choice)
  Logged,  ///< in the log, synced at checkpoints: survives a crash of the game, not a power loss
};

/// Why a file store did not open.
enum class OpenFailure {
  None,     ///< it opened
  Damaged,  ///< the file is a damaged store: keep it and offer its last good copy
  Refused,  ///< anything else: no access, another program's file, a newer format
};

/// How a file store is opened.
struct PreferencesOpenOptions {
  /// How far each commit goes before it returns.
  CommitDurability durability = CommitDurability::Synced;
  /// Reads only: creates, writes and copies nothing (the save inspector).
  bool readOnly = false;
  /// A writable open refreshes the last good copy; off only where a copy per open would
  /// cost more than it tells (the store's fuzz target copies one open in sixteen).
  bool refreshLastGoodCopy = true;
};

/// The game's store: one SQLite file, WAL journal, every commit synced to disk.
class SqlitePreferences final : public Preferences {
 public:
  /// Opens or creates the store at `path`. Returns null and sets `error` when
  /// the file cannot be opened, is not a preferences database or is damaged;
  /// the file itself is never changed or removed in that case.
  static std::unique_ptr<SqlitePreferences> Open(const std::filesystem::path& path, std::string* error,
                                                 CommitDurability durability = CommitDurability::Synced);
  /// Opens the store at `path` as `options` say; `failure` (when given) tells a damaged
  /// file from other refusals. A writable open that finds the file whole (SQLite's
  /// integrity check, whole pages) refreshes the copy at LastGoodCopyPath(path).
  static std::unique_ptr<SqlitePreferences> Open(const std::filesystem::path& path,
                                                 const PreferencesOpenOptions& options, std::string* error,
                                                 OpenFailure* failure = nullptr);

  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  std::optional<PreferenceValue> Find(std::string_view key) const override;
  std::vector<std::string> Keys() const override;
  std::vector<std::pair<std::string, PreferenceValue>> Entries() const override;
  /// Every key with its value, as Entries; false, with `error` saying why, when the listing
  /// stopped before its end (what was read so far is in `entries`).
  bool ReadEntries(std::vector<std::pair<std::string, PreferenceValue>>& entries, std::string* error) const;

 protected:
  bool Apply(std::span<const PreferenceChange> changes) override;

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

  explicit SqlitePreferences(sqlite3* db) : m_Db(db) {}
  bool Prepare(std::string* error);
  bool WriteLastGoodCopy(const std::filesystem::path& path, std::string* error);
  bool ApplyOne(const PreferenceChange& change);
  bool Step(sqlite3_stmt* statement);
  void Rollback();
  std::string DbError(std::string_view what) const;

  sqlite3* m_Db = nullptr;
  Statement m_Select;
  Statement m_Upsert;
  Statement m_Delete;
  Statement m_DeleteAll;
  Statement m_Keys;
  Statement m_Begin;
  Statement m_Commit;
  Statement m_Rollback;
};

/// File name of the store inside the data directory.
inline constexpr std::string_view PreferencesFileName = "prefs.sqlite3";

/// Where the last good copy of the store at `store` is kept: a sibling file.
std::filesystem::path LastGoodCopyPath(const std::filesystem::path& store);

/// What RestoreLastGoodCopy did, one line per step, for the player to read.
struct RestoreReport {
  bool restored = false;            ///< the last good copy is in place
  std::string error;                ///< why nothing was restored
  std::vector<std::string> steps;   ///< e.g. "moved prefs.sqlite3 to prefs.sqlite3.damaged-..."
};

/// Puts the last good copy in place of the store at `store` when that store is damaged
/// or unreadable: the store and its log files are moved aside to names dated `stamp`
/// (e.g. "20261225-221900"), never deleted. Refuses a store that opens cleanly and a
/// last good copy that is itself not whole.
RestoreReport RestoreLastGoodCopy(const std::filesystem::path& store, std::string_view stamp);

/// `$XDG_DATA_HOME/emberwild`, else `$HOME/.local/share/emberwild`: the path only,
/// nothing is created. Empty path and `error` set when neither is usable.
std::filesystem::path DefaultDataDirPath(std::string* error = nullptr);

/// DefaultDataDirPath(), created if missing. Empty path and `error` set when
/// neither is usable or creation fails.
std::filesystem::path DefaultDataDir(std::string* error = nullptr);

}  // namespace hearth
