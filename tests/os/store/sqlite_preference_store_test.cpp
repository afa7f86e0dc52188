/*
 * Runs the SQLite preference store against real files in a temporary folder and checks what
 * reaches the disk, what is logged and what stays in memory when the file cannot be used. A
 * typical test stages values with the setters, saves, closes the store and opens the same path
 * again with a second log, so the lines of the two runs stay apart. Damaged files are built from
 * raw bytes or direct SQL, and locks come from a second connection. Failed writes and kills happen
 * in a forked child, so that its limits and signals do not reach the test runner.
 */
#include "os/store/sqlite_preference_store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ostream>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace peekshot::os {

using namespace engine;
namespace {

namespace fs = std::filesystem;

// Binary mode and stream buffer iterators keep every byte, whitespace and zeros included, so
// results can be compared for exact equality. A file that cannot be opened reads as an empty
// string, just like an empty file.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed when the statement ends, before the
// caller's next step looks at the file.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Stands in for a photo slot: Base64 characters, different for every seed.
std::string slotText(size_t size, unsigned seed) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // A fixed seed gives the same sequence on every run, so a test can compute the expected text
  // again, as with slotText(120 * 1024, 12), instead of keeping it.
  std::mt19937 random(seed);
  std::string text(size, 'A');
  // The remainder is 0 to 63 and kChars holds 64 characters, so the terminating zero is never
  // picked.
  for (char& c : text) c = kChars[random() % 64];
  return text;
}

// Runs SQL on the file directly, to build files the store itself would never write.
void execSql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file, which the ForeignSchema case needs to start from nothing.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied before it is freed, and the connection is closed before the result is
  // checked: a failed ASSERT_EQ returns at once and would skip the cleanup.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters inside this buffer, so it must be writable, and
    // afterwards it holds the real folder name. A folder of its own for each test keeps asideFiles
    // from finding another test's files.
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    m_path = m_dir / "prefs.sqlite3";
    m_log.setEcho(false);
  }
  void TearDown() override {
    // A test may have taken write permission from the folder, and without it nothing inside can be
    // removed, so the owner's rights come back first. The error_code overloads keep a failed
    // cleanup from throwing.
    std::error_code ec;
    fs::permissions(m_dir, fs::perms::owner_all, ec);
    fs::remove_all(m_dir, ec);
  }

  // Every store opened here writes to the same m_log, so a line count on it covers all of them
  // since SetUp.
  std::unique_ptr<SqlitePreferenceStore> open() {
    return SqlitePreferenceStore::open(m_path.string(), m_log);
  }
  // The caller's log must outlive the returned store, because a store closed with unsaved changes
  // still writes a line. That is why tests declare the log first.
  std::unique_ptr<SqlitePreferenceStore> reopenFresh(Log& log) {
    log.setEcho(false);
    return SqlitePreferenceStore::open(m_path.string(), log);
  }

  // Sorting puts a moved database ahead of its own "-wal" file, whose name is the same with a
  // suffix. UnusableFileTest relies on this when it takes the first entry as the database.
  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("prefs.sqlite3.corrupt-")) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // A saved store in the shape the game leaves it: twelve photo slots and a few ints.
  void writeFullStore() {
    // The slots add up to 12 * 120 KiB = 1440 KiB, enough pages for a cut in half to do real
    // damage. The store closes on return, so callers are free to edit the file.
    auto store = open();
    for (int slot = 1; slot <= 12; ++slot)
      store->setString("CAMERA_IMAGE_" + std::to_string(slot), slotText(120 * 1024, slot));
    store->setInt("CAMERA_IMAGE_COUNT", 12);
    store->setInt("SCORE", 1234);
    store->save();
  }

  fs::path m_dir;
  fs::path m_path;
  Log m_log;
};

