#include "os/store/sqlite_preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "os/files/safe_write.h"
#include "os/store/sqlite_store_file.h"

namespace peekshot::os {

using namespace engine;

namespace {

namespace fs = std::filesystem;

using namespace store_file;

// Rides out the command-line tool's short transactions without stalling a frame noticeably
// when something holds the file for longer; such a save fails and the next one retries.
constexpr int kBusyTimeoutMs = 250;
constexpr const char* kLogPrefix = "preferences: ";

// What a failed write means for the player, in plain words.
std::string plainWords(int rc, int systemErrno) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "the data folder is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program is using the saved data";
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      if (systemErrno == ENOSPC || systemErrno == EFBIG) return "the disk is full";
      if (systemErrno == EROFS || systemErrno == EACCES || systemErrno == EPERM)
        return "the data folder is read-only";
      return (rc & 0xff) == SQLITE_CANTOPEN ? "the saved data cannot be opened"
                                            : "the disk reported an error";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return "the saved data is damaged";
    default:
      return "the saved data cannot be written";
  }
}

std::string changes(size_t count) {
  return std::to_string(count) + (count == 1 ? " change" : " changes");
}

}  // namespace

struct SqlitePreferenceStore::Database {
  sqlite3* handle = nullptr;
  Statement upsert;
  Statement remove;
  Statement clear;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    upsert.reset();
    remove.reset();
    clear.reset();
    sqlite3_close(handle);
  }
};

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::string& path,
                                                                   Log& log) {
  auto store = std::make_unique<SqlitePreferenceStore>(Passkey{}, path, log);
  // Whatever a file holds must be read before the game may take the store for a first run.
  bool hadData = sizeOrZero(path) > 0 || sizeOrZero(path + "-wal") > 0;
  std::string problem;
  if (store->attach(problem, kOpenBusyTimeoutMs)) return store;
  if (hadData) {
    store->m_memoryOnly = true;
    log.notice(kLogPrefix + problem +
               "; running on preferences in memory that are never written to that file, which "
               "keeps what it holds");
  } else {
    log.notice(kLogPrefix + problem +
               "; keeping preferences in memory until a save reaches the file");
  }
  return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(Passkey, std::string path, Log& log)
    : m_path(std::move(path)), m_log(log) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  if (hasStagedChanges() && !m_memoryOnly)
    m_log.line(kLogPrefix + std::string("closed ") + inQuotes(m_path) + " with " +
               changes(stagedCount()) + " not saved");
}

bool SqlitePreferenceStore::hasKey(const std::string& key) const {
  return m_values.count(key) != 0;
}

int SqlitePreferenceStore::getInt(const std::string& key, int defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
  return std::get<int>(it->second);
}

void SqlitePreferenceStore::setInt(const std::string& key, int value) {
  stage(key, value);
}

std::string SqlitePreferenceStore::getString(const std::string& key,
                                             const std::string& defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end() || !std::holds_alternative<std::string>(it->second)) return defaultValue;
  return std::get<std::string>(it->second);
}

size_t SqlitePreferenceStore::stringSize(const std::string& key) const {
  auto it = m_values.find(key);
  if (it == m_values.end() || !std::holds_alternative<std::string>(it->second)) return 0;
  return std::get<std::string>(it->second).size();
}

void SqlitePreferenceStore::setString(const std::string& key, const std::string& value) {
  stage(key, value);
}

std::vector<PreferenceStore::Entry> SqlitePreferenceStore::entries() const {
  std::vector<Entry> out;
  out.reserve(m_values.size());
  for (const auto& [key, value] : m_values) out.push_back({key, value});
  return out;
}

void SqlitePreferenceStore::deleteAll() {
  m_values.clear();
  m_staged.clear();
  m_stageDeleteAll = true;
}

void SqlitePreferenceStore::save() {
  // Said once in the log, at open: the file was never read, so nothing here may replace
  // what it holds. The player is told at every save.
  if (m_memoryOnly) {
    if (hasStagedChanges()) m_saveFailure = "the saved data could not be read at start";
    return;
  }
  if (!hasStagedChanges()) {
    m_saveFailure.clear();
    return;
  }
  commit(false);
}

void SqlitePreferenceStore::retry() {
  if (m_memoryOnly || m_saveFailure.empty() || !hasStagedChanges()) return;
  commit(true);
}

