#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "hearth/log.h"
#include "hearth/preferences.h"

namespace hearth {

namespace {

// Marks the file as ours, so we never take over some other program's database.
constexpr int ApplicationId = 0x456d6277;  // "Embw"
constexpr int SchemaVersion = 1;

enum class Kind : int { Int = 1, Float = 2, Text = 3 };

// real_value has no declared type on purpose: a REAL column stores whole numbers
// as integers and so turns -0.0 into 0.
constexpr const char* CreateSchemaSql = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS preferences (
    key        TEXT PRIMARY KEY NOT NULL,
    kind       INTEGER NOT NULL,
    int_value  INTEGER,
    real_value,
    text_value TEXT
) WITHOUT ROWID;
PRAGMA application_id = 1164796535;
PRAGMA user_version = 1;
COMMIT;
)sql";
static_assert(ApplicationId == 1164796535 && SchemaVersion == 1, "keep CreateSchemaSql in step");

const char* TextOrEmpty(std::string_view text) {
  // An empty string_view may carry a null pointer, which SQLite would bind as NULL.
  return text.data() != nullptr ? text.data() : "";
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, TextOrEmpty(text), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// Columns 0..3 of a row: kind, int_value, real_value, text_value. A row that an
// older or foreign writer (or a damaged disk) left inconsistent reads as absent
// rather than as a made-up value.
std::optional<PreferenceValue> DecodeRow(sqlite3_stmt* statement) {
  const sqlite3_int64 kind = sqlite3_column_int64(statement, 0);
  if (kind == static_cast<int>(Kind::Int)) {
    if (sqlite3_column_type(statement, 1) != SQLITE_INTEGER) {
      return std::nullopt;
    }
    const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return std::optional<PreferenceValue>(std::in_place, static_cast<int>(value));
  }
  if (kind == static_cast<int>(Kind::Float)) {
    const int type = sqlite3_column_type(statement, 2);
    // SQLite stores NaN as NULL.
    if (type == SQLITE_NULL) {
      return std::optional<PreferenceValue>(std::in_place, std::numeric_limits<float>::quiet_NaN());
    }
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
      return std::nullopt;
    }
    const double value = sqlite3_column_double(statement, 2);
    // Only another writer could leave a finite value outside float range.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
      return std::nullopt;
    }
    return std::optional<PreferenceValue>(std::in_place, static_cast<float>(value));
  }
  if (kind == static_cast<int>(Kind::Text) && sqlite3_column_type(statement, 3) == SQLITE_TEXT) {
    return std::optional<PreferenceValue>(std::in_place, ColumnText(statement, 3));
  }
  return std::nullopt;
}

// Column 4 of a listing: a key another writer stored as a blob would be listed under a
// text that no lookup finds, so such a row reads as absent too.
bool HasTextKey(sqlite3_stmt* statement) { return sqlite3_column_type(statement, 4) == SQLITE_TEXT; }

// Runs a statement that returns one text row, e.g. a pragma.
bool QueryText(sqlite3* db, const char* sql, std::string* result) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    return false;
  }
  const bool gotRow = sqlite3_step(statement) == SQLITE_ROW;
  if (gotRow) {
    *result = ColumnText(statement, 0);
  }
  sqlite3_finalize(statement);
  return gotRow;
}

// What a check of the file found; an empty reason means nothing wrong.
struct Finding {
  OpenFailure failure = OpenFailure::None;
  std::string reason;
};

Finding Damaged(std::string reason) { return {OpenFailure::Damaged, std::move(reason)}; }
Finding Refused(std::string reason) { return {OpenFailure::Refused, std::move(reason)}; }

// A failed query on a file SQLite calls corrupt is damage; anything else (locks, access) is not.
Finding QueryFailed(sqlite3* db) {
  const int code = sqlite3_extended_errcode(db) & 0xff;
  const std::string message = sqlite3_errmsg(db);
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? Damaged(message) : Refused(message);
}

// SQLite reads a last page that was cut short as if padded with zeros, and both of its
// checks pass; yet a database file is always a whole number of pages.
Finding CheckShape(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size == 0) {
    return {};  // missing (SQLite says why) or a new store
  }
  std::array<unsigned char, 100> header{};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  // Another program's file is not ours to call damaged; a cut one of ours is.
  const auto read = static_cast<std::size_t>(in.gcount());
  if (std::memcmp(header.data(), "SQLite format 3", std::min<std::size_t>(read, 16)) != 0) {
    return Refused("not an SQLite database");
  }
  if (read < header.size()) {
    return Damaged("the file is " + std::to_string(size) + " bytes, too short for a database");
  }
  std::uintmax_t pageSize = static_cast<std::uintmax_t>(header[16]) << 8 | header[17];
  if (pageSize == 1) {
    pageSize = 65536;
  }
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
    return Damaged("the header names an impossible page size " + std::to_string(pageSize));
  }
  if (size % pageSize != 0) {
    return Damaged("the file is " + std::to_string(size) + " bytes, not a whole number of " +
                   std::to_string(pageSize) + "-byte pages: it was cut short");
  }
  return {};
}

