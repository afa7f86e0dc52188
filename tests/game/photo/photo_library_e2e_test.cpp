// The photo library through the built binary: scripted headless runs and the prefs tool.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/base64.h"
#include "engine/services/image_codec.h"
#include "support/binary_run.h"
#include "support/test_codec.h"

namespace peekshot::game {

using namespace engine;
namespace {

using test::BinaryRunTest;
using test::Result;
namespace fs = std::filesystem;

class PhotoLibraryEndToEnd : public BinaryRunTest {
 protected:
  // Reads the preferences through a second run of the binary, so it sees only what an earlier run
  // left on disk. The exit code check is non-fatal because gtest's ASSERT macros cannot be used in
  // a function that returns a value.
  nlohmann::json dump() {
    Result r = run({"prefs", "dump", "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }
  // The objects of the last traced frame, by name.
  static nlohmann::json lastObject(const std::vector<nlohmann::json>& trace,
                                   const std::string& name) {
    // The trace must hold at least one frame, which is why the tests assert the exit code before
    // they read it.
    for (auto& o : trace.back()["objects"])
      if (o["name"] == name) return o;
    // An unknown name gives a null value. Looking up "active" in it gives null again, which equals
    // neither true nor false, so the caller's check fails instead of passing by accident.
    return {};
  }
};

TEST_F(PhotoLibraryEndToEnd, MenuSeedsTheSlotsAndThePhotoListLoadsThem) {
  fs::path script = write("menu.jsonl", "{\"frame\": 5, \"click\": \"BUTTON_CAMERA_PHOTO\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--scene", "Menu", "--frames", "60", "--input", script.string(),
                           "--trace", trace.string(), "--trace-objects", "CAMERA_PHOTO_VIEW"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Only the final frame is judged, so the run must be long enough for the seeding and the loading
  // of all twelve slots to finish after the click.
  auto list = lastObject(readTrace(trace), "CAMERA_PHOTO_VIEW");
  EXPECT_EQ(list["active"], true);
  auto& fields = list["components"]["CameraScrollPhotoScript"];
  EXPECT_EQ(fields["boolIsLoaded"], true);
  EXPECT_EQ(fields["intCameraImageCount"], 12);

  auto prefs = dump();
  EXPECT_EQ(prefs["CAMERA_IMAGE_COUNT"], 12);
  // The string check has to come first: looking up a missing key yields null, and two nulls
  // compare equal, so absent slots would otherwise pass the comparison.
  for (int n = 1; n <= 12; ++n) {
    auto key = "CAMERA_IMAGE_" + std::to_string(n);
    ASSERT_TRUE(prefs[key].is_string()) << key;
    EXPECT_EQ(prefs[key], prefs["CAMERA_IMAGE_1"]) << key;
  }
  // Decoding one slot is enough, since the loop has shown that all twelve hold the same text.
  auto png = engine::base64Decode(prefs["CAMERA_IMAGE_1"].get<std::string>());
  ASSERT_TRUE(png);
  EXPECT_TRUE(peekshot::test::codec().decode(*png));
}

TEST_F(PhotoLibraryEndToEnd, AskedPermissionsWalkTheChainThroughTheDialog) {
  // The first dialog opens without a click on the panel, so the script starts with an answer. Each
  // later permission takes two clicks, one on the panel's button to ask and one to allow, four
  // frames apart.
  fs::path script = write("ask.jsonl",
                          "{\"frame\": 10, \"click\": \"PERMISSION_DIALOG_ALLOW\"}\n"
                          "{\"frame\": 14, \"click\": \"BUTTON_PERMISSION\"}\n"
                          "{\"frame\": 18, \"click\": \"PERMISSION_DIALOG_ALLOW\"}\n"
                          "{\"frame\": 22, \"click\": \"BUTTON_PERMISSION\"}\n"
                          "{\"frame\": 26, \"click\": \"PERMISSION_DIALOG_ALLOW\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--scene", "Menu", "--frames", "32", "--permissions", "ask", "--input",
                           script.string(), "--trace", trace.string(), "--trace-objects",
                           "PERMISSION_TEXT,PERMISSION_VIEW"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> texts;
  auto frames = readTrace(trace);
  // Collapses the per-frame texts into the order in which they appeared: frames reading A, A,
  // empty, B, B give A, B. Empty texts are skipped.
  for (auto& f : frames)
    for (auto& o : f["objects"])
      if (o["name"] == "PERMISSION_TEXT") {
        std::string t = o["components"]["Text"]["text"];
        if (!t.empty() && (texts.empty() || texts.back() != t)) texts.push_back(t);
      }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "REQUEST PERMISSION android.permission.WRITE_EXTERNAL_STORAGE",
                       "REQUEST PERMISSION android.permission.CAMERA",
                       "REQUEST PERMISSION android.permission.RECORD_AUDIO"}));
  // Starts out false, so a panel absent from the last frame fails the test just as one still
  // showing does.
  bool panelGone = false;
  for (auto& o : frames.back()["objects"])
    if (o["name"] == "PERMISSION_VIEW") panelGone = o["active"] == false;
  EXPECT_TRUE(panelGone);
}

TEST_F(PhotoLibraryEndToEnd, ADroppedPictureGoesToTheSlotThePlayerPicks) {
  // The title's backdrop: a portrait PNG, cropped to its centre square.
  fs::path picture = fs::path(PEEKSHOT_SOURCE_ASSETS) / "sprites" / "bg_title.png";
  fs::path text = write("notes.txt", "not a picture");
  // A PNG header that claims 9000 x 9000 pixels.
  fs::path huge = write(
      "huge.png",
      std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x23\x28\0\0\x23\x28\x08\x06\0\0\0\0\0\0\0",
                  33));
  // A headless run reads dropped files at once (in a window a worker thread does), so the
  // picture is in the save list by the click.
  std::string script = "{\"frame\": 5, \"drop\": \"" + text.string() + "\"}\n";
  // The file ends after its 33 header bytes and holds no pixels, so the refusal can rest only on
  // the claimed size, which at four bytes a pixel would be 324,000,000 bytes. The length is passed
  // explicitly because the text contains zero bytes.
  script += "{\"frame\": 10, \"drop\": \"" + huge.string() + "\"}\n";
  script += "{\"frame\": 20, \"drop\": \"" + picture.string() + "\"}\n";
  script += "{\"frame\": 70, \"click\": \"SAVE_BUTTON_2\"}\n";
  fs::path scriptFile = write("drop.jsonl", script);
  fs::path trace = dir / "trace.jsonl";
  Result r = run(
      headless({"--scene", "Menu", "--frames", "110", "--no-render", "--input", scriptFile.string(),
                "--trace", trace.string(), "--trace-objects", "DROP_TEXT,CAMERA_SAVE_VIEW"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Keeps each text the drop line showed, in order, because a later drop may replace an earlier
  // message and the last frame alone would not show both refusals.
  std::vector<std::string> lines;
  for (auto& f : readTrace(trace))
    for (auto& o : f["objects"])
      if (o["name"] == "DROP_TEXT") {
        std::string t = o["components"]["Text"]["text"];
        if (lines.empty() || lines.back() != t) lines.push_back(t);
      }
  // Matches part of a line, so other words around the message do not matter.
  auto has = [&](const std::string& s) {
    for (auto& l : lines)
      if (l.find(s) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("notes.txt: not a PNG or JPEG picture")) << testing::PrintToString(lines);
  EXPECT_TRUE(has("huge.png: picture too large")) << testing::PrintToString(lines);
  auto frames = readTrace(trace);
  EXPECT_EQ(lastObject(frames, "CAMERA_SAVE_VIEW")["active"], false);  // closed after the save

  auto prefs = dump();
  std::string saved = prefs["CAMERA_IMAGE_2"];
  // Slot 1 still holds the seeded picture and serves as the reference: slot 2 must differ from it,
  // while the neighbouring slot 3 and the last slot must still equal it.
  EXPECT_NE(saved, prefs["CAMERA_IMAGE_1"]);
  for (int n : {1, 3, 12})
    EXPECT_EQ(prefs["CAMERA_IMAGE_" + std::to_string(n)], prefs["CAMERA_IMAGE_1"]);
  auto png = engine::base64Decode(saved);
  ASSERT_TRUE(png);
  auto image = peekshot::test::codec().decode(*png);
  ASSERT_TRUE(image);
  // The source is portrait, so equal sides show that the picture was made square before it was
  // stored.
  EXPECT_EQ(image->width, 256);
  EXPECT_EQ(image->height, 256);
  // Byte 3 is the alpha of the first pixel, so 255 means that corner was stored fully opaque.
  EXPECT_EQ(image->rgba[3], 255);
}

}  // namespace
}  // namespace peekshot::game
