#pragma once

#include <string>
#include <vector>

#include "engine/core/vec.h"

namespace peekshot::os {

// A word the house ads write on their pictures at run time, in the player's language:
// the pictures (tools/art/house_ads.py) leave its room empty. Places and sizes are in the
// picture's design units from its top-left: a card is 640 x 960, a banner 320 x 50.
struct HouseAdWord {
  const char* text;  // English, the catalogue's key
  float centreX, centreY;
  float width, height;  // the room it may take; a longer translation shrinks into it
  float fontSize;
  engine::Color color{1, 1, 1, 1};
  float outline = 0;  // in the plum the pictures are outlined in
  float shadow = 0;   // how far a shadow of the outlined word drops
  engine::Color shadowColor{};
  bool ramp = false;  // the fill pales towards the foot, as the pictures' labels do
  // Lines of the text ("\n") drawn one under the other this far apart, each in a room of
  // `width` x `lineGap`; 0 joins them into one line.
  float lineGap = 0;
};

// The words on the card or banner drawn from `picture` (its asset path; the file name
// says which ad it is), empty for a picture without any.
const std::vector<HouseAdWord>& houseAdWords(const std::string& picture);

}  // namespace peekshot::os
