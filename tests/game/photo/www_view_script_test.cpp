// The web image view on the real Menu scene, downloading through the real client from a
// server on 127.0.0.1 that answers in every way a server on the internet might.
#include "game/photo/www_view_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/base64.h"
#include "engine/services/image_codec.h"
#include "game/photo/capture_block.h"
#include "support/hostile_cases.h"
#include "support/test_codec.h"
#include "web_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

using test::LoopbackServer;
namespace pictures = test::pictures;

// Colours are packed as red, green, blue, alpha from the highest byte down, so 0xFF0000FF is red
// 255 with alpha 255. The corner test packs the saved bytes in the same order to compare them.
constexpr uint32_t kRed = 0xFF0000FF, kBlue = 0x0000FFFF;

// A picture the way a server sends one.
LoopbackServer::Handler serve(std::string type, std::string body) {
  // The handler runs long after serve() has returned, so it owns its type and body. It only reads
  // them, which lets one route answer any number of requests alike.
  return [type = std::move(type), body = std::move(body)](LoopbackServer::Connection& c) {
    c.respond(200, type, body);
  };
}

// The photo the save list was handed, decoded.
engine::Bitmap savedPhoto(CameraScrollSaveScript& save) {
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value. The
  // value_or fallbacks carry a failed step on to an empty bitmap instead of reading an optional
  // that holds nothing.
  EXPECT_TRUE(save.strSavePhoto.has_value());
  auto bytes = engine::base64Decode(save.strSavePhoto.value_or(""));
  EXPECT_TRUE(bytes.has_value());
  auto image = peekshot::test::codec().decode(bytes.value_or(std::vector<uint8_t>{}));
  EXPECT_TRUE(image.has_value());
  return image.value_or(engine::Bitmap{});
}

// Rows run from the top with four bytes a pixel: in a picture 256 wide, x 5 and y 10 start at byte
// (10 * 256 + 5) * 4 = 10260. Nothing is checked against the size, so x and y must lie inside. The
// pointer is good only while the bitmap lives.
const uint8_t* pixelAt(const engine::Bitmap& b, int x, int yFromTop) {
  return &b.rgba[(static_cast<size_t>(yFromTop) * b.width + x) * 4];
}

class WWWViewTest : public WebFixture {
 protected:
  // openWebView() holds an ASSERT. When it fails here, gtest skips the test body, so no test goes
  // on with a view that is not shown.
  void SetUp() override { openWebView(); }
};

// The parameter is an index into hostileCases(), not the case itself, so the suite can be made
// from a plain number range.
class WWWViewHostileTest : public WWWViewTest, public ::testing::WithParamInterface<int> {};

// One body serves good and bad answers alike. The case says which line is due and whether a
// picture must appear; without one, the default texture must still be the one shown, compared by
// address. If no line comes in time, downloadThroughField() returns a text of its own, which then
// shows up in the failed comparison.
TEST_P(WWWViewHostileTest, EachAnswerGivesItsLine) {
  const test::HostileCase c = test::hostileCases()[static_cast<size_t>(GetParam())];
  const std::string& name = c.name;
  const std::string url = test::serveHostileCase(server, name);
  EXPECT_EQ(downloadThroughField(url), c.line);
  EXPECT_EQ(view().boolWasDownloaded, c.picture);
  engine::Texture* shown = view().WWW_IMAGE->texture.get();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown != view().TEXTURE_DEFAULT.get(), c.picture);
  if (name == "good PNG") {
    EXPECT_EQ(shown->width(), 300);
    EXPECT_EQ(shown->height(), 200);
    EXPECT_EQ(view().CAPTURE_IMAGE->sprite->region, (engine::IntRect{0, 0, 300, 200}));
  }
  // The upper limit is exclusive: a width of 8192 reduced 8 times is 1024 and fails, reduced 16
  // times it is 512 and passes.
  if (name == "12 MB JPEG" || name == "8192 x 8192 PNG") {
    // Decoded toward the size it is shown at, not at its full size.
    EXPECT_GE(shown->width(), 512);
    EXPECT_LT(shown->width(), 1024);
  }
  // A file address must not turn into a request for that path either. The loop also passes when
  // the server was asked for nothing.
  if (name == "redirect to file" || name == "typed file address") {
    for (const std::string& path : server.requests())
      EXPECT_EQ(path.find("passwd"), std::string::npos);
  }
  // Whatever happened, nothing is left on the network.
  EXPECT_TRUE(stepUntil([&] { return http.activeTransfers() == 0; }, 2));
  // The longest frame goes into the test report only; no limit is checked. It includes the frames
  // stepped while SetUp opened the view.
  RecordProperty("longest_frame_ms", std::to_string(longestStep * 1000));
}