TEST_F(SqlitePreferenceStoreTest, ValuesAndTheirTypesSurviveReopen) {
  // Neither folder exists yet, so opening the store has to create the parents as well.
  m_path = m_dir / "nested" / "deeper" / "prefs.sqlite3";
  const std::string big = slotText(200 * 1024, 7);
  {
    auto store = open();
    store->setInt("MIN", INT_MIN);
    store->setInt("MAX", INT_MAX);
    store->setInt("ZERO", 0);
    store->setString("EMPTY", "");
    store->setString("TEXT", "h\xC3\xA9llo, w\xC3\xB6rld");
    store->setString("BIG", big);
    // Both keys are written twice with different types before one save. The later write replaces
    // value and type together, so WAS_STRING ends as the int 5 and reading it as a string gives
    // the default.
    store->setString("WAS_STRING", "x");
    store->setInt("WAS_STRING", 5);
    store->setInt("WAS_INT", 5);
    store->setString("WAS_INT", "five");

    EXPECT_EQ(store->getInt("WAS_STRING", -1), 5);
    EXPECT_EQ(store->getString("WAS_STRING", "dflt"), "dflt");
    EXPECT_EQ(store->getString("WAS_INT"), "five");
    EXPECT_EQ(store->getInt("WAS_INT", -1), -1);
    store->save();
  }
  EXPECT_TRUE(m_log.all().empty());

  Log log;
  auto store = reopenFresh(log);
  EXPECT_EQ(store->getInt("MIN", 1), INT_MIN);
  EXPECT_EQ(store->getInt("MAX"), INT_MAX);
  // The defaults differ from the stored values, 9 against 0 and "dflt" against an empty string, so
  // a value that was stored can be told from a key that is missing.
  EXPECT_TRUE(store->hasKey("ZERO"));
  EXPECT_EQ(store->getInt("ZERO", 9), 0);
  EXPECT_TRUE(store->hasKey("EMPTY"));
  EXPECT_EQ(store->getString("EMPTY", "dflt"), "");
  EXPECT_EQ(store->getString("TEXT"), "h\xC3\xA9llo, w\xC3\xB6rld");
  EXPECT_EQ(store->getString("BIG"), big);
  EXPECT_FALSE(store->hasKey("ABSENT"));
  EXPECT_EQ(store->getInt("ABSENT", 42), 42);
  EXPECT_EQ(store->getString("ABSENT", "none"), "none");
  // A key read as the other type gives the default, after a reload too.
  EXPECT_EQ(store->getInt("TEXT", 3), 3);
  EXPECT_EQ(store->getString("MAX", "dflt"), "dflt");
  EXPECT_EQ(store->getInt("WAS_STRING"), 5);
  EXPECT_EQ(store->getString("WAS_INT"), "five");

  // The entries must come sorted by key, not in the order they were written. BIG is 0 and EMPTY is
  // 1, so MAX sits at index 2, which the check of entries()[2] depends on.
  std::vector<std::string> keys;
  for (const auto& entry : store->entries()) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"BIG", "EMPTY", "MAX", "MIN", "TEXT", "WAS_INT",
                                            "WAS_STRING", "ZERO"}));
  EXPECT_EQ(std::get<int>(store->entries()[2].value), INT_MAX);
  EXPECT_TRUE(log.all().empty());
}

TEST_F(SqlitePreferenceStoreTest, OnlySavedWritesPersist) {
  {
    auto store = open();
    store->setInt("SCORE", 1);
    store->save();
    EXPECT_FALSE(store->hasStagedChanges());
    store->setInt("SCORE", 2);
    store->setString("CAMERA_IMAGE_1", "abc");
    EXPECT_TRUE(store->hasStagedChanges());
    EXPECT_EQ(store->getInt("SCORE"), 2);
  }
  // The line comes from closing the store at the end of the block. It counts the two staged keys,
  // SCORE and CAMERA_IMAGE_1, but closing does not write them.
  ASSERT_EQ(m_log.all().size(), 1u);
  EXPECT_NE(m_log.all()[0].find("2 changes not saved"), std::string::npos) << m_log.all()[0];

  Log log;
  auto store = reopenFresh(log);
  EXPECT_EQ(store->getInt("SCORE"), 1);
  EXPECT_FALSE(store->hasKey("CAMERA_IMAGE_1"));
}

