#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <utility>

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

// Checks the file before anything writes to it: a damaged or foreign file must
// stay exactly as the player had it.
bool CheckFile(sqlite3* db, bool* isNew, std::string* error) {
  std::string answer;
  if (!QueryText(db, "PRAGMA quick_check", &answer)) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  if (answer != "ok") {
    *error = "damaged database (" + answer + ")";
    return false;
  }
  if (sqlite3_db_readonly(db, "main") == 1) {
    *error = "file is read-only";
    return false;
  }

  std::string tableCount;
  std::string applicationId;
  std::string userVersion;
  if (!QueryText(db, "SELECT count(*) FROM sqlite_schema", &tableCount) ||
      !QueryText(db, "PRAGMA application_id", &applicationId) || !QueryText(db, "PRAGMA user_version", &userVersion)) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  *isNew = tableCount == "0";
  if (*isNew) {
    return true;
  }
  if (applicationId != std::to_string(ApplicationId)) {
    *error = "not an Emberwild preferences file";
    return false;
  }
  if (userVersion != std::to_string(SchemaVersion)) {
    *error = "preferences format " + userVersion + " is not known to this version of the game";
    return false;
  }
  return true;
}

}  // namespace

// ---- Opening ----------------------------------------------------------------

void SqlitePreferences::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const std::filesystem::path& path, std::string* error,
                                                        CommitDurability durability) {
  std::string ignored;
  std::string& message = error != nullptr ? *error : ignored;
  auto fail = [&message, &path](std::string reason) {
    message = "cannot open preferences " + path.string() + ": " + reason;
    return nullptr;
  };

  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The handle owns the connection from here on, even when opening failed.
  std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(db));
  if (rc != SQLITE_OK) {
    return fail(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  }
  sqlite3_extended_result_codes(db, 1);
  // Another process (the save inspector) may hold the lock for a moment.
  sqlite3_busy_timeout(db, 2000);

  bool isNew = false;
  std::string reason;
  if (!CheckFile(db, &isNew, &reason)) {
    return fail(reason);
  }

  std::string journalMode;
  // FULL: a save the game has reported done is on disk, not only in the OS cache. NORMAL
  // keeps every commit whole after a crash too, but a power loss may take the last ones.
  const char* synchronous =
      durability == CommitDurability::Synced ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL";
  if (!QueryText(db, "PRAGMA journal_mode = WAL", &journalMode) ||
      sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(sqlite3_errmsg(db));
  }
  if (isNew && sqlite3_exec(db, CreateSchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string createError = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return fail(createError);
  }
  if (!store->Prepare(&reason)) {
    return fail(reason);
  }
  message.clear();
  return store;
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
    if (DecodeRow(statement)) {
      keys.push_back(ColumnText(statement, 4));
    }
  }
  sqlite3_reset(statement);
  return keys;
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

}  // namespace hearth
