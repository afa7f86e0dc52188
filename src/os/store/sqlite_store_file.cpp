/*
 * Opens a SQLite preference file, decides whether its contents can be believed, and supplies the
 * SQL and call wrappers for writing it. While a file is read, a transient result code yields Busy,
 * another failure or a broken rule yields Unusable, and an empty database yields Blank. Rows are
 * handed over only once the last of them has passed its checks. No state is kept between calls, so
 * the caller owns the connection.
 */
#include "os/store/sqlite_store_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace peekshot::os::store_file {

namespace fs = std::filesystem;

using engine::PreferenceStore;

static_assert(sizeof(int) == 4, "preference integers are 32-bit");

const std::string kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " ivalue INTEGER, svalue TEXT);"
    "PRAGMA user_version = " +
    std::to_string(kSchemaVersion) + ";COMMIT;";
// Both value columns are overwritten on a conflict, so a key that changes from integer to string
// keeps no old ivalue when ?3 is left unbound, since an unbound parameter is NULL.
const char* const kUpsert =
    "INSERT INTO preferences (key, kind, ivalue, svalue) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue,"
    " svalue = excluded.svalue";
const char* const kRemove = "DELETE FROM preferences WHERE key = ?1";
const char* const kClear = "DELETE FROM preferences";

std::string inQuotes(const std::string& text) {
  return "\"" + text + "\"";
}

