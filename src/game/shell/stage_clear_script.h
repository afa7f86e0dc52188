#pragma once

#include <memory>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/vec.h"
#include "engine/core/worker_pool.h"
#include "engine/render/sprite.h"

namespace peekshot::engine {
class Button;
class Image;
class Text;
class SpriteRenderer;
}  // namespace peekshot::engine

namespace peekshot::game {

class MainGameScript;
class ZUVBoyScript;

// The moment a picture is uncovered, in the frames of the controller's countdown to the
// next stage: the rest of the mask opens in a short wipe from the top, the actors and
// bullets fade away, the hero flies off, "STAGE CLEAR" comes up in the band below the
// picture with a jingle, and the whole photo stays in view until the next stage opens. On
// the last stage of the round the four photos of the round come up too. The timing of
// the countdown is the controller's; this only draws over it. A cleared play has nothing
// left to pause: the pause button greys and takes no tap (the pause keys already wait for
// the next play), so nothing covers the photo in its moment.
class StageClearScript : public engine::Component {
 public:
  engine::Ref<MainGameScript> SCRIPT_MAIN_GAME;
  engine::Ref<ZUVBoyScript> SCRIPT_ZUV_BOY;
  engine::Ref<engine::Object> BANNER;  // "STAGE CLEAR", hidden until the clear
  engine::Ref<engine::Object> ROUND;   // the round's four photos, on the round's last stage
  engine::Ref<engine::Image> ROUND_1;
  engine::Ref<engine::Image> ROUND_2;
  engine::Ref<engine::Image> ROUND_3;
  engine::Ref<engine::Image> ROUND_4;
  engine::Ref<engine::Text> PROGRESS_VALUE;
  engine::Ref<engine::Button> PAUSE_BUTTON;  // greyed for the clear
  int WIPE_FRAMES = 12;
  int FADE_FRAMES = 10;
  int FLY_FRAMES = 16;
  int intClearFrame = -1;    // frames since the clear began; -1 before
  int intClosedPixels = -1;  // mask pixels still closed during the clear

  StageClearScript();
  ~StageClearScript() override;
  static void describe(engine::Describe<StageClearScript>& d);
  void start() override;
  void update() override;

  // The slot whose picture stage `stage` showed in the round's latest clear of it.
  static int roundSlot(engine::Engine& engine, int stage);

 private:
  struct Fading {
    engine::Ref<engine::Object> object;
    std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, float>> renderers;
  };
  void begin(MainGameScript& game, ZUVBoyScript& boy);
  void step(ZUVBoyScript& boy);
  void loadRound();
  std::vector<Fading> m_fading;
  // Decodes on the workers; cancelled when the component goes, so no result arrives late.
  std::vector<engine::JobHandle> m_tasks;
  std::vector<engine::SpriteRef> m_round;
  engine::Vec3 m_flyStep;
};

}  // namespace peekshot::game