// Range leaves out its end, so a list of n cases gives the indices 0 to n - 1, and a case added to
// the list becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, WWWViewHostileTest,
                         ::testing::Range(0, static_cast<int>(test::hostileCases().size())),
                         [](const ::testing::TestParamInfo<int>& param) {
                           // gtest takes only letters, digits and underscores in these names, so
                           // "8192 x 8192 PNG" becomes "8192_x_8192_PNG". The results must stay
                           // unique: two case names that differ only in punctuation would clash.
                           std::string n =
                               test::hostileCases()[static_cast<size_t>(param.param)].name;
                           // The cast matters because isalnum is undefined for a negative char.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(WWWViewTest, AnInputFieldAddressOf300CharactersIsRequestedWithItsFirst256) {
  server.route("/long", serve("image/png", pictures::solidPng(8, 8, kRed)));
  // The padding goes after the question mark, so cutting the address shortens only the query and
  // the path still matches the "/long" route.
  std::string url = server.url("/long?");
  url += std::string(300 - url.size(), 'q');
  ASSERT_EQ(url.size(), 300u);
  EXPECT_EQ(downloadThroughField(url), "LOAD IMAGE SUCCESS");
  ASSERT_EQ(server.requests().size(), 1u);
  // The server records the path and query without the origin, so the origin is put back before
  // comparing. With an origin of 22 characters, for example, the recorded request would be 234
  // long.
  std::string origin = server.url("");
  EXPECT_EQ(origin + server.requests()[0], url.substr(0, 256));
  EXPECT_EQ(view().strURL, url.substr(0, 256));
}

TEST_F(WWWViewTest, AnEmptyFieldTextIsPassedOnAndFailsWithItsOwnLine) {
  EXPECT_EQ(downloadThroughField(""), "LOAD IMAGE ERROR : no address");
  // strURL is an optional, and here it must hold an empty string rather than nothing. An empty
  // text from the keyboard, by contrast, leaves it unset.
  EXPECT_EQ(view().strURL, std::string());
  EXPECT_FALSE(view().MESSAGE_INPUT->activeSelf());
}

TEST_F(WWWViewTest, TheKeyboardOpensWithTheStartAddressAndIsCutTo256WhileOpen) {
  view().OnMenuButtonURLPressed();
  auto& keyboard = services.keyboard;
  ASSERT_TRUE(keyboard.active());
  EXPECT_EQ(keyboard.text(), "https://");
  services.script.typeIntoKeyboard(std::string(300, 'a'));
  EXPECT_EQ(keyboard.text().size(), 308u);
  step();
  EXPECT_EQ(keyboard.text(), "https://" + std::string(248, 'a'));
  EXPECT_TRUE(keyboard.active());
  // Cutting the text must not count as confirming it, so no address is taken yet.
  EXPECT_FALSE(view().strURL.has_value());
}

