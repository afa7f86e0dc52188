// Every screen by keyboard and by pad, through the binary, with no pointer at all: the
// focus moves among the buttons a tap could reach, Enter / Space / the south button press
// the focused one, and Esc / the east button go one level up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/loopback_server.h"
#include "support/test_pictures.h"

namespace peekshot::test {
namespace {

using Json = nlohmann::json;

// One scripted step: at `frame`, a key ("enter") or a pad button ("pad:buttonSouth"),
// tapped; or a whole event line when it starts with "{".
struct Step {
  int frame;
  std::string what;
};

std::string scriptOf(const std::vector<Step>& steps) {
  std::string s;
  for (const Step& st : steps) {
    std::string f = "{\"frame\": " + std::to_string(st.frame) + ", ";
    if (st.what.rfind("pad:", 0) == 0)
      s += f + "\"gamepad\": \"" + st.what.substr(4) + "\"}\n";
    else if (st.what.rfind("text:", 0) == 0)
      s += f + "\"text\": \"" + st.what.substr(5) + "\"}\n";
    else
      s += f + "\"key\": \"" + st.what + "\"}\n";
  }
  return s;
}

class KeysAndPad : public BinaryRunTest {
 protected:
  // Runs the script headless; the trace keeps the named objects.
  std::vector<Json> play(const std::vector<Step>& steps, std::vector<std::string> args,
                         const std::string& objects, const std::string& env = "") {
    fs::path input = write("input.jsonl", scriptOf(steps));
    fs::path trace = dir / "trace.jsonl";
    args.insert(args.end(),
                {"--input", input.string(), "--trace", trace.string(), "--trace-objects", objects});
    Result r = run(headless(args), env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readTrace(trace);
  }
  static const Json* frameOf(const std::vector<Json>& trace, int64_t frame) {
    for (const Json& f : trace)
      if (f["frame"] == frame) return &f;
    return nullptr;
  }
  static const Json* objectAt(const std::vector<Json>& trace, int64_t frame,
                              const std::string& name) {
    if (const Json* f = frameOf(trace, frame))
      for (const Json& o : (*f)["objects"])
        if (o["name"] == name) return &o;
    return nullptr;
  }
  static bool activeAt(const std::vector<Json>& trace, int64_t frame, const std::string& name) {
    const Json* o = objectAt(trace, frame, name);
    return o && o->at("active").get<bool>();
  }
  static std::string sceneAt(const std::vector<Json>& trace, int64_t frame) {
    const Json* f = frameOf(trace, frame);
    return f && !(*f)["scenes"].empty() ? (*f)["scenes"].back().get<std::string>() : "";
  }
  static bool logged(const std::vector<Json>& trace, const std::string& line) {
    for (const Json& f : trace)
      for (const Json& l : f["log"])
        if (l == line) return true;
    return false;
  }
  std::string dataDir() const { return (dir / "data").string(); }
};

struct Device {
  const char* name;
  std::string press, back, down, right, tab;
};
const Device kKeyboard{"keyboard", "enter", "back", "down", "right", "tab"};
const Device kSpaceKey{"space", "space", "back", "down", "right", "tab"};
const Device kPad{"pad",          "pad:buttonSouth", "pad:buttonEast",
                  "pad:dpadDown", "pad:dpadRight",   "pad:dpadRight"};

TEST_F(KeysAndPad, FromTheTitleToTheFirstStage) {
  for (const Device& d : {kKeyboard, kSpaceKey, kPad}) {
    SCOPED_TRACE(d.name);
    // The first press shows the mark on PLAY, the second presses it; the stage select
    // opens with the mark on stage 1, and one more press opens it.
    auto trace = play({{10, d.press}, {12, d.press}, {30, d.press}},
                      {"--ads", "off", "--frames", "45"}, "BUTTON_PLAY");
    EXPECT_EQ(sceneAt(trace, 11), "Intro");
    EXPECT_EQ(sceneAt(trace, 25), "Stage");
    EXPECT_EQ(sceneAt(trace, 45), "Stage1");
  }
}

TEST_F(KeysAndPad, SettingsOpenAndCloseAndTheBackKeyThenQuits) {
  for (const Device& d : {kKeyboard, kPad}) {
    SCOPED_TRACE(d.name);
    auto trace = play({{10, d.press}, {12, d.down}, {14, d.press}, {20, d.back}, {30, d.back}},
                      {"--ads", "off", "--frames", "60"}, "SETTINGS_PANEL");
    EXPECT_FALSE(activeAt(trace, 13, "SETTINGS_PANEL"));
    EXPECT_TRUE(activeAt(trace, 16, "SETTINGS_PANEL"));
    // One level up: the panel closes and the title stays.
    EXPECT_FALSE(activeAt(trace, 22, "SETTINGS_PANEL"));
    EXPECT_EQ(sceneAt(trace, 25), "Intro");
    // With nothing open the back key quits on the title.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back()["frame"], 30);
  }
}

TEST_F(KeysAndPad, IntoThePhotoMenuFromTheStageSelect) {
  for (const Device& d : {kKeyboard, kPad}) {
    SCOPED_TRACE(d.name);
    // Stage select: the mark starts on stage 1; down twice reaches the photo button.
    auto trace = play({{5, d.press}, {20, d.down}, {22, d.down}, {24, d.press}},
                      {"--scene", "Stage", "--ads", "off", "--frames", "40"}, "BUTTON_PHOTO");
    EXPECT_EQ(sceneAt(trace, 40), "Menu");
  }
}

TEST_F(KeysAndPad, EachMenuPanelOpensAndClosesWithTheBackKey) {
  struct Case {
    const char* panel;
    int downs;  // from "TAKE A PHOTO"
  };
  for (const Device& d : {kKeyboard, kPad})
    for (const Case& c :
         {Case{"CAMERA_VIEW", 0}, Case{"CAMERA_PHOTO_VIEW", 1}, Case{"WWW_VIEW", 2}}) {
      SCOPED_TRACE(std::string(d.name) + " " + c.panel);
      std::vector<Step> steps{{10, d.press}};
      for (int i = 0; i < c.downs; ++i) steps.push_back({12 + 2 * i, d.down});
      // The photo list takes its 1.2 s to load before its close button answers.
      steps.insert(steps.end(), {{20, d.press}, {70, d.back}, {80, d.back}});
      auto trace = play(steps, {"--scene", "Menu", "--ads", "off", "--frames", "90"}, c.panel);
      EXPECT_TRUE(activeAt(trace, 65, c.panel));
      EXPECT_FALSE(activeAt(trace, 75, c.panel));
      EXPECT_EQ(sceneAt(trace, 75), "Menu");
      // Nothing open: back to the title.
      EXPECT_EQ(sceneAt(trace, 90), "Intro");
    }
}

TEST_F(KeysAndPad, ACameraPhotoIsSavedIntoSlotFour) {
  for (const Device& d : {kKeyboard, kPad}) {
    SCOPED_TRACE(d.name);
    fs::remove_all(dir / "data");
    // Open the camera, press the shutter (the mark moved onto it), then in the save
    // list: from its close button four steps in reading order lead to slot 4.
    std::vector<Step> steps{{10, d.press}, {12, d.press}, {90, d.press}};
    for (int i = 0; i < 4; ++i) steps.push_back({150 + 2 * i, d.tab});
    steps.push_back({160, d.press});
    auto trace =
        play(steps, {"--scene", "Menu", "--cameras", "Desk:back", "--frames", "170"}, "SAVE_HINT");
    const Json* hint = objectAt(trace, 165, "SAVE_HINT");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->at("components")["Text"]["text"], "Saved to slot 4");
    Result dump = run({"prefs", "dump", "--data-dir", dataDir()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    Json prefs = Json::parse(dump.out);
    EXPECT_NE(prefs["CAMERA_IMAGE_4"], prefs["CAMERA_IMAGE_3"]);
    EXPECT_EQ(prefs["CAMERA_IMAGE_3"], prefs["CAMERA_IMAGE_5"]);
  }
}

TEST_F(KeysAndPad, AnAddressTypedInTheFieldIsDownloadedAndGoesToTheSaveList) {
  LoopbackServer server;
  server.route("/a.png", [](LoopbackServer::Connection& c) {
    c.respond(200, "image/png", pictures::solidPng(40, 30, 0x00AA00FF));
  });
  for (const Device& d : {kKeyboard, kPad}) {
    SCOPED_TRACE(d.name);
    // The web view; down to TYPE IN A FIELD; the field takes the typing and Enter; then
    // right of ADDRESS is SAVE.
    auto trace = play({{10, d.press},
                       {12, d.down},
                       {14, d.down},
                       {16, d.press},
                       {20, d.down},
                       {22, d.press},
                       {26, "text:" + server.url("/a.png")},
                       {28, "enter"},
                       {90, d.right},
                       {92, d.press}},
                      {"--scene", "Menu", "--ads", "off", "--frames", "110"},
                      "WWW_DEBUG_TEXT,CAMERA_SAVE_VIEW", "no_proxy=127.0.0.1");
    const Json* debug = objectAt(trace, 85, "WWW_DEBUG_TEXT");
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug->at("components")["Text"]["text"], "LOAD IMAGE SUCCESS\n");
    EXPECT_FALSE(activeAt(trace, 91, "CAMERA_SAVE_VIEW"));
    EXPECT_TRUE(activeAt(trace, 100, "CAMERA_SAVE_VIEW"));
  }
}

TEST_F(KeysAndPad, SaveAndShareOnTheShareScreen) {
  for (const Device& d : {kKeyboard, kPad}) {
    SCOPED_TRACE(d.name);
    fs::path gallery = dir / (std::string("gallery-") + d.name);
    auto trace = play({{3, d.press}, {5, d.press}, {20, d.right}, {22, d.press}},
                      {"--scene", "Share", "--frames", "40", "--gallery-dir", gallery.string()},
                      "TEXT_STATUS");
    int pictures = 0;
    std::error_code ec;
    for (fs::directory_iterator it(gallery, ec), end; !ec && it != end; it.increment(ec))
      pictures += it->path().extension() == ".png";
    EXPECT_EQ(pictures, 1);
    int shared = 0;
    for (const Json& f : trace)
      if (f.contains("shared")) shared += static_cast<int>(f["shared"].size());
    EXPECT_EQ(shared, 1);
  }
}

TEST_F(KeysAndPad, TheBackKeyOnAnAdCardWaitsForItsCloseButton) {
  // A fresh store with the house ads: the title's interstitial shows from frame 33 and its
  // close button a little later.
  struct Case {
    const char* name;
    std::string back;
    int frame;
    bool closes;
  };
  for (const Case& c : {Case{"Esc before the close button", "back", 40, false},
                        Case{"Esc after it", "back", 110, true},
                        Case{"pad east after it", "pad:buttonEast", 110, true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "data");
    auto trace = play({{c.frame, c.back}}, {"--frames", "150"}, "ADMOB");
    ASSERT_FALSE(trace.empty());
    // The run goes on either way: the key never reaches the title behind the card.
    EXPECT_EQ(trace.back()["frame"], 150);
    EXPECT_TRUE(logged(trace, "InterstitialOpened"));
    EXPECT_EQ(logged(trace, "InterstitialClosed"), c.closes);
  }
}

// From the title: the settings, their Controls page, then `downs` rows down from the first.
std::vector<Step> toControlRow(int downs) {
  std::vector<Step> steps{{10, "enter"}, {12, "down"}, {14, "enter"}, {16, "up"}, {18, "enter"}};
  for (int i = 0; i < downs; ++i) steps.push_back({20 + 2 * i, "down"});
  return steps;
}

TEST_F(KeysAndPad, ARemappedKeyWorksInTheNextRunAndResetBringsBackTheDefaults) {
  auto text = [](const std::vector<Json>& trace, int64_t f, const std::string& name) {
    const Json* o = objectAt(trace, f, name);
    return o ? o->at("components")["Text"]["text"].get<std::string>() : std::string();
  };
  auto stored = [&](const std::string& key) {
    Result r = run({"prefs", "get", key, "--data-dir", dataDir()});
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  };
  // The Back row waits for a key: W is refused (Move up has it), Q is taken.
  std::vector<Step> steps = toControlRow(6);
  steps.insert(steps.end(), {{40, "enter"}, {42, "w"}, {46, "q"}, {50, "pad:dpadUp"}});
  auto first = play(steps, {"--ads", "off", "--frames", "55"},
                    "TEXT_CONTROL_6,TEXT_CONTROLS_STATUS,CONTROLS_PANEL");
  EXPECT_TRUE(activeAt(first, 39, "CONTROLS_PANEL"));
  EXPECT_EQ(text(first, 41, "TEXT_CONTROL_6"), "Back:  press a key or button");
  EXPECT_EQ(text(first, 44, "TEXT_CONTROLS_STATUS"), "Not taken: W is Move up's already");
  EXPECT_EQ(text(first, 48, "TEXT_CONTROL_6"), "Back:  Q");
  // After a pad button the rows name the pad's buttons.
  EXPECT_EQ(text(first, 52, "TEXT_CONTROL_6"), "Back:  B (east)");
  EXPECT_EQ(stored("PEEKSHOT_KEY_BACK"), "Q");

  // The next run: Q is the back key, and on the title that quits.
  auto second = play({{20, "q"}}, {"--ads", "off", "--frames", "60"}, "BUTTON_PLAY");
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back()["frame"], 20);

  // Reset controls (below the eight rows) puts Esc back; Q then does nothing.
  steps = toControlRow(8);
  steps.push_back({40, "enter"});
  auto reset = play(steps, {"--ads", "off", "--frames", "45"}, "TEXT_CONTROLS_STATUS");
  EXPECT_EQ(text(reset, 44, "TEXT_CONTROLS_STATUS"), "The controls are as they first were");
  EXPECT_EQ(stored("PEEKSHOT_KEY_BACK"), "Esc");
  auto after = play({{20, "q"}}, {"--ads", "off", "--frames", "30"}, "BUTTON_PLAY");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back()["frame"], 30);
}

TEST_F(KeysAndPad, InAStageTheDpadSteersStartPausesAndEastGoesBackToTheTitle) {
  fs::path input = write("pad.jsonl",
                         "{\"frame\": 30, \"gamepad\": \"dpadRight\", \"pressed\": true}\n"
                         "{\"frame\": 50, \"gamepad\": \"dpadRight\", \"pressed\": false}\n"
                         "{\"frame\": 60, \"gamepad\": \"start\"}\n"
                         "{\"frame\": 70, \"gamepad\": \"start\"}\n"
                         "{\"frame\": 80, \"gamepad\": \"buttonEast\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(
      headless({"--scene", "Stage1", "--ads", "off", "--frames", "90", "--input", input.string(),
                "--trace", trace.string(), "--trace-objects", "PLAYER,MAIN_GAME"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto frames = readTrace(trace);
  auto x = [&](int64_t f) { return objectAt(frames, f, "PLAYER")->at("pos")[0].get<double>(); };
  auto paused = [&](int64_t f) {
    return objectAt(frames, f, "MAIN_GAME")
        ->at("components")["MainGameScript"]["PAUSE"]
        .get<bool>();
  };
  ASSERT_TRUE(objectAt(frames, 29, "PLAYER"));
  EXPECT_GT(x(50), x(29) + 20) << "the D-pad steers the hero like the stick";
  EXPECT_EQ(x(58), x(52));
  EXPECT_TRUE(paused(65));
  EXPECT_FALSE(paused(75));
  EXPECT_EQ(sceneAt(frames, 85), "Intro");
}

TEST_F(KeysAndPad, AWaitingPhotoIsNeitherReplacedByADropNorThrownAwayByOneEsc) {
  fs::path dropped = write("dropped.png", pictures::solidPng(64, 64, 0xFF0000FF));
  std::vector<Step> steps{{10, "enter"}, {12, "enter"}, {90, "enter"}};
  std::string lines = scriptOf(steps);
  lines += "{\"frame\": 140, \"drop\": \"" + dropped.string() + "\"}\n";
  lines += scriptOf({{150, "back"}, {160, "back"}});
  fs::path input = write("input.jsonl", lines);
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--scene", "Menu", "--cameras", "Desk:back", "--frames", "170",
                           "--input", input.string(), "--trace", trace.string(), "--trace-objects",
                           "SAVE_HINT,CAMERA_SAVE_VIEW"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto frames = readTrace(trace);
  auto hint = [&](int64_t f) {
    const Json* o = objectAt(frames, f, "SAVE_HINT");
    return o ? o->at("components")["Text"]["text"].get<std::string>() : std::string();
  };
  auto waiting = [&](int64_t f) {
    const Json* o = objectAt(frames, f, "CAMERA_SAVE_VIEW");
    return o ? o->at("components")["CameraScrollSaveScript"]["strSavePhoto"].get<std::string>()
             : std::string();
  };
  ASSERT_FALSE(waiting(139).empty());
  EXPECT_EQ(hint(145), "save or discard the waiting photo first");
  EXPECT_EQ(waiting(145), waiting(139)) << "the camera photo is still the one waiting";
  // The first Esc asks; the list stays with its photo. The second throws it away.
  EXPECT_EQ(hint(155), "Esc again throws the new photo away");
  EXPECT_TRUE(activeAt(frames, 155, "CAMERA_SAVE_VIEW"));
  EXPECT_FALSE(activeAt(frames, 165, "CAMERA_SAVE_VIEW"));
  EXPECT_EQ(sceneAt(frames, 165), "Menu");
}

TEST_F(KeysAndPad, TheCameraCardsButtonOpensTheCameraView) {
  // The title's first interstitial is the camera card (from frame 33); its button is drawn
  // at 110..530 x 790..880 of the design area, from the top.
  fs::path input = write("tap.jsonl",
                         "{\"frame\": 50, \"pointer\": \"down\", \"x\": 320, \"y\": 125}\n"
                         "{\"frame\": 51, \"pointer\": \"up\", \"x\": 320, \"y\": 125}\n");
  fs::path path = dir / "tap-trace.jsonl";
  Result r = run(headless({"--frames", "90", "--input", input.string(), "--trace", path.string(),
                           "--trace-objects", "CAMERA_VIEW"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto frames = readTrace(path);
  EXPECT_TRUE(logged(frames, "InterstitialLeftApplication"));
  EXPECT_EQ(sceneAt(frames, 90), "Menu");
  EXPECT_TRUE(activeAt(frames, 90, "CAMERA_VIEW"));
}

}  // namespace
}  // namespace peekshot::test