// Checks the file before anything writes to it: a damaged or foreign file must
// stay exactly as the player had it. integrity_check, not quick_check: only the
// full check sees rows out of key order, which make reads answer with another key's value.
Finding CheckFile(sqlite3* db, bool readOnly, bool* isNew) {
  std::string answer;
  if (!QueryText(db, "PRAGMA integrity_check(1)", &answer)) {
    return QueryFailed(db);
  }
  if (answer != "ok") {
    return Damaged("damaged database (" + answer + ")");
  }
  if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
    return Refused("file is read-only");
  }

  std::string tableCount;
  std::string applicationId;
  std::string userVersion;
  if (!QueryText(db, "SELECT count(*) FROM sqlite_schema", &tableCount) ||
      !QueryText(db, "PRAGMA application_id", &applicationId) || !QueryText(db, "PRAGMA user_version", &userVersion)) {
    return QueryFailed(db);
  }
  *isNew = tableCount == "0";
  if (*isNew) {
    return readOnly ? Refused("the file holds no preferences yet") : Finding{};
  }
  if (applicationId != std::to_string(ApplicationId)) {
    return Refused("not an Emberwild preferences file");
  }
  if (userVersion != std::to_string(SchemaVersion)) {
    return Refused("preferences format " + userVersion + " is not known to this version of the game");
  }
  return {};
}

// integrity_check can pass a file whose keys no longer sort as their tree says, and then a
// lookup misses a key that a scan lists: every key must be found by its own name.
Finding CheckKeysFound(sqlite3* db) {
  std::string missing;
  if (!QueryText(db,
                 "SELECT count(*) FROM preferences AS listed WHERE NOT EXISTS "
                 "(SELECT 1 FROM preferences AS found WHERE found.key = listed.key)",
                 &missing)) {
    return QueryFailed(db);
  }
  if (missing != "0") {
    return Damaged("damaged database (" + missing + " stored keys cannot be found by their names)");
  }
  return {};
}

std::string WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  return path.string() + std::string(suffix);
}

// A file URI with every byte outside the unreserved set escaped, so '?', '#' and '%'
// in a folder name stay part of the path.
std::string FileUri(const std::filesystem::path& path, std::string_view parameters) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(path).string()) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += c;
    } else {
      constexpr const char* Hex = "0123456789ABCDEF";
      uri += '%';
      uri += Hex[u >> 4];
      uri += Hex[u & 0xf];
    }
  }
  return uri + "?" + std::string(parameters);
}

