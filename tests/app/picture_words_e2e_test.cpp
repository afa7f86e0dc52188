// The words of the pill buttons are texts over plain pictures: drawn in the player's
// language, traced as drawn, and the buttons under them still take the taps.
#include <gtest/gtest.h>

#include "support/binary_run.h"

namespace peekshot::test {
namespace {

class PictureWords : public BinaryRunTest {};

TEST_F(PictureWords, TheGameOverButtonsSayTheirWordsInThePlayersLanguage) {
  struct Case {
    const char* env;
    const char* restart;  // as drawn; null: as written
    const char* share;
  };
  const Case cases[] = {
      {"LANG=C.UTF-8 LANGUAGE=de", "NEUSTART", "TEILEN"},
      {"LC_ALL=C.UTF-8 LANGUAGE=fr", "RECOMMENCER", "PARTAGER"},
      {"LANG=C.UTF-8 LANGUAGE=en", nullptr, nullptr},
  };
  // RESTART leaves for the title: a tap on the word reaches the button beneath it.
  fs::path tap = write("tap.jsonl", "{\"frame\": 3, \"click\": \"TEXT_RESTART\"}\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    fs::path trace = dir / "trace.jsonl";
    Result r =
        run(headless({"--scene", "Over", "--ads", "off", "--frames", "8", "--input", tap.string(),
                      "--trace", trace.string(), "--trace-objects", "TEXT_RESTART,TEXT_SHARE"}),
            c.env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> frames = readTrace(trace);
    ASSERT_FALSE(frames.empty());
    std::map<std::string, nlohmann::json> texts;
    for (const auto& o : frames.front()["objects"])
      texts[o["name"].get<std::string>()] = o["components"]["Text"];
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts["TEXT_RESTART"]["text"], "RESTART");
    EXPECT_EQ(texts["TEXT_SHARE"]["text"], "SHARE");
    if (c.restart) {
      EXPECT_EQ(texts["TEXT_RESTART"]["drawn"], c.restart);
      EXPECT_EQ(texts["TEXT_SHARE"]["drawn"], c.share);
    } else {
      EXPECT_FALSE(texts["TEXT_RESTART"].contains("drawn"));
      EXPECT_FALSE(texts["TEXT_SHARE"].contains("drawn"));
    }
    EXPECT_EQ(frames.back()["scenes"][0], "Intro");
  }
}

}  // namespace
}  // namespace peekshot::test