TEST_F(SqlitePreferenceStoreTest, DeleteAllTakesEffectAtSave) {
  {
    auto store = open();
    store->setInt("SCORE", 10);
    store->setString("CAMERA_IMAGE_1", "abc");
    store->save();
    // The deletion is staged like a setter's change: reads see an empty store at once, but this
    // block ends without a save, so the next open still finds both rows.
    store->deleteAll();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(store->hasKey("SCORE"));
  }
  {
    Log log;
    auto store = reopenFresh(log);
    EXPECT_EQ(store->entries().size(), 2u);
    // The deletion and the write that follows it go out in one save and must keep their order, or
    // LEVEL would be deleted along with the old rows.
    store->deleteAll();
    store->setInt("LEVEL", 3);
    store->save();
  }
  Log log;
  auto store = reopenFresh(log);
  ASSERT_EQ(store->entries().size(), 1u);
  EXPECT_EQ(store->getInt("LEVEL"), 3);
}

TEST_F(SqlitePreferenceStoreTest, SaveWritesOnlyTheStagedKeys) {
  writeFullStore();
  auto store = open();
  // A row the store did not stage must come through its save untouched, even when the file
  // changed under it; and a score save must not clear and refill the table.
  execSql(m_path,
          "UPDATE preferences SET svalue = 'edited elsewhere' WHERE key = 'CAMERA_IMAGE_5'");
  // While a connection stays open, commits are appended to the write-ahead log, so its growth
  // shows how much a save wrote. The size is taken after the outside edit, so that edit does not
  // count.
  const std::string logFile = m_path.string() + "-wal";
  uintmax_t before = fs::file_size(logFile);
  store->setInt("SCORE", 1235);
  store->setInt("SCORE", 1236);
  // Setting a value equal to the stored one must not cause a write: this slot's 120 KiB alone
  // would exceed the 64 KiB limit.
  store->setString("CAMERA_IMAGE_6", store->getString("CAMERA_IMAGE_6"));  // unchanged
  store->save();
  uintmax_t written = fs::file_size(logFile) - before;
  EXPECT_LT(written, 64u * 1024) << "one int changed but the save wrote " << written << " bytes";
  store.reset();

  Log log;
  auto reopened = reopenFresh(log);
  EXPECT_EQ(reopened->getInt("SCORE"), 1236);
  EXPECT_EQ(reopened->getString("CAMERA_IMAGE_5"), "edited elsewhere");
  EXPECT_EQ(reopened->getString("CAMERA_IMAGE_12"), slotText(120 * 1024, 12));
}

// Each case leaves a file the store cannot use; the store must move it (and its -wal) aside
// unchanged, say so in one line and work normally in a fresh file.
class UnusableFileTest;

// One damaged file: make builds it at the given path, and reason is a piece of the log line the
// store must write on opening it. The fixture is passed along for cases that begin with a valid
// full store.
struct UnusableFile {
  const char* name;
  std::function<void(UnusableFileTest&, const fs::path&)> make;
  const char* reason;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const UnusableFile& c, std::ostream* os) { *os << c.name; }
};

// The using-declaration turns the protected writeFullStore into a public one, because the lambdas
// in the case list call it from outside the class.
class UnusableFileTest : public SqlitePreferenceStoreTest,
                         public ::testing::WithParamInterface<UnusableFile> {
 public:
  using SqlitePreferenceStoreTest::writeFullStore;
};

