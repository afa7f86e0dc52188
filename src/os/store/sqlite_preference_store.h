#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/services/preference_store.h"

namespace peekshot::engine {
class Log;
}  // namespace peekshot::engine

namespace peekshot::os {

// The device's preference store: one SQLite file whose values all live in memory between
// saves. Reads never touch the file. Writes are staged, and `save` commits only the keys
// staged since the last successful save, in one transaction, so saving a score next to twelve
// large photo slots writes a few pages rather than the whole store.
//
// Failures never throw and never lose data silently:
// - A file that cannot be read as our store (not a database, damaged, foreign or newer schema)
//   is renamed to "<path>.corrupt-<UTC yyyymmdd-hhmmss>" with its -wal and -shm files, one
//   log line says so, and the store starts empty in a fresh file.
// - A file that is only busy (locked by another process) is waited for, up to two seconds at
//   open (start-up, before the first frame). If it stays unreadable, the store runs in memory
//   for the rest of the process and never writes to that file, so a start that could not read
//   the player's data cannot replace it with a first run's. One log line says so.
// - A missing file that cannot be created yet (a read-only folder) leaves the store in memory;
//   the next save that reaches the folder creates the file.
// - A failed save (disk full, read-only folder, I/O error) writes one log line naming the
//   keys it kept, keeps every staged value for the next save (or retry) to write, and
//   says why in plain words through saveFailure until a save works.
class SqlitePreferenceStore : public engine::PreferenceStore {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  // Never null: when the file cannot be reached the store still works in memory. Creates
  // missing parent folders. `log` must outlive the store.
  static std::unique_ptr<SqlitePreferenceStore> open(const std::string& path, engine::Log& log);
  // Every key of the file in key order, read without writing, creating or moving anything; a
  // missing or blank file has none. Nothing, with the reason in `problem`, when the file cannot
  // be read as our store (busy, damaged, foreign).
  static std::optional<std::vector<Entry>> readSnapshot(const std::string& path,
                                                        std::string& problem);

  SqlitePreferenceStore(Passkey, std::string path, engine::Log& log);
  // Closing drops staged writes (with a log line saying how many): only `save` persists.
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  bool hasKey(const std::string& key) const override;
  int getInt(const std::string& key, int defaultValue = 0) const override;
  void setInt(const std::string& key, int value) override;
  std::string getString(const std::string& key,
                        const std::string& defaultValue = "") const override;
  void setString(const std::string& key, const std::string& value) override;
  size_t stringSize(const std::string& key) const override;
  void save() override;
  std::string saveFailure() const override { return m_saveFailure; }
  // After a failed save: tries its kept changes again (the app calls it every few seconds),
  // with a log line only when it works or fails for a new reason.
  void retry();
  std::vector<Entry> entries() const override;
  void deleteAll() override;

  const std::string& path() const { return m_path; }
  // True while some write or a deleteAll waits for a successful save.
  bool hasStagedChanges() const { return m_stageDeleteAll || !m_staged.empty(); }
  // True when open could not read an existing file: saves never reach it in this process.
  bool isMemoryOnly() const { return m_memoryOnly; }

 private:
  struct Database;

  bool attach(std::string& problem, int busyWaitMs);
  bool moveAside(const std::string& why, std::string& problem);
  bool commitStaged(std::string& problem);
  void commit(bool quietly);
  // The staged keys for a log line: the first few by name.
  std::string stagedKeys() const;
  void stage(const std::string& key, Value value);
  size_t stagedCount() const;

  std::string m_path;
  engine::Log& m_log;
  // Null while the file is out of reach; the next save tries to open it again.
  std::unique_ptr<Database> m_db;
  std::map<std::string, Value> m_values;
  // Keys whose value in m_values differs from the file (absent from m_values: delete it).
  std::set<std::string> m_staged;
  // Set by deleteAll: the next commit clears the table before writing m_staged.
  bool m_stageDeleteAll = false;
  bool m_memoryOnly = false;
  // Why the newest save did not reach the file, for the player; empty after one that did.
  std::string m_saveFailure;
  // Set by attach and commitStaged when they fail: the same reason in plain words.
  std::string m_plainProblem;
};

}  // namespace peekshot::os
