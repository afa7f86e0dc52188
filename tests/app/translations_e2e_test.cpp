// The player's language: a German or French desktop gets the title's texts in its
// language, drawn and traced as drawn, while the scene keeps the English it is written in.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>

#include "support/binary_run.h"

namespace peekshot::test {
namespace {

class Translations : public BinaryRunTest {
 protected:
  // The Text of each named object in the last frame of a title run in this environment.
  std::map<std::string, nlohmann::json> titleTexts(const std::string& env) {
    fs::path trace = dir / "trace.jsonl";
    Result r =
        run(headless({"--ads", "off", "--frames", "2", "--trace", trace.string(), "--trace-objects",
                      "TEXT_HI_SCORE,TEXT_SETTINGS_TITLE,TEXT_FULLSCREEN,TEXT_CONTROLS_BUTTON"}),
            env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> frames = readTrace(trace);
    std::map<std::string, nlohmann::json> texts;
    for (const auto& o : frames.back()["objects"])
      texts[o["name"].get<std::string>()] = o["components"]["Text"];
    return texts;
  }
};

TEST_F(Translations, ADesktopInGermanOrFrenchShowsTheTitleInItsLanguage) {
  struct Case {
    const char* env;
    const char* hiScore;
    const char* settings;
    const char* fullscreen;
    const char* controls;
  };
  const Case cases[] = {
      // The language list on top of a locale that is not plain C, as any desktop has.
      {"LANG=C.UTF-8 LANGUAGE=de", "HIGHSCORE\n0", "Einstellungen", "Vollbild: aus", "Steuerung"},
      {"LC_ALL=C.UTF-8 LANGUAGE=fr:de", "RECORD\n0", "Réglages", "Plein écran : non", "Commandes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    auto texts = titleTexts(c.env);
    ASSERT_EQ(texts.size(), 4u);
    // The scene's texts keep their English and are drawn translated; a text the code
    // fills in with a value (the hi-score) is written translated.
    EXPECT_EQ(texts["TEXT_HI_SCORE"]["text"], c.hiScore);
    EXPECT_EQ(texts["TEXT_SETTINGS_TITLE"]["text"], "Settings");
    EXPECT_EQ(texts["TEXT_SETTINGS_TITLE"]["drawn"], c.settings);
    EXPECT_EQ(texts["TEXT_FULLSCREEN"]["drawn"], c.fullscreen);
    EXPECT_EQ(texts["TEXT_CONTROLS_BUTTON"]["drawn"], c.controls);
    EXPECT_FALSE(texts["TEXT_HI_SCORE"].contains("drawn"));
  }
  // A desktop that sets only its locale; where the machine has not generated it, gettext
  // has nothing to go by (scripts/install-deps generates it).
  if (locale_t german = newlocale(LC_MESSAGES_MASK, "de_DE.UTF-8", static_cast<locale_t>(0))) {
    freelocale(german);
    auto texts = titleTexts("LANGUAGE= LANG=de_DE.UTF-8");
    EXPECT_EQ(texts["TEXT_SETTINGS_TITLE"]["drawn"], "Einstellungen");
  } else {
    std::printf(
        "the de_DE.UTF-8 locale is not generated here: a plain German desktop is not run\n");
  }
  // English (and a language without a catalogue) draws the texts as they are written.
  for (const char* env : {"LANG=C.UTF-8 LANGUAGE=en", "LANG=C.UTF-8 LANGUAGE=xx"}) {
    SCOPED_TRACE(env);
    for (auto& [name, text] : titleTexts(env)) EXPECT_FALSE(text.contains("drawn")) << name;
  }
}

TEST_F(Translations, TextsTheCodeFillsInAreTranslatedAroundTheirValues) {
  // The settings panel writes its values into translated texts when it opens.
  fs::path open = write("open.jsonl", "{\"frame\": 3, \"click\": \"BUTTON_SETTINGS\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--ads", "off", "--frames", "5", "--input", open.string(), "--trace",
                           trace.string(), "--trace-objects", "TEXT_MUSIC,TEXT_REDUCE_FLASHING"}),
                 "LANG=C.UTF-8 LANGUAGE=de");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<nlohmann::json> frames = readTrace(trace);
  std::map<std::string, nlohmann::json> texts;
  for (const auto& o : frames.back()["objects"])
    texts[o["name"].get<std::string>()] = o["components"]["Text"];
  EXPECT_EQ(texts["TEXT_MUSIC"]["text"], "Musik  100 %");
  EXPECT_EQ(texts["TEXT_REDUCE_FLASHING"]["drawn"], "Weniger Blitze: aus");
}

TEST_F(Translations, TheLogAndTheSystemsErrorsStayInEnglish) {
  // A data folder that cannot be made: the player is told on stderr (the preferences
  // will not be kept), and the system's reason reads the same on every desktop.
  fs::path blocker = write("blocker", "");
  Result r =
      run(headless({"--ads", "off", "--frames", "2", "--data-dir", (blocker / "data").string()}),
          "LANG=C.UTF-8 LANGUAGE=de");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("cannot create the folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Not a directory"), std::string::npos) << r.err;
  EXPECT_EQ(logText().find("Verzeichnis"), std::string::npos) << logText();
}

TEST_F(Translations, TheControlsPageNamesActionsKeysAndRefusalsInTheLanguage) {
  // The controls page; the Back row waits for a key, W is refused, then a pad button shows
  // the pad's names.
  fs::path open = write("open.jsonl",
                        "{\"frame\": 3, \"click\": \"BUTTON_SETTINGS\"}\n"
                        "{\"frame\": 5, \"click\": \"BUTTON_CONTROLS\"}\n"
                        "{\"frame\": 7, \"click\": \"BUTTON_CONTROL_6\"}\n"
                        "{\"frame\": 9, \"key\": \"w\"}\n"
                        "{\"frame\": 13, \"gamepad\": \"dpadUp\"}\n");
  struct Case {
    const char* env;
    const char* shoot;    // the Shoot row after the page opens
    const char* waiting;  // the Back row waiting
    const char* refused;  // the status after W
    const char* padShoot;
  };
  const Case cases[] = {
      {"LANG=C.UTF-8 LANGUAGE=de", "Schießen:  Leertaste", "Zurück:  Taste/Knopf drücken",
       "Schon belegt: W gehört zu „Nach oben“", "Schießen:  X (links)"},
      {"LANG=C.UTF-8 LANGUAGE=fr", "Tirer:  Espace", "Retour:  touche ou bouton…",
       "Refusé : W sert déjà à « Monter »", "Tirer:  X (gauche)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    fs::path trace = dir / "trace.jsonl";
    Result r = run(headless({"--ads", "off", "--frames", "16", "--input", open.string(), "--trace",
                             trace.string(), "--trace-objects",
                             "TEXT_CONTROL_4,TEXT_CONTROL_6,TEXT_CONTROLS_STATUS"}),
                   c.env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> frames = readTrace(trace);
    auto textAt = [&](int64_t frame, const std::string& name) {
      for (const auto& f : frames)
        if (f["frame"] == frame)
          for (const auto& o : f["objects"])
            if (o["name"] == name) return o["components"]["Text"]["text"].get<std::string>();
      return std::string();
    };
    EXPECT_EQ(textAt(6, "TEXT_CONTROL_4"), c.shoot);
    EXPECT_EQ(textAt(8, "TEXT_CONTROL_6"), c.waiting);
    EXPECT_EQ(textAt(11, "TEXT_CONTROLS_STATUS"), c.refused);
    EXPECT_EQ(textAt(15, "TEXT_CONTROL_4"), c.padShoot);
  }
}

}  // namespace
}  // namespace peekshot::test