TEST_P(UnusableFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
  GetParam().make(*this, m_path);
  // The bytes are read before the store opens the path, since afterwards a fresh file stands there
  // and only the moved copy is left to compare.
  const std::string original = readFile(m_path);
  const bool hadLog = fs::exists(m_path.string() + "-wal");
  const std::string originalLog = hadLog ? readFile(m_path.string() + "-wal") : "";

  auto store = open();
  EXPECT_TRUE(store->entries().empty());
  ASSERT_EQ(m_log.all().size(), 1u);
  const std::string& line = m_log.all()[0];
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;

  std::vector<fs::path> aside = asideFiles();
  ASSERT_FALSE(aside.empty());
  const fs::path& moved = aside[0];
  // regex_match must match the whole name, so a "-wal" file in first place would fail here.
  EXPECT_TRUE(std::regex_match(moved.filename().string(),
                               std::regex(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6})")))
      << moved;
  EXPECT_NE(line.find(moved.string()), std::string::npos) << line;
  EXPECT_EQ(readFile(moved), original);
  if (hadLog) {
    EXPECT_EQ(readFile(moved.string() + "-wal"), originalLog);
  }

  store->setInt("SCORE", 5);
  store->save();
  store.reset();
  Log log;
  auto reopened = reopenFresh(log);
  EXPECT_EQ(reopened->getInt("SCORE"), 5);
  EXPECT_TRUE(log.all().empty()) << log.all()[0];
  // The replacement file is valid, so opening it a second time must not move anything aside.
  EXPECT_EQ(asideFiles().size(), aside.size());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFileTest,
    ::testing::Values(
        UnusableFile{"Garbage",
                     [](auto&, const fs::path& path) {
                       std::string text;
                       for (int i = 0; i < 200; ++i) text += "this is not a database\n";
                       writeFile(path, text);
                     },
                     "not a database: no SQLite header"},
        UnusableFile{"OneByte", [](auto&, const fs::path& path) { writeFile(path, "x"); },
                     "not a database: no SQLite header"},
        UnusableFile{"GarbageAfterHeader",
                     [](auto&, const fs::path& path) {
                       // The literal has 15 characters, and the length of 16 takes in its
                       // terminating zero, which belongs to SQLite's header string. The file
                       // therefore passes the header check, and the reason comes from SQLite
                       // itself, unlike in the two cases before.
                       writeFile(path, std::string("SQLite format 3", 16) + slotText(8000, 2));
                     },
                     "file is not a database"},
        UnusableFile{"TruncatedDatabase",
                     [](UnusableFileTest& test, const fs::path& path) {
                       test.writeFullStore();
                       // The header at the start stays whole, so the file still looks like a
                       // database but lacks the pages its second half held.
                       fs::resize_file(path, fs::file_size(path) / 2);
                     },
                     "malformed"},
        UnusableFile{"ForeignSchema",
                     [](auto&, const fs::path& path) {
                       // This is a sound database that another program could have made. SQLite
                       // leaves user_version at 0 until someone sets it, hence the version in the
                       // reason.
                       execSql(path, "CREATE TABLE scores (name TEXT, points INTEGER);");
                     },
                     "schema version 0"},
        UnusableFile{"NewerSchemaVersion",
                     [](UnusableFileTest& test, const fs::path& path) {
                       test.writeFullStore();
                       execSql(path, "PRAGMA user_version = 2;");
                     },
                     "schema version 2"},
        UnusableFile{"ExtraTrigger",
                     [](UnusableFileTest& test, const fs::path& path) {
                       test.writeFullStore();
                       // With this trigger each inserted row would empty the table, so a save
                       // would destroy what it had just stored.
                       execSql(path,
                               "CREATE TRIGGER t AFTER INSERT ON preferences BEGIN "
                               "DELETE FROM preferences; END;");
                     },
                     "unexpected trigger"},
        UnusableFile{"BadRow",
                     [](UnusableFileTest& test, const fs::path& path) {
                       test.writeFullStore();
                       execSql(path, "INSERT INTO preferences VALUES ('X', 7, 1, NULL);");
                     },
                     "bad value under the key \"X\""},
        UnusableFile{"IntOutOfRange",
                     [](UnusableFileTest& test, const fs::path& path) {
                       test.writeFullStore();
                       // 4294967296 is 2 to the power of 32. SQLite's 64-bit integers hold it, but
                       // an int does not, and cut to 32 bits it would pass for a score of 0.
                       execSql(path,
                               "UPDATE preferences SET ivalue = 4294967296 WHERE "
                               "key = 'SCORE';");
                     },
                     "bad value under the key \"SCORE\""},
        // Found by the store fuzzer: reads back, but saves of a key went astray.
        UnusableFile{"IndexOutOfStepWithTable",
                     [](auto&, const fs::path& path) {
                       fs::copy_file(std::string(PEEKSHOT_FIXTURES) +
                                         "/../../fuzz/corpus/store/index_out_of_step.sqlite3",
                                     path);
                     },
                     "missing from index"},
        UnusableFile{"EmptyFileWithLog",
                     [](auto&, const fs::path& path) {
                       // SQLite takes an empty file for a database with nothing in it yet. The log
                       // beside it makes the pair unusable, and it also makes hadLog true, so the
                       // test compares the moved log as well.
                       writeFile(path, "");
                       writeFile(path.string() + "-wal", slotText(4096, 1));
                     },
                     "write-ahead log"}),
    [](const ::testing::TestParamInfo<UnusableFile>& file) {
      // gtest puts this into the test's name, so each name must be unique and made of letters,
      // digits or underscores.
      return std::string(file.param.name);
    });

// Another connection holding the file exclusively, as a second process would.
class FileLock {
 public:
  // BEGIN EXCLUSIVE alone still lets others read a database in write-ahead mode, so the exclusive
  // locking mode is needed too. The checks are EXPECT because ASSERT cannot be used in a
  // constructor.
  explicit FileLock(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(m_db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  }
  ~FileLock() { release(); }
  // In exclusive locking mode COMMIT keeps the lock, and closing the connection gives it up.
  // Clearing m_db lets the destructor call this again after an early release.
  void release() {
    if (!m_db) return;
    sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
  }

 private:
  sqlite3* m_db = nullptr;
};

TEST_F(SqlitePreferenceStoreTest, AFileLockedAtStartIsNeverTakenForAFirstRun) {
  {
    auto store = open();
    store->setInt("HI_SCORE", 5000);
    store->setInt("UNLOCK_STAGE_3", 1);
    store->setInt("INITIAL", 1);
    store->save();
  }
  {
    FileLock lock(m_path);
    auto store = open();
    ASSERT_EQ(m_log.all().size(), 1u);
    EXPECT_NE(m_log.all()[0].find("locked"), std::string::npos) << m_log.all()[0];
    EXPECT_TRUE(store->isMemoryOnly());
    // What the start sequence does when it finds no "INITIAL": seed and save.
    EXPECT_FALSE(store->hasKey("INITIAL"));
    // If this reached the file, the stored high score of 5000 would become 0 and the unlocked
    // stage would be locked again.
    store->setInt("INITIAL", 1);
    store->setInt("HI_SCORE", 0);
    store->setInt("UNLOCK_STAGE_3", 0);
    store->save();
    lock.release();
    // The lock is gone, but the store stays in memory only. Its values were staged without sight
    // of the real ones, so later saves must neither touch the file nor add a line to the log.
    store->save();
    store->setInt("SCORE", 10);
    store->save();
    EXPECT_EQ(m_log.all().size(), 1u) << m_log.all().back();
  }
  EXPECT_EQ(m_log.all().size(), 1u) << m_log.all().back();
  Log log;
  auto reopened = reopenFresh(log);
  EXPECT_EQ(reopened->getInt("HI_SCORE"), 5000);
  EXPECT_EQ(reopened->getInt("UNLOCK_STAGE_3"), 1);
  EXPECT_FALSE(reopened->hasKey("SCORE"));
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(SqlitePreferenceStoreTest, OpenWaitsForALockHeldBriefly) {
  {
    auto store = open();
    store->setInt("HI_SCORE", 5000);
    store->save();
  }
  auto lock = std::make_unique<FileLock>(m_path);
  std::thread releaser([&] {
    // The store's own wait has to be longer than these 300 ms, so that open blocks for a while and
    // then reads the real values.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock->release();
  });
  auto store = open();
  // A std::thread destroyed while still joinable ends the program, so the join comes before
  // anything else can leave the test.
  releaser.join();
  EXPECT_FALSE(store->isMemoryOnly());
  EXPECT_EQ(store->getInt("HI_SCORE"), 5000);
  EXPECT_TRUE(m_log.all().empty()) << m_log.all()[0];
  store->setInt("SCORE", 3);
  store->save();
  EXPECT_FALSE(store->hasStagedChanges());
}

TEST_F(SqlitePreferenceStoreTest, ASnapshotReadsWithoutChangingAnything) {
  std::string problem;
  // A file that does not exist is no failure: the result is set and holds an empty list. An unset
  // result means a problem, which is then described in the string.
  auto none = SqlitePreferenceStore::readSnapshot(m_path.string(), problem);
  ASSERT_TRUE(none) << problem;
  EXPECT_TRUE(none->empty());
  EXPECT_FALSE(fs::exists(m_path)) << "a read must not create the file";
  {
    auto store = open();
    store->setInt("B", 2);
    store->setString("A", "one");
    store->save();
  }
  auto entries = SqlitePreferenceStore::readSnapshot(m_path.string(), problem);
  ASSERT_TRUE(entries) << problem;
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].key, "A");
  EXPECT_EQ(std::get<int>((*entries)[1].value), 2);

  {
    FileLock lock(m_path);
    EXPECT_FALSE(SqlitePreferenceStore::readSnapshot(m_path.string(), problem));
    EXPECT_NE(problem.find("busy"), std::string::npos) << problem;
  }
  // The database is overwritten with plain bytes. Where open would move such a file aside, a
  // snapshot only reports it and leaves it in place, byte for byte.
  writeFile(m_path, std::string(4096, 'x'));
  EXPECT_FALSE(SqlitePreferenceStore::readSnapshot(m_path.string(), problem));
  EXPECT_NE(problem.find("not a database"), std::string::npos) << problem;
  EXPECT_EQ(readFile(m_path), std::string(4096, 'x'));
  EXPECT_TRUE(asideFiles().empty());
}

// The child's exit code says which check failed; gtest assertions in a child are lost.
int exitCodeOfChild(const std::function<int()>& child) {
  pid_t pid = fork();
  // _exit skips exit handlers and the flushing of stdio buffers, so the child neither runs the
  // parent's cleanup nor prints its pending output twice.
  if (pid == 0) _exit(child());
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal becomes 128 plus its number, so SIGKILL, 9, gives 137 and stays apart from
  // the small codes the children return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(SqlitePreferenceStoreTest, FailedSaveKeepsStagedValuesForTheNextSave) {
  {
    auto store = open();
    store->setInt("SCORE", 1);
    store->save();
  }
  // A file size limit fails the write the way a full disk does, and works for root too.
  const std::string slot = slotText(200 * 1024, 3);
  // The store is opened inside the child because an SQLite connection must not be carried across a
  // fork.
  int code = exitCodeOfChild([&] {
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write call returns an error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    Log log;
    log.setEcho(false);
    auto store = SqlitePreferenceStore::open(m_path.string(), log);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered. The hard limit stays as it was, so the child can raise the
    // soft one again without special rights. The 200 KiB slot cannot fit under 64 KiB.
    rlimit small = limit;
    small.rlim_cur = 64 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 10;
    store->setString("CAMERA_IMAGE_1", slot);
    store->setInt("SCORE", 2);
    store->save();
    if (log.all().size() != 1) return 11;
    if (log.all()[0].find("2 changes kept") == std::string::npos) return 12;
    // The line names the keys it kept.
    if (log.all()[0].find("(CAMERA_IMAGE_1, SCORE)") == std::string::npos) return 20;
    if (store->getString("CAMERA_IMAGE_1") != slot || store->getInt("SCORE") != 2) return 13;
    if (!store->hasStagedChanges()) return 14;
    // A size limit is a write error to the store; a disk really full reads "the disk is full".
    if (store->saveFailure() != "the disk reported an error") return 16;
    // Retried without a new save, quietly while it still fails.
    store->retry();
    if (log.all().size() != 1 || store->saveFailure().empty()) return 17;
    setrlimit(RLIMIT_FSIZE, &limit);
    store->retry();
    if (log.all().size() != 2 || store->hasStagedChanges()) return 15;
    if (log.all()[1].find("after all") == std::string::npos) return 18;
    if (!store->saveFailure().empty()) return 19;
    return 0;
  });
  ASSERT_EQ(code, 0);

  Log log;
  auto store = reopenFresh(log);
  EXPECT_EQ(store->getString("CAMERA_IMAGE_1"), slot);
  EXPECT_EQ(store->getInt("SCORE"), 2);
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(SqlitePreferenceStoreTest, ReadOnlyFolderKeepsValuesInMemoryUntilWritable) {
  fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
  // Root can write whatever the permission bits say, so the probe tries it out and the test is
  // skipped when the folder cannot be made read-only.
  if (std::ofstream(m_dir / "probe")) GTEST_SKIP() << "permissions do not bind this user (root)";

  auto store = open();
  // The log grows by one line at each stage: one for the open, one for the failed save and one for
  // the save that works at last.
  ASSERT_EQ(m_log.all().size(), 1u);
  store->setInt("SCORE", 3);
  store->setString("CAMERA_IMAGE_2", "abc");
  store->save();
  ASSERT_EQ(m_log.all().size(), 2u);
  EXPECT_NE(m_log.all()[1].find("2 changes kept"), std::string::npos) << m_log.all()[1];
  EXPECT_EQ(store->getInt("SCORE"), 3);

  EXPECT_EQ(store->saveFailure(), "the data folder is read-only");
  // The same store object must now write its kept values. This differs from a store opened on a
  // locked file, which never goes back to the disk.
  fs::permissions(m_dir, fs::perms::owner_all);
  store->save();
  EXPECT_EQ(m_log.all().size(), 3u) << m_log.all().back();
  EXPECT_EQ(store->saveFailure(), "");
  store.reset();
  Log log;
  auto reopened = reopenFresh(log);
  EXPECT_EQ(reopened->getInt("SCORE"), 3);
  EXPECT_EQ(reopened->getString("CAMERA_IMAGE_2"), "abc");
}

TEST_F(SqlitePreferenceStoreTest, ASaveThatReturnedSurvivesKill9) {
  const std::string slot = slotText(120 * 1024, 4);
  int code = exitCodeOfChild([&] {
    Log log;
    log.setEcho(false);
    auto store = SqlitePreferenceStore::open(m_path.string(), log);
    store->setString("CAMERA_IMAGE_1", slot);
    store->setInt("SCORE", 99);
    store->save();
    store->setInt("LEVEL", 5);  // staged only: must be gone
    // SIGKILL cannot be caught, so no destructor runs and the connection is never closed. The disk
    // holds just what save had written before it returned.
    raise(SIGKILL);
    return 1;
  });
  ASSERT_EQ(code, 128 + SIGKILL);
  // Nothing was checkpointed: the commit lives in the write-ahead log only.
  EXPECT_GT(fs::file_size(m_path.string() + "-wal"), 0u);

  Log log;
  auto store = reopenFresh(log);
  EXPECT_EQ(store->getInt("SCORE"), 99);
  EXPECT_EQ(store->getString("CAMERA_IMAGE_1"), slot);
  EXPECT_FALSE(store->hasKey("LEVEL"));
  EXPECT_TRUE(log.all().empty());
}

}  // namespace
}  // namespace peekshot::os