TEST_F(WWWViewTest, AnAddressConfirmedOnTheKeyboardIsDownloaded) {
  server.route("/k.png", serve("image/png", pictures::solidPng(16, 16, kBlue)));
  view().OnMenuButtonURLPressed();
  services.keyboard.setText("");
  // The typing reaches the keyboard and not the game: the field beneath keeps its text.
  engine.input().beginFrame();
  engine.input().text(server.url("/k.png"));
  step();
  EXPECT_EQ(services.keyboard.text(), server.url("/k.png"));
  EXPECT_EQ(view().MESSAGE_INPUT_FIELD->text, "https://");
  // Enter goes into a frame of its own, after the text has been checked on the keyboard. The
  // fixture's frame hook hands the input to the keyboard at the start of each step.
  engine.input().beginFrame();
  engine.input().key(engine::Key::Enter, true);
  step();
  // Without the release, Enter would stay held through all the frames stepped below.
  engine.input().key(engine::Key::Enter, false);
  EXPECT_FALSE(services.keyboard.active());
  EXPECT_EQ(view().strURL, server.url("/k.png"));
  // Once an address is accepted the handle is dropped, in contrast to the empty text in the next
  // test.
  EXPECT_EQ(view().keyboardInput, nullptr);
  ASSERT_TRUE(stepUntil([&] { return view().boolWasDownloaded; }));
  EXPECT_EQ(debugLines().back(), "LOAD IMAGE SUCCESS");
}

