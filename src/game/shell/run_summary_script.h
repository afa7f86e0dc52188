#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/worker_pool.h"

namespace peekshot::engine {
class Engine;
class Image;
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

class MainGameScript;
class ZUVBoyScript;

// The game-over screen's account of the play that just ended: its score, how much of its
// picture was uncovered, and the picture as it was (small, closed parts dark); and the
// RETRY button, which opens that same stage again in one tap.
class RunSummaryScript : public engine::Component {
 public:
  engine::Ref<MainGameScript> SCRIPT_MAIN_GAME;
  engine::Ref<engine::Text> TEXT_RUN;
  engine::Ref<engine::Image> IMAGE_PICTURE;

  RunSummaryScript();
  ~RunSummaryScript() override;
  static void describe(engine::Describe<RunSummaryScript>& d);
  void start() override;
  void OnButtonRetryPressed();

  // Side of the stored picture, in pixels.
  static constexpr int kPictureSize = 128;
  // A run begins when a stage is opened other than by clearing the one before: called by
  // a play scene's controller when it starts, with the score it read.
  static void beginPlay(engine::Engine& engine, int score);
  // A clear carries the run on into the next stage.
  static void carryOn(engine::Engine& engine);
  // Called by the controller's game over with the score now: keeps what the screen above
  // shows (the run's score is what it gained since the run began).
  static void record(engine::Engine& engine, const ZUVBoyScript& boy, int score);
  // The stage the latest game over ended, as a scene name ("Stage1" when none is known).
  static std::string lastStage(engine::Engine& engine);

 private:
  // Decodes on the workers; cancelled when the component goes, so no result arrives late.
  std::vector<engine::JobHandle> m_tasks;
};

}  // namespace peekshot::game
