#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/preference_store.h"

// The preference file as SQLite holds it: its schema, the statements that write it, the
// small wrappers around SQLite's calls, and the one read that checks a whole file before
// anything in it is believed. The store (sqlite_preference_store.cpp) decides what to do
// with what this finds.
namespace peekshot::os::store_file {

// Stored in PRAGMA user_version; a file with any other version is not ours to interpret.
inline constexpr int kSchemaVersion = 1;
inline constexpr int kKindInt = 0;
inline constexpr int kKindString = 1;
// At start-up, before the first frame, a longer wait costs nothing but a slower start, and
// deciding "first run" on a file that was only busy would seed over the player's data.
inline constexpr int kOpenBusyTimeoutMs = 2000;

// The version goes in the transaction that creates the table, so a file has both or neither.
extern const std::string kCreateSchema;
extern const char* const kUpsert;
extern const char* const kRemove;
extern const char* const kClear;

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::string inQuotes(const std::string& text);

// A lock held by another process, memory or a full disk say nothing about the data in the
// file, so they must never get a good file renamed aside; everything else puts the file in
// doubt.
bool isTransient(int code);
int exec(sqlite3* db, const char* sql);
void rollbackIfOpen(sqlite3* db);
Statement prepare(sqlite3* db, const char* sql, int& rc);
// Steps a statement that returns no rows and makes it ready for the next use.
int run(sqlite3_stmt* statement);
std::string columnText(sqlite3_stmt* statement, int column);
uintmax_t sizeOrZero(const std::string& path);
// SQLite takes a file shorter than its header for an empty database and would write over it,
// so anything that does not start with a whole SQLite header is settled here.
bool hasDatabaseHeader(const std::string& path);
// Opens with the start-up busy wait and with the file's schema distrusted.
int openConnection(const std::string& path, sqlite3*& handle, bool readOnly = false);
std::string openError(sqlite3* handle, int rc);

struct ReadOutcome {
  enum Kind { Loaded, Blank, Busy, Unusable };
  Kind kind = Loaded;
  std::string reason;
  std::vector<engine::PreferenceStore::Entry> rows;
};
// A file found not to be ours, and why.
ReadOutcome unusable(std::string reason);
// Reads and checks the whole file in one read transaction. Nothing here writes to it, so a
// file found unusable is moved aside exactly as it was found.
ReadOutcome readStore(sqlite3* db);

}  // namespace peekshot::os::store_file
