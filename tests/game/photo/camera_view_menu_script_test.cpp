/*
 * Drives CameraViewMenuScript on a panel built in code, with a fake camera whose devices, frames
 * and failures each test sets by hand. A test fills the device list, builds the panel, then steps
 * the engine so that the view opens a camera. Taking a photo spans two frames: the first reads the
 * preview band from the screen into the capture image, the second reads the capture block and
 * hands it to the save list as Base64 PNG text. A second later the view hides itself. A recording
 * backend shows which rectangles were read, and in what order.
 */
#include "game/photo/camera_view_menu_script.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/base64.h"
#include "engine/engine_components.h"
#include "engine/render/render_backend.h"
#include "engine/services/camera_service.h"
#include "engine/services/image_codec.h"
#include "engine/standard_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game_components.h"
#include "game/photo/camera_scroll_save_script.h"
#include "os/video/sdl_backend.h"
#include "support/test_codec.h"
#include "support/test_services.h"

namespace peekshot::game {

using namespace os;
namespace {

using namespace engine;

// The software backend, remembering every rectangle read back from the frame (screen
// pixels, origin top-left) and the frame it was read in.
class ReadRecordingBackend : public RenderBackend {
 public:
  explicit ReadRecordingBackend(std::unique_ptr<RenderBackend> inner) : m_inner(std::move(inner)) {}
  int width() const override { return m_inner->width(); }
  int height() const override { return m_inner->height(); }
  void beginFrame(Color clear) override { m_inner->beginFrame(clear); }
  void draw(const QuadDraw& quad) override { m_inner->draw(quad); }
  void fillRect(Rect rect, Color color) override { m_inner->fillRect(rect, color); }
  // The rectangle is noted before the read is passed on, so a read that fails is counted too.
  bool readPixels(IntRect rect, std::vector<uint8_t>& rgba) override {
    reads.push_back(rect);
    return m_inner->readPixels(rect, rgba);
  }
  void present() override { m_inner->present(); }
  // In order of reading: for a photo with a camera, entry 0 is the preview band and entry 1 the
  // capture block.
  std::vector<IntRect> reads;

 private:
  std::unique_ptr<RenderBackend> m_inner;
};

// The camera panel of the menu built in code on a screen of the given size: the preview
// square in the middle, the guide over it, the 640 x 960 holder with the capture block,
// the take button, the angle texts and a save list in its own hidden panel.
class CameraViewTest : public ::testing::Test {
 protected:
  // Call once per test, after setting the camera list and any permission answer, since the view
  // acts on them in its first frames. With render false there is no backend, which is enough for
  // tests that look at state and not at pixels.
  void build(int width = 640, int height = 960, bool render = false) {
    if (render) {
      std::string error;
      auto sw = createSoftwareBackend(width, height, &error);
      ASSERT_TRUE(sw) << error;
      backend = std::make_unique<ReadRecordingBackend>(std::move(sw));
    }
    engine = std::make_unique<StandardEngine>(services, 1, backend.get());
    // The screen size is set before any object is initialised, because the view fits its holder to
    // the screen when it starts.
    engine->setScreen({width, height});
    engine->log().setEcho(false);
    registerEngineComponents(engine->registry());
    registerGameComponents(engine->registry());
    // Ties the delivery from the fake services to the engine's frames, so a test has to step
    // before it looks for an opened camera.
    engine->addFrameHook([this] { services.deliver(); });

    Object& canvas = engine->createObject("CANVAS");
    canvas.add<Canvas>();
    canvas.add<RectTransform>();
    engine->initialise(canvas);

    Object& savePanel = ui("CAMERA_VIEW_SAVE", {0, 0}, {640, 960}, &canvas);
    saveList = &savePanel.add<CameraScrollSaveScript>();
    // Hidden before it is initialised, so the save list starts out closed and it is the photo that
    // shows it.
    savePanel.setActive(false);
    engine->initialise(savePanel);

    Object& root = ui("CAMERA_VIEW", {0, 0}, {640, 960}, &canvas);
    view = &root.add<CameraViewMenuScript>();
    Object& webcam = ui("WEBCAM_IMAGE", {0, 0}, {640, 640}, &root);
    view->WEBCAM_IMAGE = &webcam.add<RawImage>();
    Object& guide = ui("GUIDE_IMAGE", {0, 0}, {640, 640}, &root);
    view->GUIDE_IMAGE = &guide.add<RawImage>();
    view->GUIDE_IMAGE->color = {1, 1, 1, 0.3f};
    Object& content = ui("VIEW_CONTENT", {0, 0}, {640, 960}, &root);
    view->VIEW_CONTENT = &content;
    // The block sits flush in the holder's top-left corner: with the origin in the middle, its
    // left edge is -192 - 128 = -320 and its top edge 352 + 128 = 480, which are the edges of a
    // 640 x 960 area.
    Object& capture = ui("CAPTURE_IMAGE", {-192, 352}, {256, 256}, &content);
    view->CAPTURE_IMAGE = &capture.add<Image>();
    Object& take = ui("BUTTON_TAKE_PHOTO", {0, -400}, {200, 80}, &root);
    take.add<Image>();
    view->UI_BUTTON_TAKE_PHOTO = &take.add<Button>();
    Ref<Text>* texts[3] = {&view->TEXT_ROTATE_X, &view->TEXT_ROTATE_Y, &view->TEXT_ROTATE_Z};
    for (int i = 0; i < 3; ++i)
      *texts[i] =
          &ui("TEXT_ROTATE_" + std::string(1, "XYZ"[i]), {-200.f + 200 * i, -300}, {100, 40}, &root)
               .add<Text>();
    view->CAMERA_SAVE_VIEW = &savePanel;
    view->SCRIPT_CAMERA_SCROLL_SAVE = saveList;
    // Comes last, when every reference of the script is filled in, so that its start finds them
    // all.
    engine->initialise(root);
  }