TEST_F(WWWViewTest, AnEmptyKeyboardTextIsNotUsedAndTheHandleStays) {
  view().OnMenuButtonURLPressed();
  services.keyboard.setText("");
  services.script.keyboardKey("enter");
  steps(3);
  EXPECT_FALSE(view().strURL.has_value());
  // The confirmed text was empty, so the view neither takes an address nor lets go of its keyboard
  // handle.
  EXPECT_NE(view().keyboardInput, nullptr);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(WWWViewTest, After404SaveDoesNothing) {
  server.route("/gone.png",
               [](LoopbackServer::Connection& c) { c.respond(404, "text/plain", "no"); });
  EXPECT_EQ(downloadThroughField(server.url("/gone.png")),
            "LOAD IMAGE ERROR : the server answered 404 (not found)");
  view().OnMenuButtonSavePressed();
  // A save that works hides the view about 30 frames later, as the green key test shows. Forty
  // frames outlast that, so a view still active at the end proves that no save was begun.
  steps(40);
  EXPECT_FALSE(view().VIEW_CONTENT->activeSelf());
  EXPECT_FALSE(saveList().CAMERA_VIEW_SAVE->activeSelf());
  EXPECT_FALSE(saveList().strSavePhoto.has_value());
  EXPECT_TRUE(view().object().activeSelf());
}

TEST_F(WWWViewTest, SavingKeysOutPureGreenAndKeepsGreen229) {
  // Pure green everywhere but a red square, one pixel of green 229 and one of green 230
  // with a little red; both of those stay opaque.
  auto picture = [](int x, int y) -> uint32_t {
    // Both single pixels lie outside the red square, which ends before x 128. The first misses the
    // key by one step of green, the second only by its trace of red.
    if (x == 200 && y == 10) return 0x00E500FF;  // green 229
    if (x == 201 && y == 10) return 0x01E600FF;  // red 1, green 230
    if (x >= 64 && x < 128 && y >= 64 && y < 128) return kRed;
    return 0x00FF00FF;
  };
  server.route("/green.png", serve("image/png", pictures::png(256, 256, picture)));
  ASSERT_EQ(downloadThroughField(server.url("/green.png")), "LOAD IMAGE SUCCESS");
  view().OnMenuButtonSavePressed();
  EXPECT_TRUE(view().VIEW_CONTENT->activeSelf());
  step();  // the capture runs at the end of this frame
  ASSERT_TRUE(saveList().strSavePhoto.has_value());
  EXPECT_TRUE(saveList().CAMERA_VIEW_SAVE->activeSelf());

  engine::Bitmap photo = savedPhoto(saveList());
  ASSERT_EQ(photo.width, 256);
  ASSERT_EQ(photo.height, 256);
  // A keyed pixel loses its colour as well as its alpha: all four bytes are zero.
  const uint8_t* keyed = pixelAt(photo, 5, 5);
  EXPECT_EQ((std::array<int, 4>{keyed[0], keyed[1], keyed[2], keyed[3]}),
            (std::array<int, 4>{0, 0, 0, 0}));
  const uint8_t* red = pixelAt(photo, 90, 90);
  EXPECT_EQ((std::array<int, 4>{red[0], red[1], red[2], red[3]}),
            (std::array<int, 4>{255, 0, 0, 255}));
  const uint8_t* g229 = pixelAt(photo, 200, 10);
  EXPECT_EQ((std::array<int, 4>{g229[0], g229[1], g229[2], g229[3]}),
            (std::array<int, 4>{0, 229, 0, 255}));
  const uint8_t* g230 = pixelAt(photo, 201, 10);
  EXPECT_EQ(g230[3], 255);
  // Starting at byte 3 and going on by 4 visits the alpha bytes alone. Of 65536 pixels, the 4096
  // of the red square and the two single ones stay opaque, which leaves 61438.
  int transparent = 0;
  for (size_t i = 3; i < photo.rgba.size(); i += 4) transparent += photo.rgba[i] == 0;
  EXPECT_EQ(transparent, 256 * 256 - 64 * 64 - 2);

  // The view hides itself a second later; the save list stays open.
  steps(29);
  // With the capture frame this is 30 frames after the save, and the view must still show. Two
  // frames later it must be gone, which leaves a frame of slack for rounding in the timer.
  EXPECT_TRUE(view().object().activeSelf());
  steps(2);
  EXPECT_FALSE(view().object().activeSelf());
  EXPECT_TRUE(saveList().CAMERA_VIEW_SAVE->activeSelf());
}

TEST_F(WWWViewTest, ANonSquarePictureIsSavedWithGreenMarginsKeyedOut) {
  server.route("/wide.png", serve("image/png", pictures::solidPng(256, 128, kBlue)));
  ASSERT_EQ(downloadThroughField(server.url("/wide.png")), "LOAD IMAGE SUCCESS");
  view().OnMenuButtonSavePressed();
  step();
  engine::Bitmap photo = savedPhoto(saveList());
  // Centred in the 256 x 256 block, a picture 128 high covers rows 64 to 191, so row 5 is margin
  // and row 128 is picture.
  EXPECT_EQ(pixelAt(photo, 128, 5)[3], 0) << "the margin above the picture";
  EXPECT_EQ(pixelAt(photo, 128, 128)[2], 255) << "the picture";
  EXPECT_EQ(pixelAt(photo, 128, 128)[3], 255);
}

TEST_F(WWWViewTest, HidingAndShowingAgainReturnsToTheDefaultPictureAndDisablesSaving) {
  server.route("/a.png", serve("image/png", pictures::solidPng(32, 32, kRed)));
  ASSERT_EQ(downloadThroughField(server.url("/a.png")), "LOAD IMAGE SUCCESS");
  ASSERT_TRUE(view().boolWasDownloaded);
  view().OnButtonClosePressed();
  step();
  engine.findComponent<MenuScript>()->OnMenuButtonWWWPressed();
  step();
  EXPECT_EQ(view().WWW_IMAGE->texture, view().TEXTURE_DEFAULT);
  EXPECT_FALSE(view().boolWasDownloaded);
  EXPECT_FALSE(view().strURL.has_value());
  // The earlier download must not be saved from a view that shows the default picture again.
  view().OnMenuButtonSavePressed();
  steps(3);
  EXPECT_FALSE(saveList().strSavePhoto.has_value());
}

// The two pictures differ in width so that the test can tell which is shown. The slow one was
// asked for first but arrives last and replaces the fast one, while strURL keeps the address
// entered last.
TEST_F(WWWViewTest, ASecondAddressStartsASecondDownloadAndEachWritesItsResult) {
  server.route("/slow.png", [](LoopbackServer::Connection& c) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    c.respond(200, "image/png", pictures::solidPng(10, 10, kRed));
  });
  server.route("/fast.png", serve("image/png", pictures::solidPng(20, 20, kBlue)));
  view().MESSAGE_INPUT_FIELD->text = server.url("/slow.png");
  view().OnMessageInputTextEndEdit();
  step();
  view().MESSAGE_INPUT_FIELD->text = server.url("/fast.png");
  view().OnMessageInputTextEndEdit();
  // The 400 ms delay keeps the arrivals in different frames. If both came in one frame, a width of
  // 20 might never be seen and this wait would run out.
  ASSERT_TRUE(stepUntil([&] { return view().WWW_IMAGE->texture->width() == 20; }));
  ASSERT_TRUE(stepUntil([&] { return view().WWW_IMAGE->texture->width() == 10; }));
  EXPECT_EQ(debugLines(), (std::vector<std::string>{"LOAD IMAGE SUCCESS", "LOAD IMAGE SUCCESS"}));
  EXPECT_EQ(view().strURL, server.url("/fast.png"));
}