// A read-only connection to a WAL file creates its -wal and -shm when they are missing
// and leaves them behind. With no -wal there is no writer, so the file is read as immutable.
int OpenReadOnly(const std::filesystem::path& path, sqlite3** db) {
  std::error_code ec;
  const bool hasLog = std::filesystem::exists(WithSuffix(path, "-wal"), ec);
  const std::string uri = FileUri(path, hasLog ? "mode=ro" : "mode=ro&immutable=1");
  return sqlite3_open_v2(uri.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

// fsync of a file or a folder, so a rename or a copy is on disk before the next step.
bool SyncPath(const std::filesystem::path& path, bool folder) {
  const int fd = ::open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
  if (fd < 0) {
    return false;
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

// ---- Opening ----------------------------------------------------------------

void SqlitePreferences::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const std::filesystem::path& path, std::string* error,
                                                        CommitDurability durability) {
  return Open(path, PreferencesOpenOptions{.durability = durability}, error);
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const std::filesystem::path& path,
                                                        const PreferencesOpenOptions& options, std::string* error,
                                                        OpenFailure* failure) {
  std::string ignored;
  std::string& message = error != nullptr ? *error : ignored;
  OpenFailure ignoredFailure = OpenFailure::None;
  OpenFailure& why = failure != nullptr ? *failure : ignoredFailure;
  auto fail = [&message, &why, &path](Finding finding) {
    message = "cannot open preferences " + path.string() + ": " + finding.reason;
    why = finding.failure;
    return nullptr;
  };

  if (Finding shape = CheckShape(path); shape.failure != OpenFailure::None) {
    return fail(std::move(shape));
  }
  sqlite3* db = nullptr;
  const int rc = options.readOnly ? OpenReadOnly(path, &db)
                                  : sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The handle owns the connection from here on, even when opening failed.
  std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(db));
  if (rc != SQLITE_OK) {
    return fail(Refused(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  }
  sqlite3_extended_result_codes(db, 1);
  // Another process (the save inspector) may hold the lock for a moment.
  sqlite3_busy_timeout(db, 2000);

  bool isNew = false;
  if (Finding check = CheckFile(db, options.readOnly, &isNew); check.failure != OpenFailure::None) {
    return fail(std::move(check));
  }
  std::string reason;
  // A table of another shape is refused here, before the journal switch below writes to the file.
  if (!isNew && !store->Prepare(&reason)) {
    return fail(Refused(reason));
  }
  if (!isNew) {
    if (Finding keys = CheckKeysFound(db); keys.failure != OpenFailure::None) {
      return fail(std::move(keys));
    }
  }
  if (options.readOnly) {
    message.clear();
    why = OpenFailure::None;
    return store;
  }

  std::string journalMode;
  // FULL: a save the game has reported done is on disk, not only in the OS cache. NORMAL
  // keeps every commit whole after a crash too, but a power loss may take the last ones.
  const char* synchronous =
      options.durability == CommitDurability::Synced ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL";
  if (!QueryText(db, "PRAGMA journal_mode = WAL", &journalMode) ||
      sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(QueryFailed(db));
  }
  if (isNew && sqlite3_exec(db, CreateSchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Finding createError = QueryFailed(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return fail(std::move(createError));
  }
  if (isNew && !store->Prepare(&reason)) {
    return fail(Refused(reason));
  }
  // Without a fresh copy the game still plays; only a later restore would go further back.
  if (options.refreshLastGoodCopy && !store->WriteLastGoodCopy(path, &reason)) {
    Log::Warning("[Preferences] - cannot keep a last good copy: " + reason);
  }
  message.clear();
  why = OpenFailure::None;
  return store;
}

// The online backup reads through this connection, so the copy holds what the log holds
// too; it is written under a temporary name and renamed, so a kill never leaves half a copy.
bool SqlitePreferences::WriteLastGoodCopy(const std::filesystem::path& path, std::string* error) {
  const std::filesystem::path target = LastGoodCopyPath(path);
  const std::filesystem::path temp = WithSuffix(target, ".tmp");
  std::error_code ec;
  // Leftovers of a copy that was cut off: ours alone, never the player's save.
  std::filesystem::remove(temp, ec);
  std::filesystem::remove(WithSuffix(temp, "-journal"), ec);

  sqlite3* copy = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A torn temporary file is never used, so it needs no journal and no syncs of its own:
  // one sync of the whole file before the rename does.
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(copy, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_Db, "main");
    if (backup == nullptr) {
      rc = sqlite3_errcode(copy);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      const int finished = sqlite3_backup_finish(backup);
      rc = rc == SQLITE_DONE ? finished : rc;
    }
  }
  std::string reason = rc == SQLITE_OK ? "" : (copy != nullptr ? sqlite3_errmsg(copy) : sqlite3_errstr(rc));
  if (sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    reason = "the copy did not close";
  }
  if (rc == SQLITE_OK && !SyncPath(temp, false)) {
    rc = SQLITE_IOERR;
    reason = "cannot sync the copy";
  }
  if (rc == SQLITE_OK) {
    std::filesystem::rename(temp, target, ec);
    if (ec) {
      rc = SQLITE_ERROR;
      reason = "cannot rename " + temp.string() + ": " + ec.message();
    }
  }
  if (rc != SQLITE_OK) {
    std::filesystem::remove(temp, ec);
    *error = target.string() + ": " + reason;
    return false;
  }
  SyncPath(FolderOf(path), true);
  return true;
}

bool SqlitePreferences::Prepare(std::string* error) {
  const std::pair<Statement*, const char*> statements[] = {
      {&m_Select, "SELECT kind, int_value, real_value, text_value FROM preferences WHERE key = ?1"},
      {&m_Upsert,
       "INSERT OR REPLACE INTO preferences (key, kind, int_value, real_value, text_value) "
       "VALUES (?1, ?2, ?3, ?4, ?5)"},
      {&m_Delete, "DELETE FROM preferences WHERE key = ?1"},
      {&m_DeleteAll, "DELETE FROM preferences"},
      {&m_Keys, "SELECT kind, int_value, real_value, text_value, key FROM preferences ORDER BY key"},
      {&m_Begin, "BEGIN IMMEDIATE"},
      {&m_Commit, "COMMIT"},
      {&m_Rollback, "ROLLBACK"},
  };
  for (const auto& [target, sql] : statements) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      // A table of another shape: not ours, or damaged.
      *error = sqlite3_errmsg(m_Db);
      return false;
    }
    target->reset(statement);
  }
  return true;
}

SqlitePreferences::~SqlitePreferences() {
  // Statements must be finalized before the connection closes.
  m_Select.reset();
  m_Upsert.reset();
  m_Delete.reset();
  m_DeleteAll.reset();
  m_Keys.reset();
  m_Begin.reset();
  m_Commit.reset();
  m_Rollback.reset();
  sqlite3_close(m_Db);
}

// ---- Reading ----------------------------------------------------------------

std::optional<PreferenceValue> SqlitePreferences::Find(std::string_view key) const {
  sqlite3_stmt* statement = m_Select.get();
  std::optional<PreferenceValue> value;
  if (BindText(statement, 1, key) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
    value = DecodeRow(statement);
  }
  sqlite3_reset(statement);
  return value;
}

std::vector<std::string> SqlitePreferences::Keys() const {
  sqlite3_stmt* statement = m_Keys.get();
  std::vector<std::string> keys;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    if (HasTextKey(statement) && DecodeRow(statement)) {
      keys.push_back(ColumnText(statement, 4));
    }
  }
  sqlite3_reset(statement);
  return keys;
}

std::vector<std::pair<std::string, PreferenceValue>> SqlitePreferences::Entries() const {
  std::vector<std::pair<std::string, PreferenceValue>> entries;
  std::string error;
  if (!ReadEntries(entries, &error)) {
    Log::Warning("[Preferences] - " + error);
  }
  return entries;
}

bool SqlitePreferences::ReadEntries(std::vector<std::pair<std::string, PreferenceValue>>& entries,
                                    std::string* error) const {
  // One statement is one read transaction: a commit of another connection lands wholly
  // before or wholly after it, however long the listing takes.
  sqlite3_stmt* statement = m_Keys.get();
  entries.clear();
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::optional<PreferenceValue> value = HasTextKey(statement) ? DecodeRow(statement) : std::nullopt;
    if (value) {
      entries.emplace_back(ColumnText(statement, 4), std::move(*value));
    }
  }
  // A listing cut short (a lock held too long, a read error) is not the whole store.
  const bool whole = rc == SQLITE_DONE;
  if (!whole && error != nullptr) {
    *error = DbError("cannot list the preferences");
  }
  sqlite3_reset(statement);
  return whole;
}

// ---- Writing ----------------------------------------------------------------

std::string SqlitePreferences::DbError(std::string_view what) const {
  return std::string(what) + ": " + sqlite3_errmsg(m_Db);
}

bool SqlitePreferences::Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    m_LastError = DbError(sqlite3_sql(statement));
  }
  sqlite3_reset(statement);
  return rc == SQLITE_DONE;
}

