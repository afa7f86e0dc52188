#pragma once

#include <string>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "game/prefs/preference_keys.h"

namespace peekshot::engine {
class Image;
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

class ZUVBoyScript;

// The hint over the picture on the very first play: it says what the stage wants, and
// fades once the hero makes its first move. Seen once, it stays away (a preference key
// of our own remembers it).
class FirstPlayHintScript : public engine::Component {
 public:
  engine::Ref<ZUVBoyScript> SCRIPT_ZUV_BOY;
  engine::Ref<engine::Text> TEXT;
  engine::Ref<engine::Image> PANEL;
  // The key that remembers the hint was seen; empty: the first stage's own.
  std::string HINT_KEY;
  int FADE_FRAMES = 15;
  int intFade = -1;  // frames of fading left; -1 while it waits for the first move

  static void describe(engine::Describe<FirstPlayHintScript>& d);
  void start() override;
  void update() override;

 private:
  std::string key() const { return HINT_KEY.empty() ? keys::kHintSeen : HINT_KEY; }
  float m_textAlpha = 1;
  float m_panelAlpha = 1;
};

}  // namespace peekshot::game