TEST_F(WWWViewTest, HidingTheViewDuringADownloadDropsItsResult) {
  server.route("/late.png", [](LoopbackServer::Connection& c) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    c.respond(200, "image/png", pictures::solidPng(12, 12, kRed));
  });
  view().MESSAGE_INPUT_FIELD->text = server.url("/late.png");
  view().OnMessageInputTextEndEdit();
  step();
  view().OnButtonClosePressed();
  step();
  // Closing the view has to end the transfer itself, not just ignore its result.
  EXPECT_EQ(http.activeTransfers(), 0u);
  // This outlasts the handler's 300 ms, so an answer still wanted would have arrived by the steps
  // that follow. The view is then opened again to show that neither its picture nor its text was
  // touched.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  steps(5);
  engine.findComponent<MenuScript>()->OnMenuButtonWWWPressed();
  steps(5);
  EXPECT_EQ(view().WWW_IMAGE->texture, view().TEXTURE_DEFAULT);
  EXPECT_TRUE(debugLines().empty());
}

TEST_F(WWWViewTest, RemovingTheSceneDuringADownloadCancelsIt) {
  server.route("/hang.png", [](LoopbackServer::Connection& c) { c.waitClosed(30); });
  view().MESSAGE_INPUT_FIELD->text = server.url("/hang.png");
  view().OnMessageInputTextEndEdit();
  // The scene may only go once the request has reached the server; otherwise there might be no
  // transfer yet to cancel.
  ASSERT_TRUE(stepUntil([&] { return server.requests().size() == 1; }, 3));
  EXPECT_EQ(http.activeTransfers(), 1u);
  // Loading in Single mode replaces the Menu scene and the view with it, without the close button
  // being pressed.
  engine.scenes().load("Stage", engine::LoadMode::Single);
  steps(3);
  EXPECT_EQ(http.activeTransfers(), 0u);
}

TEST_F(WWWViewTest, TheStatusLinesStayInTheirBandNewestKept) {
  WWWViewScript& v = view();
  ASSERT_EQ(v.STATUS_ROWS, 4);  // the scene's band
  for (int i = 1; i <= 6; ++i) v._DEBUG("LOAD IMAGE ERROR : " + std::to_string(i));
  EXPECT_EQ(v.DEBUG_TEXT->text,
            "LOAD IMAGE ERROR : 3\nLOAD IMAGE ERROR : 4\nLOAD IMAGE ERROR : 5\n"
            "LOAD IMAGE ERROR : 6\n");
  // A line too long for one row takes two.
  v._DEBUG(std::string(v.STATUS_ROW_CHARACTERS + 1, 'e'));
  EXPECT_EQ(v.DEBUG_TEXT->text, "LOAD IMAGE ERROR : 5\nLOAD IMAGE ERROR : 6\n" +
                                    std::string(v.STATUS_ROW_CHARACTERS + 1, 'e') + "\n");
}