void SqlitePreferenceStore::commit(bool quietly) {
  std::string before = std::exchange(m_saveFailure, {});
  std::string keys = stagedKeys();
  std::string problem;
  m_plainProblem.clear();
  bool attached = m_db || attach(problem, kBusyTimeoutMs);
  size_t pending = stagedCount();
  if (attached && commitStaged(problem)) {
    if (!before.empty())
      m_log.line(kLogPrefix + std::string("saved to ") + inQuotes(m_path) +
                 " after all: " + changes(pending) + " (" + keys + ")");
    return;
  }
  m_saveFailure = m_plainProblem.empty() ? "the saved data cannot be written" : m_plainProblem;
  // A retry that fails as the last attempt did adds nothing to the log.
  if (quietly && m_saveFailure == before) return;
  m_log.line(kLogPrefix + std::string("save to ") + inQuotes(m_path) + " failed (" + problem +
             "); " + changes(pending) + " kept for the next save (" + stagedKeys() + ")");
}

std::string SqlitePreferenceStore::stagedKeys() const {
  constexpr size_t kNamed = 4;
  std::string out = m_stageDeleteAll ? "all keys deleted" : "";
  size_t named = 0;
  for (const std::string& key : m_staged) {
    if (named == kNamed) {
      out += ", and " + std::to_string(m_staged.size() - kNamed) + " more";
      break;
    }
    out += (out.empty() ? "" : ", ") + key;
    ++named;
  }
  return out;
}

void SqlitePreferenceStore::stage(const std::string& key, Value value) {
  auto it = m_values.find(key);
  if (it != m_values.end() && it->second == value) return;
  m_values.insert_or_assign(key, std::move(value));
  m_staged.insert(key);
}

size_t SqlitePreferenceStore::stagedCount() const {
  return m_staged.size() + (m_stageDeleteAll ? 1 : 0);
}

bool SqlitePreferenceStore::attach(std::string& problem, int busyWaitMs) {
  std::error_code ec;
  fs::path file(m_path);
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      problem =
          "cannot create the folder " + inQuotes(file.parent_path().string()) + ": " + ec.message();
      m_plainProblem = plainWords(SQLITE_CANTOPEN, ec.value());
      return false;
    }
  }

  ReadOutcome found;
  auto db = std::make_unique<Database>();
  // SQLite deletes a write-ahead log that sits next to an empty or missing database file,
  // and with it any commits not yet folded into the file: such a pair is damaged, not new.
  uintmax_t size = sizeOrZero(m_path);
  if (size == 0 && sizeOrZero(m_path + "-wal") > 0) {
    found = unusable("the database file is empty but its write-ahead log is not");
  } else if (size > 0 && !hasDatabaseHeader(m_path)) {
    found = unusable("not a database: no SQLite header");
  } else {
    bool existed = fs::exists(file, ec);
    int rc = openConnection(m_path, db->handle);
    if (db->handle) sqlite3_busy_timeout(db->handle, busyWaitMs);
    if (rc != SQLITE_OK && (!existed || isTransient(rc))) {
      problem = "cannot open " + inQuotes(m_path) + ": " + openError(db->handle, rc);
      m_plainProblem = plainWords(rc, db->handle ? sqlite3_system_errno(db->handle) : 0);
      return false;
    }
    found = rc == SQLITE_OK ? readStore(db->handle) : unusable(openError(db->handle, rc));
  }

  if (found.kind == ReadOutcome::Busy) {
    problem = "cannot read " + inQuotes(m_path) + " now (" + found.reason + ")";
    m_plainProblem = plainWords(SQLITE_BUSY, 0);
    return false;
  }
  if (found.kind == ReadOutcome::Unusable) {
    // Closing normally would fold the write-ahead log into the file we are about to move.
    if (db->handle) sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db = std::make_unique<Database>();
    if (!moveAside(found.reason, problem)) return false;
    int rc = openConnection(m_path, db->handle);
    if (rc != SQLITE_OK) {
      problem = "cannot create " + inQuotes(m_path) + ": " + openError(db->handle, rc);
      return false;
    }
  }

  sqlite3* handle = db->handle;
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);
  // In WAL mode with synchronous=NORMAL a commit is in the log (the OS's page cache) when
  // it returns, so it survives the process being killed at any moment; only a power cut
  // can lose the last saves, never corrupt the file. FULL would add an fsync to every
  // score award, several milliseconds of a 33 ms frame.
  exec(handle, "PRAGMA journal_mode = WAL");
  exec(handle, "PRAGMA synchronous = NORMAL");
  int rc = SQLITE_OK;
  if (found.kind != ReadOutcome::Loaded) {
    rc = exec(handle, kCreateSchema.c_str());
    if (rc != SQLITE_OK) {
      problem = "cannot set up " + inQuotes(m_path) + ": " + sqlite3_errmsg(handle);
      m_plainProblem = plainWords(rc, sqlite3_system_errno(handle));
      rollbackIfOpen(handle);
      return false;
    }
  }
  for (auto [statement, sql] : {std::pair{&db->upsert, kUpsert}, std::pair{&db->remove, kRemove},
                                std::pair{&db->clear, kClear}}) {
    *statement = prepare(handle, sql, rc);
    if (rc != SQLITE_OK) {
      problem = "cannot prepare writes to " + inQuotes(m_path) + ": " + sqlite3_errmsg(handle);
      return false;
    }
  }

  // After a detach the file may lack anything held here, so all of it goes in the next
  // commit; the file's own keys only fill the gaps (what the game wrote since wins).
  for (const auto& [key, value] : m_values) m_staged.insert(key);
  if (!m_stageDeleteAll) {
    for (auto& row : found.rows) m_values.try_emplace(std::move(row.key), std::move(row.value));
  }
  m_db = std::move(db);
  return true;
}