  // The position is local to the parent and counted from its middle with y upward, in design units
  // and not in screen pixels.
  Object& ui(const std::string& name, Vec2 pos, Vec2 size, Object* parent) {
    Object& o = engine->createObject(name);
    o.setParent(parent, false);
    o.setLocalPosition({pos.x, pos.y, 0});
    o.add<RectTransform>().size = size;
    return o;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  std::vector<std::string> angleTexts() const {
    return {view->TEXT_ROTATE_X->text, view->TEXT_ROTATE_Y->text, view->TEXT_ROTATE_Z->text};
  }
  Vec3 webcamScale() const { return view->WEBCAM_IMAGE->object().localScale(); }

  // The order of these members matters. They are destroyed from the last to the first, so the
  // engine goes before the backend and the services it uses.
  test::TestServices services;
  test::FakeCameraService& camera = services.camera;
  std::unique_ptr<ReadRecordingBackend> backend;
  std::unique_ptr<StandardEngine> engine;
  CameraViewMenuScript* view = nullptr;
  CameraScrollSaveScript* saveList = nullptr;
};

// The first device doubles as main and front camera here, so both names are the same and there is
// nothing to change to. The second device is not taken as a substitute.
TEST_F(CameraViewTest, AFirstDeviceThatFacesFrontOpensAndTheChangeDoesNothing) {
  camera.list = {{"Face", true}, {"Other", false}};
  build();
  steps(2);
  ASSERT_EQ(camera.opened.size(), 1u);
  EXPECT_EQ(camera.last().device, "Face");
  EXPECT_TRUE(camera.last().playing);
  EXPECT_EQ(camera.last().requestedWidth, 640);
  EXPECT_EQ(camera.last().requestedHeight, 960);
  EXPECT_TRUE(view->boolIsFrontCamera);
  EXPECT_EQ(view->strCameraName, "Face");
  EXPECT_EQ(view->strFrontCameraName, "Face");
  view->OnMenuButtonChangeCameraPressed();
  EXPECT_EQ(camera.opened.size(), 1u);
}

// Each camera has its own three angles, 0, 0, 270 for the main one and 0, 180, 90 for the front
// one. A change brings in the other set, and edits to one set survive a round trip.
TEST_F(CameraViewTest, MainAndFrontOpensOnFrontAndTheChangeAlternatesKeepingAngles) {
  camera.list = {{"Back", false}, {"Face", true}};
  build();
  steps(2);
  ASSERT_EQ(camera.opened.size(), 1u);
  EXPECT_EQ(camera.last().device, "Face");
  EXPECT_EQ(angleTexts(), (std::vector<std::string>{"0", "180", "90"}));
  EXPECT_EQ(view->WEBCAM_IMAGE->object().localEuler(), (Vec3{0, 180, 90}));
  EXPECT_EQ(view->WEBCAM_IMAGE->texture, camera.last().texture);
  // The preview's material holds the picture as well, so both references must move to the new
  // camera. A stale one would go on showing the camera that was let go.
  EXPECT_EQ(view->WEBCAM_IMAGE->materialTexture, camera.last().texture);

  view->OnMenuButtonChangeCameraPressed();
  ASSERT_EQ(camera.opened.size(), 2u);
  EXPECT_EQ(camera.last().device, "Back");
  // The camera it replaced is stopped and let go.
  EXPECT_FALSE(camera.opened[0]->playing);
  EXPECT_FALSE(camera.opened[0]->alive);
  EXPECT_FALSE(view->boolIsFrontCamera);
  EXPECT_EQ(angleTexts(), (std::vector<std::string>{"0", "0", "270"}));
  view->OnButtonAddZPressed();
  view->OnButtonMinusXPressed();
  // Only the main camera's angles moved: z went from 270 to 315, and x from 0 to -45, which wraps
  // to 315.
  EXPECT_EQ(angleTexts(), (std::vector<std::string>{"315", "0", "315"}));

  view->OnMenuButtonChangeCameraPressed();
  EXPECT_EQ(camera.last().device, "Face");
  EXPECT_EQ(angleTexts(), (std::vector<std::string>{"0", "180", "90"}));
  view->OnMenuButtonChangeCameraPressed();
  EXPECT_EQ(camera.last().device, "Back");
  EXPECT_EQ(angleTexts(), (std::vector<std::string>{"315", "0", "315"}));
  EXPECT_EQ(view->WEBCAM_IMAGE->object().localEuler(), (Vec3{315, 0, 315}));
  EXPECT_EQ(camera.opened.size(), 4u);
  // Four openings, but just one still alive: each change lets go of the camera before it, so
  // devices do not pile up.
  EXPECT_EQ(std::count_if(camera.opened.begin(), camera.opened.end(),
                          [](const auto& o) { return o->alive; }),
            1);
}

// Adding wraps only above 360 and subtracting only below 0. From 270 that gives 315, 360, then 405
// becomes 45. Going down gives 0, then -45 becomes 315.
TEST_F(CameraViewTest, AngleButtonsWrapStrictlySoZeroAndThreeSixtyBothOccur) {
  build();  // no camera: the buttons work all the same
  // +45 three times from 270, then -45 twice.
  const float zWant[] = {315, 360, 45, 0, 315};
  for (int i = 0; i < 5; ++i) {
    if (i < 3)
      view->OnButtonAddZPressed();
    else
      view->OnButtonMinusZPressed();
    // Exact comparison is fine here, since multiples of 45 in this range have no rounding error as
    // floats.
    EXPECT_EQ(view->floatCameraZ, zWant[i]) << i;
    EXPECT_EQ(view->TEXT_ROTATE_Z->text, CameraViewMenuScript::angleText(zWant[i]));
  }
  EXPECT_EQ(view->TEXT_ROTATE_Z->text, "315");
  view->OnButtonMinusYPressed();
  EXPECT_EQ(view->floatCameraY, 315);
  view->OnButtonAddXPressed();
  EXPECT_EQ(view->floatCameraX, 45);
  EXPECT_EQ(view->WEBCAM_IMAGE->object().localEuler(), (Vec3{45, 315, 315}));
  // The front triple is untouched.
  EXPECT_EQ((Vec3{view->floatFrontCameraX, view->floatFrontCameraY, view->floatFrontCameraZ}),
            (Vec3{0, 180, 90}));
  // Whole angles are written without decimals, but a fraction is kept and not rounded away.
  EXPECT_EQ(CameraViewMenuScript::angleText(22.5f), "22.5");
}

TEST_F(CameraViewTest, PreviewScaleFollowsThePictureOnceItIsWiderThan100Pixels) {
  camera.list = {{"Back", false}};
  build();
  steps(2);
  // These scales are set by hand as markers. If the view touched either object while the picture
  // is still tiny, the values would change.
  view->WEBCAM_IMAGE->object().setLocalScale({1, 1, 1});
  view->GUIDE_IMAGE->object().setLocalScale({2, 2, 2});
  steps(3);  // 16 x 16: nothing changes
  EXPECT_EQ(webcamScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(view->GUIDE_IMAGE->object().localScale(), (Vec3{2, 2, 2}));
  camera.frame(640, 480, {1, 0, 0, 1});
  steps(1);
  // The longer side is stretched and the shorter stays at 1: 640 / 480 = 1.3333 across. For 480 x
  // 640 below, the same factor moves to y.
  EXPECT_NEAR(webcamScale().x, 1.3333f, 1e-4f);
  EXPECT_EQ(webcamScale().y, 1);
  EXPECT_EQ(webcamScale().z, 1);
  EXPECT_EQ(view->GUIDE_IMAGE->object().localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(view->GUIDE_IMAGE->object().localEuler(), (Vec3{0, 0, 270}));
  // A camera that changes its resolution while playing is followed at once.
  camera.frame(480, 640, {1, 0, 0, 1});
  steps(1);
  EXPECT_EQ(webcamScale().x, 1);
  EXPECT_NEAR(webcamScale().y, 1.3333f, 1e-4f);
}

TEST_F(CameraViewTest, OnATallScreenThePhotoReadsTheBandThenTheCaptureBlock) {
  camera.list = {{"Back", false}};
  build(1080, 1920, true);
  steps(2);
  camera.frame(640, 480, {0, 0.5f, 1, 1});
  steps(1);
  // Start: one unit of the holder is one screen pixel, its top-left on the design area's.
  float s = 640.f / 1080;
  EXPECT_EQ(view->VIEW_CONTENT->localScale(), (Vec3{s, s, s}));
  // Shrinking about the middle would pull the holder away from the corner. Moving it left and up
  // by half of the lost size puts its top-left back on the design area's.
  EXPECT_FLOAT_EQ(view->VIEW_CONTENT->localPosition().x, -(640 - 640 * s) * 0.5f);
  EXPECT_FLOAT_EQ(view->VIEW_CONTENT->localPosition().y, (960 - 960 * s) * 0.5f);
  EXPECT_FALSE(view->VIEW_CONTENT->activeSelf());

  view->OnMenuButtonTakePhotoPressed();
  // The guide is hidden in the press itself, before the frame is drawn, or it would be part of the
  // picture read at the end of that frame.
  EXPECT_FALSE(view->GUIDE_IMAGE->object().activeSelf());
  steps(1);  // TakePhoto reads at the end of this frame
  ASSERT_EQ(backend->reads.size(), 1u);
  // (0, 420, 1080, 1080) counted from the bottom is rows 420 to 1500 from the top.
  EXPECT_EQ(backend->reads[0], (IntRect{0, 1920 - 420 - 1080, 1080, 1080}));
  EXPECT_TRUE(view->VIEW_CONTENT->activeSelf());
  EXPECT_FALSE(view->UI_BUTTON_TAKE_PHOTO->interactable);
  EXPECT_FALSE(camera.last().playing);
  ASSERT_TRUE(view->webcamTexture);  // stopped, kept
  ASSERT_TRUE(view->CAPTURE_IMAGE->sprite);
  EXPECT_EQ(view->CAPTURE_IMAGE->sprite->region, (IntRect{0, 0, 1080, 1080}));
  // The band holds the blue preview.
  Color c = view->CAPTURE_IMAGE->sprite->texture->getPixel(540, 540);
  EXPECT_NEAR(c.b, 1, 0.02f);
  // The save list has nothing yet, because what has been read so far is the preview band and not
  // the finished photo.
  EXPECT_FALSE(saveList->strSavePhoto);

  steps(1);  // CapturePhoto reads at the end of the next frame
  ASSERT_EQ(backend->reads.size(), 2u);
  // T = 150: (0, 1514, 256, 256) from the bottom is rows 150 to 406 from the top.
  EXPECT_EQ(backend->reads[1], (IntRect{0, 1920 - 1514 - 256, 256, 256}));
  EXPECT_TRUE(view->CAMERA_SAVE_VIEW->activeSelf());
  ASSERT_TRUE(saveList->strSavePhoto);
  auto png = base64Decode(*saveList->strSavePhoto);
  ASSERT_TRUE(png);
  auto photo = peekshot::test::codec().decode(*png);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->width, 256);
  EXPECT_EQ(photo->height, 256);
  // The capture block shows the band: blue in its middle.
  const uint8_t* mid = &photo->rgba[(128 * 256 + 128) * 4];
  EXPECT_LT(mid[0], 10);
  EXPECT_GT(mid[2], 245);
  EXPECT_EQ(mid[3], 255);

  // The second runs from the capture, not from the press: the view is still there after 29 frames
  // and hides at the 30th.
  steps(29);
  EXPECT_TRUE(view->object().activeSelf());
  steps(1);  // one second after the photo
  EXPECT_FALSE(view->object().activeSelf());
  EXPECT_TRUE(view->CAMERA_SAVE_VIEW->activeSelf());
}

TEST_F(CameraViewTest, AfterAResizeThePhotoIsTheBlockOfTheScreenAsItIsThen) {
  // The view starts on a 640 x 960 screen (inside a larger output), then the window grows
  // to 960 x 1440 before the photo: the holder is fitted again for the photo, so its
  // 256 x 256 units are the screen's 256 x 256 pixels, not a 384-pixel zoom of them.
  camera.list = {{"Back", false}};
  // The output is built at the final size from the start. Only the engine's screen size changes
  // later, so both reads stay inside the output.
  build(960, 1440, true);
  engine->setScreen({640, 960});
  steps(2);
  camera.frame(640, 480, {0, 0.5f, 1, 1});
  steps(1);
  EXPECT_EQ(view->VIEW_CONTENT->localScale(), (Vec3{1, 1, 1}));
  engine->setScreen({960, 1440});
  steps(1);
  view->OnMenuButtonTakePhotoPressed();
  steps(2);
  float s = 640.f / 960;
  // The scale was 1 at the start and is 640 / 960 = 0.6667 now. Without fitting it again, the
  // block would cover 256 x 1.5 = 384 pixels and the photo would hold just a part of it.
  EXPECT_EQ(view->VIEW_CONTENT->localScale(), (Vec3{s, s, s}));
  ASSERT_EQ(backend->reads.size(), 2u);
  // The preview is now 640 x 1.5 = 960 pixels on each side, centred in the height: (1440 - 960) /
  // 2 = 240. The screen has the design area's proportions, so the block starts at row 0.
  EXPECT_EQ(backend->reads[0], (IntRect{0, 240, 960, 960}));
  EXPECT_EQ(backend->reads[1], (IntRect{0, 0, 256, 256}));
  // The capture image covers exactly the block: 256 units at 1.5 pixels per unit, times s.
  Rect r = RectTransform::rectOf(view->CAPTURE_IMAGE->object());
  Affine2 m = view->CAPTURE_IMAGE->object().worldMatrix();
  Vec2 a = engine->worldToScreen(m.apply({r.x, r.y}));
  Vec2 b = engine->worldToScreen(m.apply({r.x + r.w, r.y + r.h}));
  EXPECT_NEAR(b.x - a.x, 256, 0.01f);
  EXPECT_NEAR(b.y - a.y, 256, 0.01f);
  EXPECT_NEAR(a.x, 0, 0.01f);
  // Screen coordinates from worldToScreen count y from the bottom, so the top edge of the block is
  // at 1440, while the rectangle read above counts from the top and has 0.
  EXPECT_NEAR(b.y, 1440, 0.01f);
}

// The flag and the texts may change only once the new camera is really open. Otherwise the angle
// buttons would edit the set of a camera that is not showing.
TEST_F(CameraViewTest, AChangeToACameraThatGivesNoPictureKeepsTheFlagAndTexts) {
  camera.list = {{"Back", false}, {"Face", true}};
  build();
  steps(2);
  ASSERT_TRUE(view->boolIsFrontCamera);
  std::vector<std::string> before = angleTexts();
  camera.failOpen = true;
  view->OnMenuButtonChangeCameraPressed();
  EXPECT_TRUE(view->boolIsFrontCamera);
  EXPECT_EQ(angleTexts(), before);
}

TEST_F(CameraViewTest, WithoutAuthorizationThePhotoIsTheDefaultContentBlock) {
  camera.list = {{"Back", false}};
  // The answer is set before the panel is built, because the view asks for the camera as it
  // starts.
  services.permissions.setAnswer(kCameraPermission, false);
  build(640, 960, true);
  steps(5);
  EXPECT_TRUE(camera.opened.empty());
  EXPECT_FALSE(view->webcamTexture);
  view->OnMenuButtonTakePhotoPressed();
  steps(2);
  // Without a camera the photo is cut from a built-in picture, so nothing is read from the screen
  // and the holder stays hidden. The save list still gets its photo within the same two frames.
  EXPECT_TRUE(backend->reads.empty());
  EXPECT_FALSE(view->VIEW_CONTENT->activeSelf());
  ASSERT_TRUE(saveList->strSavePhoto);
  auto photo = peekshot::test::codec().decode(*base64Decode(*saveList->strSavePhoto));
  ASSERT_TRUE(photo);
  ASSERT_EQ(photo->width, 256);
  TextureRef content = services.assets.builtinTexture("content_default");
  ASSERT_TRUE(content);
  // The block from the resource's bottom-left pixel.
  for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {100, 200}}) {
    Color want = content->getPixel(x, y);
    // getPixel counts rows from the bottom and the decoded photo from the top, so y is turned
    // over: pixel (0, 0) of the resource is found in row 255 of the photo.
    const uint8_t* got = &photo->rgba[((255 - y) * 256 + x) * 4];
    EXPECT_NEAR(got[0], want.r * 255, 1) << x << "," << y;
    EXPECT_NEAR(got[1], want.g * 255, 1) << x << "," << y;
    EXPECT_NEAR(got[2], want.b * 255, 1) << x << "," << y;
  }
  steps(30);
  EXPECT_FALSE(view->object().activeSelf());
}

// The two ways of leaving the view differ. After a photo the next showing opens the main camera,
// and after the close button it opens the front one.
TEST_F(CameraViewTest, ShowingAgainAfterAPhotoReopensTheMainCamera) {
  camera.list = {{"Back", false}, {"Face", true}};
  build();
  steps(2);
  EXPECT_EQ(camera.last().device, "Face");
  view->OnMenuButtonTakePhotoPressed();
  // Two frames for the two reads and 30 for the second that follows, so the view has just hidden
  // itself.
  steps(32);
  EXPECT_FALSE(view->object().activeSelf());
  view->object().setActive(true);
  // Checked without a step in between: showing the view again opens the camera at once.
  EXPECT_EQ(camera.last().device, "Back");
  EXPECT_TRUE(camera.last().playing);
  EXPECT_FALSE(view->boolIsFrontCamera);
  // The photo had hidden the guide, shown the holder and locked the button. All three must be
  // back, or the next photo could not be taken.
  EXPECT_TRUE(view->GUIDE_IMAGE->object().activeSelf());
  EXPECT_FALSE(view->VIEW_CONTENT->activeSelf());
  EXPECT_TRUE(view->UI_BUTTON_TAKE_PHOTO->interactable);
  // After the close button the next showing opens the front camera again.
  view->OnButtonClosePressed();
  // Closing lets the camera go altogether, whereas after a photo the stopped camera is kept.
  EXPECT_FALSE(view->webcamTexture);
  EXPECT_FALSE(camera.last().alive);
  view->object().setActive(true);
  steps(1);
  EXPECT_EQ(camera.last().device, "Face");
}

// Closing has to cancel the pending hide. The 40 frames run past the moment when the photo's
// second would have ended, and the newly shown view must still be there.
TEST_F(CameraViewTest, ClosingDuringThePhotoSecondDoesNotHideTheNextShowing) {
  camera.list = {{"Back", false}};
  build();
  steps(2);
  view->OnMenuButtonTakePhotoPressed();
  steps(10);
  view->OnButtonClosePressed();
  view->object().setActive(true);
  steps(40);
  EXPECT_TRUE(view->object().activeSelf());
}

TEST_F(CameraViewTest, ACameraThatFailsGoesBackToNoCameraWithOneLogLine) {
  camera.list = {{"Back", false}};
  build();
  steps(2);
  ASSERT_EQ(camera.opened.size(), 1u);
  // The list is emptied before the failure is reported, so the view finds no other camera to fall
  // back on.
  camera.list.clear();  // unplugged
  camera.last().failure = "test camera \"Back\": the camera was unplugged";
  // More frames than the failure needs, so that a message repeated in each frame would show up in
  // the count below.
  steps(3);
  EXPECT_FALSE(view->webcamTexture);
  EXPECT_FALSE(view->WEBCAM_IMAGE->texture);
  int lines = 0;
  for (const std::string& l : engine->log().all()) lines += l.find("camera stopped") == 0;
  EXPECT_EQ(lines, 1);
  view->OnMenuButtonTakePhotoPressed();  // no camera: the default block, no crash
  steps(2);
  EXPECT_TRUE(saveList->strSavePhoto);
  camera.list = {{"Back", false}};  // plugged back in
  view->object().setActive(true);
  steps(1);
  // Two openings in all, so the view did not open anything in the time without a device.
  ASSERT_EQ(camera.opened.size(), 2u);
  EXPECT_TRUE(camera.last().playing);
}

}  // namespace
}  // namespace peekshot::game
