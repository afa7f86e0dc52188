#include "os/files/desktop_file_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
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
  fs::path dir;
  MainThreadQueue queue;
  Log log;
};

TEST_F(DesktopFilesTest, ACaptureAppearsWholeOnlyWhenTheMainThreadPlacesIt) {
  DesktopFileService files((dir / "data").string(), queue, log);
  EXPECT_EQ(files.persistentDataPath(), (dir / "data").string());
  EXPECT_TRUE(files.folderExists(files.persistentDataPath()));

  files.captureScreenshot("screenshot.png");
  std::vector<std::string> requests = files.takeCaptureRequests();
  ASSERT_EQ(requests, std::vector<std::string>{(dir / "data" / "screenshot.png").string()});
  EXPECT_TRUE(files.takeCaptureRequests().empty());

  files.writeCapture(requests[0], frame(64, 96));
  files.settle();
  // Written, but only under a temporary name: a routine polling now finds nothing.
  EXPECT_FALSE(files.fileExists(requests[0]));
  EXPECT_EQ(queue.drain(), 1u);
  ASSERT_TRUE(files.fileExists(requests[0]));
  EXPECT_EQ(entries(dir / "data"), std::vector<std::string>{"screenshot.png"});
  std::optional<Bitmap> back = peekshot::test::codec().decodeFile(requests[0]);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 64);
  EXPECT_EQ(back->height, 96);
  EXPECT_EQ(back->rgba, frame(64, 96).rgba);
  EXPECT_TRUE(log.all().empty());
}

// A share's capture still being written when a save asks for its own into the same file:
// the share's picture must not appear and be taken for the save's.
TEST_F(DesktopFilesTest, AnOlderCaptureOnItsWayGivesWayToANewerOneIntoTheSameFile) {
  DesktopFileService files((dir / "data").string(), queue, log);
  files.captureScreenshot("screenshot.png");
  std::string path = files.takeCaptureRequests().at(0);
  files.writeCapture(path, frame(8, 8));
  files.settle();
  files.captureScreenshot("screenshot.png");  // before the first one is placed
  queue.drain();
  EXPECT_FALSE(files.fileExists(path));
  EXPECT_EQ(files.takeCaptureRequests(), std::vector<std::string>{path});
  files.writeCapture(path, frame(16, 16));
  files.settle();
  queue.drain();
  std::optional<Bitmap> back = peekshot::test::codec().decodeFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 16);
  EXPECT_EQ(entries(dir / "data"), std::vector<std::string>{"screenshot.png"});
  EXPECT_TRUE(log.all().empty());
}

TEST_F(DesktopFilesTest, AFailedWriteIsLoggedAndNoFileAppears) {
  DesktopFileService files((dir / "data").string(), queue, log);
  std::string path = (dir / "data" / "no-such-folder" / "screenshot.png").string();
  files.captureScreenshot(path);
  files.takeCaptureRequests();
  files.writeCapture(path, frame(8, 8));
  files.settle();
  queue.drain();
  EXPECT_FALSE(files.fileExists(path));
  ASSERT_EQ(log.all().size(), 1u);
  EXPECT_NE(log.all()[0].find("screen capture to " + path + " failed"), std::string::npos);
  // The routine waiting for the file learns it at once, in plain words.
  EXPECT_EQ(files.captureFailure(path), "the folder is missing");
  files.captureScreenshot(path);
  EXPECT_EQ(files.captureFailure(path), "") << "a new request is on its way";

  files.captureFailed((dir / "data" / "x.png").string(), "nothing is drawn in this run");
  EXPECT_EQ(log.all().size(), 2u);
}

TEST_F(DesktopFilesTest, ARunEndingBeforeThePlacementLeavesNoTemporaryFile) {
  {
    DesktopFileService files((dir / "data").string(), queue, log);
    files.writeCapture((dir / "data" / "screenshot.png").string(), frame(32, 32));
    files.settle();
  }
  EXPECT_TRUE(entries(dir / "data").empty());
}

TEST_F(DesktopFilesTest, FileAndFolderOperations) {
  DesktopFileService files((dir / "data").string(), queue, log);
  std::string a = (dir / "a.png").string(), b = (dir / "deep" / "er" / "b.png").string();
  std::ofstream(a) << "picture";
  std::string error;
  EXPECT_FALSE(files.copyFile(a, b, &error)) << "no folder yet";
  EXPECT_TRUE(files.createFolder((dir / "deep" / "er").string(), &error)) << error;
  EXPECT_TRUE(files.createFolder((dir / "deep" / "er").string(), &error)) << "exists: fine";
  EXPECT_TRUE(files.copyFile(a, b, &error)) << error;
  std::ofstream(a) << "another";
  EXPECT_FALSE(files.copyFile(a, b, &error));
  EXPECT_NE(error.find("exists"), std::string::npos);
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
    DesktopFileService files((dir / "data").string(), queue, log);
    files.captureScreenshot("screenshot.png");
    files.writeCapture(files.takeCaptureRequests().at(0), frame(8, 8));
    files.settle();
    queue.drain();
  }
  EXPECT_TRUE(bait.untouched());
  EXPECT_FALSE(fs::is_symlink(path)) << "the link is replaced, not followed";
  EXPECT_TRUE(peekshot::test::codec().decodeFile(path));
  // The links at our temporary names of this run (a run before this one) are gone.
  EXPECT_EQ(entries(dir / "data"), std::vector<std::string>{"screenshot.png"});
}

TEST_F(DesktopFilesTest, TheGalleryCopyNeverGoesThroughALinkAndSaysOneIsInTheWay) {
  Bait bait(dir);
  DesktopFileService files((dir / "data").string(), queue, log);
  fs::path work = dir / "data" / "screenshot.png", gallery = dir / "gallery";
  fs::create_directories(gallery);
  std::ofstream(work) << "picture";
  std::string error;
  // A link at the final name, to a file and to nothing.
  fs::create_symlink(bait.path, gallery / "a.png");
  fs::create_symlink(dir / "nowhere", gallery / "b.png");
  for (const char* name : {"a.png", "b.png"}) {
    EXPECT_FALSE(files.copyFile(work.string(), (gallery / name).string(), &error)) << name;
    EXPECT_EQ(error, "a link is in the way at " + (gallery / name).string());
  }
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  // A work file that is a link is not read: its target would end up in the gallery.
  fs::remove(work);
  fs::create_symlink(bait.path, work);
  EXPECT_FALSE(files.copyFile(work.string(), (gallery / "c.png").string(), &error));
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
  DesktopFileService files((dir / "data").string(), queue, log);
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
  bool copied = files.copyFile(big.string(), (gallery / "shot.png").string(), &error);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(copied);
  EXPECT_EQ(error, "the file is too large for the disk");
  // Nothing under the final name, no temporary of ours; the stale one went with the copy.
  EXPECT_EQ(entries(gallery),
            (std::vector<std::string>{".hidden.part", ".notes.txt.999999999-1.part"}));
  EXPECT_TRUE(files.copyFile(big.string(), (gallery / "shot.png").string(), &error)) << error;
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