std::optional<std::vector<PreferenceStore::Entry>> SqlitePreferenceStore::readSnapshot(
    const std::string& path, std::string& problem) {
  uintmax_t size = sizeOrZero(path);
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::vector<Entry>{};
  if (size == 0 && sizeOrZero(path + "-wal") > 0) {
    problem = "the database file is empty but its write-ahead log is not";
    return std::nullopt;
  }
  if (size == 0) return std::vector<Entry>{};
  if (!hasDatabaseHeader(path)) {
    problem = "not a database: no SQLite header";
    return std::nullopt;
  }
  Database db;
  int rc = openConnection(path, db.handle, true);
  if (rc != SQLITE_OK) {
    problem = openError(db.handle, rc);
    return std::nullopt;
  }
  ReadOutcome found = readStore(db.handle);
  if (found.kind == ReadOutcome::Blank) return std::vector<Entry>{};
  if (found.kind != ReadOutcome::Loaded) {
    problem = found.kind == ReadOutcome::Busy ? "busy (" + found.reason + ")" : found.reason;
    return std::nullopt;
  }
  std::sort(found.rows.begin(), found.rows.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return std::move(found.rows);
}

bool SqlitePreferenceStore::moveAside(const std::string& why, std::string& problem) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string base = m_path + ".corrupt-" + stamp;
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);

  // The -wal and -shm files keep their suffixes, so the moved-aside copy opens as it was.
  std::string alongside;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::string from = m_path + suffix;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, target + suffix, ec);
    if (ec) {
      problem = "cannot use " + inQuotes(m_path) + " (" + why + ") and cannot move " +
                inQuotes(from) + " aside: " + ec.message();
      return false;
    }
    if (*suffix) alongside += (alongside.empty() ? "" : ", ") + std::string(suffix);
  }
  m_log.notice(kLogPrefix + std::string("cannot use ") + inQuotes(m_path) + " (" + why +
               "); moved it aside to " + inQuotes(target) +
               (alongside.empty()
                    ? ""
                    : " (and its " + alongside + (alongside.size() > 4 ? " files)" : " file)")) +
               " and started a fresh store file");
  return true;
}

bool SqlitePreferenceStore::commitStaged(std::string& problem) {
  sqlite3* db = m_db->handle;
  int rc = exec(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK && m_stageDeleteAll) rc = run(m_db->clear.get());
  for (auto it = m_staged.begin(); rc == SQLITE_OK && it != m_staged.end(); ++it) {
    auto found = m_values.find(*it);
    if (found == m_values.end()) {
      sqlite3_stmt* remove = m_db->remove.get();
      sqlite3_bind_text64(remove, 1, it->data(), it->size(), SQLITE_STATIC, SQLITE_UTF8);
      rc = run(remove);
      continue;
    }
    sqlite3_stmt* upsert = m_db->upsert.get();
    sqlite3_bind_text64(upsert, 1, it->data(), it->size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const int* number = std::get_if<int>(&found->second)) {
      sqlite3_bind_int(upsert, 2, kKindInt);
      sqlite3_bind_int(upsert, 3, *number);
    } else {
      const std::string& text = std::get<std::string>(found->second);
      sqlite3_bind_int(upsert, 2, kKindString);
      sqlite3_bind_text64(upsert, 4, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    rc = run(upsert);
  }
  if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
  if (rc == SQLITE_OK) {
    m_staged.clear();
    m_stageDeleteAll = false;
    return true;
  }
  problem = sqlite3_errmsg(db);
  m_plainProblem = plainWords(rc, sqlite3_system_errno(db));
  // Some disks report running out of room as an I/O error.
  if ((rc & 0xff) == SQLITE_IOERR && diskFull(fs::path(m_path).parent_path().string()))
    m_plainProblem = "the disk is full";
  rollbackIfOpen(db);
  // Past an I/O error, damage or a read-only file the connection is not worth trusting; the
  // next save reopens the file (and moves it aside if it no longer reads back).
  if (!isTransient(rc)) m_db.reset();
  return false;
}

}  // namespace peekshot::os