bool isTransient(int code) {
  // The low byte is the primary code, and openConnection turns extended codes on:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

int exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void rollbackIfOpen(sqlite3* db) {
  if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
}

Statement prepare(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* statement = nullptr;
  // On failure the pointer stays null, and unique_ptr does not call its deleter for null, so
  // callers test rc and not the result.
  rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  return Statement(statement);
}

int run(sqlite3_stmt* statement) {
  // The code is kept before the reset, and clearing the bindings stops a value from carrying over
  // into the next use. A statement that yields a row returns SQLITE_ROW, not SQLITE_OK.
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* statement, int column) {
  // The text is fetched before its length because the fetch may convert the value, and the count
  // then matches the converted form. Using the count keeps zero bytes inside the text; NULL
  // becomes an empty string.
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

uintmax_t sizeOrZero(const std::string& path) {
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

bool hasDatabaseHeader(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminator: 16 bytes
  constexpr size_t kHeaderSize = 100;
  if (sizeOrZero(path) < kHeaderSize) return false;
  char start[sizeof kMagic] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // unreadable: SQLite's own open reports it better
  return in.read(start, sizeof start) && std::memcmp(start, kMagic, sizeof kMagic) == 0;
}

int openConnection(const std::string& path, sqlite3*& handle, bool readOnly) {
  int mode = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  // NOMUTEX leaves out SQLite's own locking, so two threads must not use one connection at once. A
  // failed open can still set the handle, which openError reads for its message and the caller has
  // to close.
  int rc = sqlite3_open_v2(path.c_str(), &handle,
                           mode | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_busy_timeout(handle, kOpenBusyTimeoutMs);
  // The file is outside input: no functions run from its schema, no writes to its schema table.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  return SQLITE_OK;
}

std::string openError(sqlite3* handle, int rc) {
  return handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
}

namespace {

ReadOutcome failedRead(sqlite3* db, int rc) {
  return {isTransient(rc) ? ReadOutcome::Busy : ReadOutcome::Unusable, sqlite3_errmsg(db), {}};
}

}  // namespace

ReadOutcome unusable(std::string reason) {
  return {ReadOutcome::Unusable, std::move(reason), {}};
}

ReadOutcome readStore(sqlite3* db) {
  // A plain BEGIN takes no lock; the first read does, and later reads then see the same state of
  // the file even if another process writes meanwhile.
  int rc = exec(db, "BEGIN");
  if (rc != SQLITE_OK) return failedRead(db, rc);
  // Declared before the statements, so it is destroyed after them: they are finalized first, then
  // the read transaction ends, whichever return is taken.
  struct EndRead {
    sqlite3* db;
    ~EndRead() { rollbackIfOpen(db); }
  } endRead{db};

  // Damage in pages the table does not reach would otherwise surface later, at a save. The
  // full check, not quick_check: a key index out of step with the table reads fine, yet
  // makes every save of that key add a second row that the next read never sees.
  Statement check = prepare(db, "PRAGMA integrity_check(1)", rc);
  if (rc != SQLITE_OK) return failedRead(db, rc);
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return failedRead(db, rc);
  std::string verdict = columnText(check.get(), 0);
  if (verdict != "ok") return unusable("damaged: " + verdict);

  Statement version = prepare(db, "PRAGMA user_version", rc);
  if (rc != SQLITE_OK) return failedRead(db, rc);
  rc = sqlite3_step(version.get());
  if (rc != SQLITE_ROW) return failedRead(db, rc);
  int64_t schemaVersion = sqlite3_column_int64(version.get(), 0);

  // Only our table and its key index may exist: a view or trigger under our name would run
  // someone else's SQL at every read or save.
  Statement objects = prepare(db, "SELECT type, name FROM sqlite_master", rc);
  if (rc != SQLITE_OK) return failedRead(db, rc);
  bool hasTable = false;
  bool empty = true;
  std::string foreign;
  while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
    empty = false;
    std::string type = columnText(objects.get(), 0);
    std::string name = columnText(objects.get(), 1);
    if (type == "table" && name == "preferences") {
      hasTable = true;
    } else if (!(type == "index" && name.starts_with("sqlite_autoindex_preferences_")) &&
               foreign.empty()) {
      foreign = type + " " + inQuotes(name);
    }
  }
  if (rc != SQLITE_DONE) return failedRead(db, rc);
  // Blank needs both signs. A database with version 0 and some table is refused by the version
  // test below, and one with the right version but no objects by the table test.
  if (schemaVersion == 0 && empty) return {ReadOutcome::Blank, "", {}};
  if (schemaVersion != kSchemaVersion)
    return unusable("schema version " + std::to_string(schemaVersion) + ", expected " +
                    std::to_string(kSchemaVersion));
  if (!hasTable) return unusable("no preferences table");
  if (!foreign.empty()) return unusable("unexpected " + foreign);

  Statement columns = prepare(db, "PRAGMA table_info(preferences)", rc);
  if (rc != SQLITE_OK) return failedRead(db, rc);
  std::string columnList;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW)
    columnList += (columnList.empty() ? "" : ",") + columnText(columns.get(), 1);
  if (rc != SQLITE_DONE) return failedRead(db, rc);
  if (columnList != "key,kind,ivalue,svalue")
    return unusable("unexpected columns (" + columnList + ") in the preferences table");

  Statement select = prepare(db, "SELECT key, kind, ivalue, svalue FROM preferences", rc);
  if (rc != SQLITE_OK) return failedRead(db, rc);
  ReadOutcome out;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = select.get();
    // A TEXT column turns numbers into text but stores a blob as it is, so the declared type does
    // not rule this out.
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return unusable("a key that is not text");
    std::string key = columnText(row, 0);
    int64_t kind = sqlite3_column_int64(row, 1);
    // The range is tested at 64 bits before the cast: 2147483648 is refused, where a cast would
    // give -2147483648.
    bool intOk = kind == kKindInt && sqlite3_column_type(row, 2) == SQLITE_INTEGER &&
                 sqlite3_column_int64(row, 2) >= INT32_MIN &&
                 sqlite3_column_int64(row, 2) <= INT32_MAX;
    bool stringOk = kind == kKindString && sqlite3_column_type(row, 3) == SQLITE_TEXT;
    // A kind stored as text such as 'abc' reads as 0, which equals kKindInt, so the column's type
    // is tested as well as its number.
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER || !(intOk || stringOk))
      return unusable("bad value under the key " + inQuotes(key));
    if (intOk) {
      out.rows.push_back({std::move(key), static_cast<int>(sqlite3_column_int64(row, 2))});
    } else {
      out.rows.push_back({std::move(key), columnText(row, 3)});
    }
  }
  // A failure partway drops the rows gathered so far, so a partial read is not taken for the whole
  // store.
  if (rc != SQLITE_DONE) return failedRead(db, rc);
  return out;
}

}  // namespace peekshot::os::store_file