bool SqlitePreferences::ApplyOne(const PreferenceChange& change) {
  switch (change.op) {
    case PreferenceChange::Op::DeleteAll:
      return Step(m_DeleteAll.get());
    case PreferenceChange::Op::DeleteKey: {
      sqlite3_stmt* statement = m_Delete.get();
      if (BindText(statement, 1, change.key) != SQLITE_OK) {
        m_LastError = DbError("bind");
        return false;
      }
      return Step(statement);
    }
    case PreferenceChange::Op::Set:
      break;
  }

  sqlite3_stmt* statement = m_Upsert.get();
  sqlite3_clear_bindings(statement);  // the columns of the other kinds stay NULL
  int rc = BindText(statement, 1, change.key);
  if (const int* i = std::get_if<int>(&change.value)) {
    rc = rc != SQLITE_OK ? rc : sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Int));
    rc = rc != SQLITE_OK ? rc : sqlite3_bind_int(statement, 3, *i);
  } else if (const float* f = std::get_if<float>(&change.value)) {
    // A float widens to double exactly, so it reads back bit for bit (NaN aside).
    rc = rc != SQLITE_OK ? rc : sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Float));
    rc = rc != SQLITE_OK ? rc : sqlite3_bind_double(statement, 4, static_cast<double>(*f));
  } else {
    rc = rc != SQLITE_OK ? rc : sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Text));
    rc = rc != SQLITE_OK ? rc : BindText(statement, 5, std::get<std::string>(change.value));
  }
  if (rc != SQLITE_OK) {
    m_LastError = DbError("bind");
    return false;
  }
  return Step(statement);
}

