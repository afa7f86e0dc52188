#include "os/files/desktop_file_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "os/gallery/desktop_gallery.h"
#include "support/test_codec.h"

namespace peekshot::os {

using namespace engine;
namespace {

namespace fs = std::filesystem;

Bitmap frame(int w, int h) {
  Bitmap b;
  b.width = w;
  b.height = h;
  b.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  for (size_t i = 0; i < b.rgba.size(); i += 4) {
    b.rgba[i] = static_cast<uint8_t>(i / 4);
    b.rgba[i + 3] = 255;
  }
  return b;
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class DesktopFilesTest : public ::testing::Test {
 protected:
  DesktopFilesTest() {
    std::string pattern = (fs::temp_directory_path() / "peekshot-files-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    log.setEcho(false);
  }
  ~DesktopFilesTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Drains the queue (as frames do) until `done` holds, at most a few seconds.
  template <class Done>
  bool drainUntil(Done done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // A copy on an inline pool: the outcome is in once the queue is drained.
  bool copyNow(DesktopFileService& files, const fs::path& from, const fs::path& to,
               std::string* error) {
    std::optional<FileOutcome> outcome;
    files.copyFile(from.string(), to.string(), [&](const FileOutcome& o) { outcome = o; });
    queue.drain();
    *error = outcome ? outcome->error : "no answer";
    return outcome && outcome->ok;
  }

  fs::path dir;
  MainThreadQueue queue;
  Log log;
};

TEST_F(DesktopFilesTest, ACaptureAppearsWholeOnlyWhenTheMainThreadPlacesItAndTheCallerIsTold) {
  WorkerPool workers(queue, 2);
  DesktopFileService files((dir / "data").string(), queue, workers, log);
  EXPECT_EQ(files.persistentDataPath(), (dir / "data").string());
  EXPECT_TRUE(files.folderExists(files.persistentDataPath()));

  std::optional<FileOutcome> told;
  files.captureScreenshot("screenshot.png", [&](const FileOutcome& o) { told = o; });
  const std::string path = (dir / "data" / "screenshot.png").string();
  ASSERT_EQ(files.pendingCaptures(), std::vector<std::string>{path});
  files.captureFrame(frame(64, 96), "");
  EXPECT_TRUE(files.pendingCaptures().empty());
  // Only the main thread moves the picture into place, and it has not drained yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(files.fileExists(path));
  EXPECT_FALSE(told);
  ASSERT_TRUE(drainUntil([&] { return told.has_value(); }));
  EXPECT_TRUE(told->ok) << told->error;
  ASSERT_TRUE(files.fileExists(path)) << "in place when the caller is told";
  EXPECT_EQ(entries(dir / "data"), std::vector<std::string>{"screenshot.png"});
  std::optional<Bitmap> back = peekshot::test::codec().decodeFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 64);
  EXPECT_EQ(back->height, 96);
  EXPECT_EQ(back->rgba, frame(64, 96).rgba);
  EXPECT_TRUE(log.all().empty());
}

// A share's capture still being written when a save asks for its own into the same file:
// the share's picture must not appear and be taken for the save's.
TEST_F(DesktopFilesTest, AnOlderCaptureOnItsWayGivesWayToANewerOneIntoTheSameFile) {
  WorkerPool workers(queue, WorkerPool::kInline);
  DesktopFileService files((dir / "data").string(), queue, workers, log);
  std::optional<FileOutcome> first, second;
  files.captureScreenshot("screenshot.png", [&](const FileOutcome& o) { first = o; });
  std::string path = files.pendingCaptures().at(0);
  files.captureFrame(frame(8, 8), "");
  files.captureScreenshot("screenshot.png", [&](const FileOutcome& o) { second = o; });
  queue.drain();
  EXPECT_FALSE(files.fileExists(path));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->ok);
  EXPECT_EQ(first->error, "replaced by a newer capture");
  EXPECT_EQ(files.pendingCaptures(), std::vector<std::string>{path});
  files.captureFrame(frame(16, 16), "");
  queue.drain();
  ASSERT_TRUE(second && second->ok);
  std::optional<Bitmap> back = peekshot::test::codec().decodeFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 16);
  EXPECT_EQ(entries(dir / "data"), std::vector<std::string>{"screenshot.png"});
  EXPECT_TRUE(log.all().empty());
}

TEST_F(DesktopFilesTest, AFailedCaptureIsLoggedAndToldAndNoFileAppears) {
  WorkerPool workers(queue, WorkerPool::kInline);
  DesktopFileService files((dir / "data").string(), queue, workers, log);
  std::string path = (dir / "data" / "no-such-folder" / "screenshot.png").string();
  std::optional<FileOutcome> unwritten, undrawn;
  files.captureScreenshot(path, [&](const FileOutcome& o) { unwritten = o; });
  files.captureFrame(frame(8, 8), "");
  queue.drain();
  EXPECT_FALSE(files.fileExists(path));
  ASSERT_TRUE(unwritten);
  EXPECT_FALSE(unwritten->ok);
  // In plain words, without the file names only the log needs.
  EXPECT_EQ(unwritten->error, "the folder is missing");
  ASSERT_EQ(log.all().size(), 1u);
  EXPECT_NE(log.all()[0].find("screen capture to " + path + " failed"), std::string::npos);

  files.captureScreenshot("x.png", [&](const FileOutcome& o) { undrawn = o; });
  files.captureFrame(std::nullopt, "nothing is drawn in this run");
  EXPECT_EQ(log.all().size(), 2u);
  EXPECT_FALSE(undrawn) << "told in a later frame, as every outcome is";
  queue.drain();
  ASSERT_TRUE(undrawn);
  EXPECT_EQ(undrawn->error, "nothing is drawn in this run");
}

TEST_F(DesktopFilesTest, ARunEndingBeforeThePlacementLeavesNoTemporaryFile) {
  for (bool serviceFirst : {true, false}) {
    {
      std::unique_ptr<DesktopFileService> files;
      WorkerPool workers(queue, 2);
      files = std::make_unique<DesktopFileService>((dir / "data").string(), queue, workers, log);
      files->captureScreenshot("screenshot.png", [](const FileOutcome&) {});
      // Large enough that the worker is likely still on it when the run ends.
      files->captureFrame(frame(640, 960), "");
      if (serviceFirst) files.reset();
      // The pool goes here (joining its workers), then the service if it is still there.
    }
    queue.drain();
    EXPECT_TRUE(entries(dir / "data").empty()) << (serviceFirst ? "service first" : "pool first");
  }
}

TEST_F(DesktopFilesTest, FileAndFolderOperations) {
  WorkerPool workers(queue, 2);
  DesktopFileService files((dir / "data").string(), queue, workers, log);
  std::string a = (dir / "a.png").string(), b = (dir / "deep" / "er" / "b.png").string();
  std::ofstream(a) << "picture";
  auto copy = [&] {
    std::optional<FileOutcome> outcome;
    files.copyFile(a, b, [&](const FileOutcome& o) { outcome = o; });
    EXPECT_FALSE(outcome) << "a copy is told in a later frame";
    EXPECT_TRUE(drainUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(FileOutcome{});
  };
  std::string error;
  EXPECT_FALSE(copy().ok) << "no folder yet";
  EXPECT_TRUE(files.createFolder((dir / "deep" / "er").string(), &error)) << error;
  EXPECT_TRUE(files.createFolder((dir / "deep" / "er").string(), &error)) << "exists: fine";
  FileOutcome copied = copy();
  EXPECT_TRUE(copied.ok) << copied.error;
  std::ofstream(a) << "another";
  FileOutcome again = copy();
  EXPECT_FALSE(again.ok);
  EXPECT_NE(again.error.find("exists"), std::string::npos);
  std::ifstream in(b);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "picture") << "never overwritten";

  EXPECT_TRUE(files.deleteFile(b, &error));
  EXPECT_FALSE(files.fileExists(b));
  EXPECT_FALSE(files.deleteFile(b, &error));
  EXPECT_FALSE(files.fileExists((dir / "deep").string())) << "a folder is not a file";
  EXPECT_FALSE(files.createFolder(a + "/sub", &error)) << "under a file";
}

// The pictures folder is the desktop's, unless it names only the home folder (what an
// unset folder reads as) or is missing or relative.
std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Someone else's file that links placed in our folders point at.
struct Bait {
  explicit Bait(const fs::path& dir) : path(dir / "their-file") { std::ofstream(path) << kText; }
  bool untouched() const { return contents(path) == kText; }
  static constexpr const char* kText = "not yours";
  fs::path path;
};

TEST_F(DesktopFilesTest, ACaptureNeverWritesThroughALinkAtItsTemporaryOrFinalName) {
  Bait bait(dir);
  fs::create_directories(dir / "data");
  std::string path = (dir / "data" / "screenshot.png").string();
  // Links at the names a capture's temporary would once have had, and at the final name.
  for (int n = 1; n <= 8; ++n)
    fs::create_symlink(bait.path, dir / "data" /
                                      (".screenshot.png." + std::to_string(getpid()) + "-" +
                                       std::to_string(n) + ".part"));
  fs::create_symlink(bait.path, path);
  {
    WorkerPool workers(queue, WorkerPool::kInline);
    DesktopFileService files((dir / "data").string(), queue, workers, log);
    std::optional<FileOutcome> told;
    files.captureScreenshot("screenshot.png", [&](const FileOutcome& o) { told = o; });
    files.captureFrame(frame(8, 8), "");
    queue.drain();
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->ok) << told->error;
  }
  EXPECT_TRUE(bait.untouched());
  EXPECT_FALSE(fs::is_symlink(path)) << "the link is replaced, not followed";
  EXPECT_TRUE(peekshot::test::codec().decodeFile(path));
  // The links at our temporary names of this run (a run before this one) are gone.
  EXPECT_EQ(entries(dir / "data"), std::vector<std::string>{"screenshot.png"});
}

TEST_F(DesktopFilesTest, TheGalleryCopyNeverGoesThroughALinkAndSaysOneIsInTheWay) {
  Bait bait(dir);
  WorkerPool workers(queue, WorkerPool::kInline);
  DesktopFileService files((dir / "data").string(), queue, workers, log);
  fs::path work = dir / "data" / "screenshot.png", gallery = dir / "gallery";
  fs::create_directories(gallery);
  std::ofstream(work) << "picture";
  std::string error;
  // A link at the final name, to a file and to nothing.
  fs::create_symlink(bait.path, gallery / "a.png");
  fs::create_symlink(dir / "nowhere", gallery / "b.png");
  for (const char* name : {"a.png", "b.png"}) {
    EXPECT_FALSE(copyNow(files, work, gallery / name, &error)) << name;
    EXPECT_EQ(error, "a link is in the way at " + (gallery / name).string());
  }
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  // A work file that is a link is not read: its target would end up in the gallery.
  fs::remove(work);
  fs::create_symlink(bait.path, work);
  EXPECT_FALSE(copyNow(files, work, gallery / "c.png", &error));
  EXPECT_EQ(error, "a link is in the way at " + work.string());
  EXPECT_TRUE(bait.untouched());
  EXPECT_EQ(entries(gallery), (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(DesktopFilesTest, ACopyStoppedMidwayLeavesNoPartialFileAndStaleOnesGoAtStart) {
  fs::path gallery = dir / "gallery";
  fs::create_directories(gallery);
  fs::create_directories(dir / "data");
  // Temporaries of a run that was killed (a process number no process has).
  const char* stale = ".screenshot.png.999999999-4.part";
  std::ofstream(dir / "data" / stale) << "half";
  std::ofstream(gallery / ".screenshot_2024_3_7_9_5_2.png.999999999-1-0badf00d.part") << "half";
  std::ofstream(gallery / ".hidden.part") << "not ours";
  std::ofstream(gallery / ".notes.txt.999999999-1.part") << "not ours either";
  WorkerPool workers(queue, WorkerPool::kInline);
  DesktopFileService files((dir / "data").string(), queue, workers, log);
  EXPECT_FALSE(fs::exists(dir / "data" / stale));

  fs::path big = dir / "data" / "screenshot.png";
  std::ofstream(big) << std::string(256 * 1024, 'x');
  // The disk gives out a third of the way through the copy.
  struct rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  struct rlimit small = before;
  small.rlim_cur = 80 * 1024;
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  std::string error;
  bool copied = copyNow(files, big, gallery / "shot.png", &error);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(copied);
  EXPECT_EQ(error, "the file is too large for the disk");
  // Nothing under the final name, no temporary of ours; the stale one went with the copy.
  EXPECT_EQ(entries(gallery),
            (std::vector<std::string>{".hidden.part", ".notes.txt.999999999-1.part"}));
  EXPECT_TRUE(copyNow(files, big, gallery / "shot.png", &error)) << error;
  EXPECT_EQ(fs::file_size(gallery / "shot.png"), 256u * 1024);
}

// The pictures folder comes from xdg-user-dir, unless it answers only the home folder (its
// answer when none is set) or is missing.
TEST_F(DesktopFilesTest, TheGalleryIsThePicturesFolderOrTheGivenOne) {
  struct Case {
    const char* answer;
    const char* folder;
  } cases[] = {
      {"", "/home/u/Pictures"},        {"/home/u/Bilder", "/home/u/Bilder"},
      {"/home/u", "/home/u/Pictures"}, {"/home/u/", "/home/u/Pictures"},
      {"Bilder", "/home/u/Pictures"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DesktopGallery::picturesFolder(c.answer, "/home/u"), c.folder) << c.answer;
  DesktopGallery gallery("", "/home/u", log);
  EXPECT_EQ(gallery.folder("/../../../../DCIM/Screenshots"),
            (fs::path(DesktopGallery::picturesFolder("/home/u")) / "Screenshots").string());

  DesktopGallery given((dir / "shots/").string(), "/home/u", log);
  EXPECT_EQ(given.folder("/../../../../DCIM/Screenshots"), (dir / "shots").string());
  given.scanFile("/x/screenshot_1.png");
  ASSERT_EQ(log.all().size(), 1u);
  EXPECT_NE(log.all()[0].find("/x/screenshot_1.png"), std::string::npos);
}

}  // namespace
}  // namespace peekshot::os