TEST_F(WWWViewTest, TheDebugTextStartsAgainPast1024Characters) {
  WWWViewScript& v = view();
  v.STATUS_ROWS = 0;  // the text alone, without the band of the scene
  const std::string line(100, 'x');
  // Each call adds a line break, so ten lines make 10 * 101 = 1010 characters.
  for (int i = 0; i < 10; ++i) v._DEBUG(line);
  v._DEBUG(std::string(13, 'y'));  // 1010 + 14: not past the limit yet
  EXPECT_EQ(v.DEBUG_TEXT->text.size(), 1024u);
  // A text of exactly 1024 is kept. The next line would pass the limit, so the old text goes and
  // only the new line remains.
  v._DEBUG("LAST");
  EXPECT_EQ(v.DEBUG_TEXT->text, "LAST\n");
}

TEST(WWWViewCaptureRect, IsTheDesignAreasTopLeftBlockCountedFromTheBottom) {
  // The block stays 256 pixels at both sizes. A 640 x 960 area widened to 1080 is 1620 high;
  // centred in 1920 it leaves 150 above, and 1920 - 150 - 256 = 1514. At 640 x 960 nothing is left
  // over: 960 - 256 = 704.
  EXPECT_EQ(capture_block::rect(1080, 1920), (engine::IntRect{0, 1514, 256, 256}));
  EXPECT_EQ(capture_block::rect(640, 960), (engine::IntRect{0, 704, 256, 256}));
}

// Channels run from 0 to 1, so 230 / 255.f is the lowest green that counts. A red or blue of 1 /
// 255.f, the smallest step of an 8-bit channel, is enough to refuse the key.
TEST(WWWViewGreenKey, IsRedAndBlueZeroAndGreenFrom230) {
  EXPECT_TRUE(WWWViewScript::isGreenKey({0, 1, 0, 1}));
  EXPECT_TRUE(WWWViewScript::isGreenKey({0, 230 / 255.f, 0, 1}));
  EXPECT_FALSE(WWWViewScript::isGreenKey({0, 229 / 255.f, 0, 1}));
  EXPECT_FALSE(WWWViewScript::isGreenKey({1 / 255.f, 1, 0, 1}));
  EXPECT_FALSE(WWWViewScript::isGreenKey({0, 1, 1 / 255.f, 1}));
}

// On a tall phone screen the picture lands exactly on the capture block.
class WWWViewTallScreenTest : public WebFixture {
 protected:
  WWWViewTallScreenTest() : WebFixture(1080, 1920) {}
  void SetUp() override { openWebView(); }
};

TEST_F(WWWViewTallScreenTest, TheCaptureReadsThePictureFromTheBlockAt0_1514) {
  // Each corner its own colour, so that any shift or flip shows.
  auto picture = [](int x, int y) -> uint32_t {
    // y counts from the top. None of the four colours is the green key, as yellow and white have
    // full red, so each pixel must come back unchanged and opaque.
    bool right = x >= 128, bottom = y >= 128;
    if (!right && !bottom) return kRed;
    if (right && !bottom) return kBlue;
    if (!right && bottom) return 0xFFFF00FF;
    return 0xFFFFFFFF;
  };
  server.route("/corners.png", serve("image/png", pictures::png(256, 256, picture)));
  ASSERT_EQ(downloadThroughField(server.url("/corners.png")), "LOAD IMAGE SUCCESS");
  view().OnMenuButtonSavePressed();
  step();
  engine::Bitmap photo = savedPhoto(saveList());
  ASSERT_EQ(photo.width, 256);
  // Wrong pixels are counted and checked once, because a check for each could print 65536 failures
  // for a single shift.
  int wrong = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint32_t want = picture(x, y);
      const uint8_t* p = pixelAt(photo, x, y);
      // The bytes are widened before shifting, since a plain uint8_t becomes a signed int and 255
      // << 24 does not fit in one.
      uint32_t got = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
      wrong += got != want;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace peekshot::game