bool SqlitePreferences::Apply(std::span<const PreferenceChange> changes) {
  m_LastError.clear();
  if (!Step(m_Begin.get())) {
    return false;
  }
  for (const PreferenceChange& change : changes) {
    if (!ApplyOne(change)) {
      Rollback();
      return false;
    }
  }
  if (!Step(m_Commit.get())) {
    Rollback();
    return false;
  }
  return true;
}

void SqlitePreferences::Rollback() {
  // A failed COMMIT can leave the transaction open, or SQLite may have closed it
  // already; either way the next save must start clean and the first error stays.
  if (sqlite3_get_autocommit(m_Db) != 0) {
    return;
  }
  const std::string firstError = m_LastError;
  Step(m_Rollback.get());
  m_LastError = firstError;
}

// ---- The last good copy -------------------------------------------------------

std::filesystem::path LastGoodCopyPath(const std::filesystem::path& store) { return WithSuffix(store, ".last-good"); }

namespace {

// SQLite's own companions of a database file, which belong with it wherever it goes.
constexpr std::string_view CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string FreeAsideName(const std::filesystem::path& store, std::string_view stamp) {
  const std::string base = WithSuffix(store, ".damaged-" + std::string(stamp));
  std::error_code ec;
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (!std::filesystem::exists(name, ec) && !std::filesystem::exists(name + "-wal", ec)) {
      return name;
    }
  }
}

std::string FileName(const std::filesystem::path& path) { return path.filename().string(); }

}  // namespace

RestoreReport RestoreLastGoodCopy(const std::filesystem::path& store, std::string_view stamp) {
  RestoreReport report;
  const std::filesystem::path lastGood = LastGoodCopyPath(store);
  std::error_code ec;
  std::string error;
  if (!std::filesystem::is_regular_file(lastGood, ec)) {
    report.error = "there is no last good copy " + lastGood.string();
    return report;
  }
  if (std::filesystem::exists(store, ec) &&
      SqlitePreferences::Open(store, PreferencesOpenOptions{.readOnly = true}, &error) != nullptr) {
    report.error = store.string() + " is not damaged; nothing was changed";
    return report;
  }
  if (!SqlitePreferences::Open(lastGood, PreferencesOpenOptions{.readOnly = true}, &error)) {
    report.error = "the last good copy is not whole either (" + error + "); nothing was changed";
    return report;
  }

  const std::filesystem::path staged = WithSuffix(store, ".restoring");
  std::filesystem::copy_file(lastGood, staged, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec || !SyncPath(staged, false)) {
    report.error = "cannot copy " + lastGood.string() + " to " + staged.string() + ": " + ec.message();
    std::filesystem::remove(staged, ec);
    return report;
  }

  const std::string aside = FreeAsideName(store, stamp);
  // The damaged file's log goes with it: left beside the restored copy, SQLite would
  // replay it onto that copy.
  for (const std::string_view suffix : CompanionSuffixes) {
    const std::string companion = WithSuffix(store, suffix);
    if (!std::filesystem::exists(companion, ec)) {
      continue;
    }
    std::filesystem::rename(companion, aside + std::string(suffix), ec);
    if (ec) {
      report.error = "cannot move " + companion + " aside: " + ec.message();
      return report;
    }
    report.steps.push_back("moved " + FileName(companion) + " to " + FileName(aside + std::string(suffix)));
  }
  if (std::filesystem::exists(store, ec)) {
    // A second name first, then the copy renamed over the first: the store's name never
    // stands empty, so a kill here cannot start a new game over the last good copy.
    std::filesystem::create_hard_link(store, aside, ec);
    if (ec) {
      std::filesystem::rename(store, aside, ec);
    }
    if (ec) {
      report.error = "cannot move " + store.string() + " aside: " + ec.message();
      return report;
    }
    report.steps.push_back("moved " + FileName(store) + " to " + FileName(aside));
  }
  std::filesystem::rename(staged, store, ec);
  if (ec) {
    report.error = "cannot put " + staged.string() + " in place: " + ec.message();
    return report;
  }
  SyncPath(FolderOf(store), true);
  report.steps.push_back("copied " + FileName(lastGood) + " to " + FileName(store));
  report.restored = true;
  return report;
}

}  // namespace hearth
