#include "os/files/desktop_file_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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
  files.writeCapture(path, frame(8, 8));
  files.settle();
  queue.drain();
  EXPECT_FALSE(files.fileExists(path));
  ASSERT_EQ(log.all().size(), 1u);
  EXPECT_NE(log.all()[0].find("screen capture to " + path + " failed"), std::string::npos);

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
