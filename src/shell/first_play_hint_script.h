#pragma once

#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace peekshot::platform {
class Image;
class Text;
}  // namespace peekshot::platform

namespace peekshot::game {

class ZUVBoyScript;

// The hint over the picture on the very first play: it says what the stage wants, and
// fades once the hero makes its first move. Seen once, it stays away (a preference key
// of our own remembers it).
class FirstPlayHintScript : public platform::Component {
 public:
  platform::Ref<ZUVBoyScript> SCRIPT_ZUV_BOY;
  platform::Ref<platform::Text> TEXT;
  platform::Ref<platform::Image> PANEL;
  int FADE_FRAMES = 15;
  int intFade = -1;  // frames of fading left; -1 while it waits for the first move

  static void describe(platform::Describe<FirstPlayHintScript>& d);
  void start() override;
  void update() override;

 private:
  float m_textAlpha = 1;
  float m_panelAlpha = 1;
};

}  // namespace peekshot::game
