#include "os/ads/house_ad_words.h"

#include <map>

#include "engine/services/translator.h"

namespace peekshot::os {

using engine::Color;
using engine::N_;

namespace {

constexpr Color kLine{1, 1, 1, 0.92f};
constexpr Color kTag{1, 1, 1, 0.9f};
// The shadows of the labels: the card's darker colour, half way to the plum.
constexpr Color kOnYellow{0.58f, 0.46f, 0.24f, 0.55f};

// A card's headline, its two lines (one under the other, 40 units apart: a translation
// keeps the "\n"), the word on its button and the tag that says what it is.
std::vector<HouseAdWord> card(const char* headline, float headlineSize, Color shadow,
                              const char* line, const char* action) {
  return {
      {headline, 320, 620, 600, 76, headlineSize, {1, 1, 1, 1}, 4.5f, 4, shadow, true},
      {line, 320, 690, 600, 40, 28, kLine, 0, 0, {}, false, 40},
      {action, 320, 832, 380, 64, 34, {1, 1, 1, 1}, 3.5f, 4, kOnYellow, true},
      {N_("HOUSE AD"), 76, 935, 96, 24, 16, kTag},
  };
}

// A banner says what its card does, the card's two lines joined into one.
std::vector<HouseAdWord> banner(const char* headline, const char* line) {
  return {
      {headline, 165, 17, 222, 22, 15, {1, 1, 1, 1}, 1.5f, 0, {}, true},
      {line, 165, 37, 250, 12, 8.5f, kLine},
      {N_("AD"), 296.5f, 9, 33, 9, 6.5f, kTag},
  };
}

const std::map<std::string, std::vector<HouseAdWord>>& table() {
  static const std::map<std::string, std::vector<HouseAdWord>> words = {
      {"card_photo.png",
       card(N_("SNAP A PHOTO"), 50, {0.322f, 0.141f, 0.62f, 0.55f},
            N_("hide your own picture\nbehind every stage"), N_("OPEN THE CAMERA"))},
      {"card_web.png",
       card(N_("PICTURE FROM THE WEB"), 40, {0.141f, 0.176f, 0.463f, 0.55f},
            N_("type an address and keep\nthe image in a photo slot"), N_("TRY THE WEB IMAGE"))},
      {"card_share.png",
       card(N_("SHARE YOUR SCORE"), 40, {0.118f, 0.29f, 0.329f, 0.55f},
            N_("save a screenshot and\nsend it to your friends"), N_("SHARE A RESULT"))},
      {"card_reward.png",
       {
           {N_("EXTRA LIFE"),
            320,
            640,
            600,
            80,
            60,
            {1, 1, 1, 1},
            5,
            4,
            {0.165f, 0.106f, 0.333f, 0.55f},
            true},
           {N_("watch to the end and\na stored life refills your hearts"),
            320,
            712,
            600,
            40,
            28,
            kLine,
            0,
            0,
            {},
            false,
            40},
           {N_("HOUSE AD"), 76, 935, 96, 24, 16, kTag},
       }},
      {"banner_photo.png",
       banner(N_("SNAP A PHOTO"), N_("hide your own picture\nbehind every stage"))},
      {"banner_web.png", banner(N_("PICTURE FROM THE WEB"),
                                N_("type an address and keep\nthe image in a photo slot"))},
      {"banner_share.png",
       banner(N_("SHARE YOUR SCORE"), N_("save a screenshot and\nsend it to your friends"))},
  };
  return words;
}

}  // namespace

const std::vector<HouseAdWord>& houseAdWords(const std::string& picture) {
  static const std::vector<HouseAdWord> none;
  std::string file = picture.substr(picture.find_last_of('/') + 1);
  auto it = table().find(file);
  return it == table().end() ? none : it->second;
}

}  // namespace peekshot::os
