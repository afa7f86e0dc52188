#pragma once

#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

namespace peekshot::engine {
class SpriteRenderer;
}  // namespace peekshot::engine

namespace peekshot::game {

class GameRound;

// The skeleton shared by enemies, blocks and items: a straight path walked by a fixed step
// per frame, a looping animation in the object's own sprite display, silent removal at the
// end point, and the dying animation (shrinking while spinning) once killed. Not a
// component of its own; the classes built on it keep their names and field tables.
class StageActor : public engine::Component {
 public:
  float SPEED_X = 5;
  float SPEED_Y = 5;
  int FRAME_DELAY = 10;
  engine::Ref<GameRound> SCRIPT_MAIN_GAME;
  bool boolIsActive = false;
  bool boolIsDead = false;
  float floatX = 0;
  float floatY = 0;
  float floatTargetX = 0;
  float floatTargetY = 0;
  float floatScale = 0;
  float floatResize = 0;
  int intFrame = 0;
  int intFrameDelay = 0;
  engine::Ref<engine::SpriteRenderer> renderAnimation;

  static constexpr float kResizeStep = 0.05f;
  static constexpr float kMinResize = 0.01f;
  static constexpr float kSpinDegrees = 30;

  void start() override;
  void update() override;

 protected:
  // The pictures the animation loops through.
  virtual const std::vector<engine::SpriteRef>& animationFrames() const = 0;
  // After this frame's step along the path, before the actor is placed: enemies fire here.
  virtual void afterStep(GameRound& game) { (void)game; }

  // The path, the steps and the controller; active and not dying; placed at the start.
  void configure(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
                 float floatSpeedY, GameRound* scriptMainGame);
  // Starts dying: inert, its box off, shrinking from the scale it has now.
  void startDying();
  void place();

 private:
  void dyingStep();
  void animate();
};

// Adds a field that a base class declares to the table of the component class T.
template <class T, class F, class Base>
void inheritedField(engine::Describe<T>& d, std::string name, F Base::*member) {
  d.field(std::move(name), static_cast<F T::*>(member));
}

// The fields of the shared skeleton that come before the animation list in every table.
template <class T>
void describeActorHead(engine::Describe<T>& d) {
  inheritedField(d, "SPEED_X", &StageActor::SPEED_X);
  inheritedField(d, "SPEED_Y", &StageActor::SPEED_Y);
  inheritedField(d, "FRAME_DELAY", &StageActor::FRAME_DELAY);
}

// The table of a block or an item: the skeleton's fields around the animation list.
template <class T, class F>
void describeActor(engine::Describe<T>& d, const char* animationsName, F T::*animations) {
  describeActorHead(d);
  d.field(animationsName, animations);
  inheritedField(d, "SCRIPT_MAIN_GAME", &StageActor::SCRIPT_MAIN_GAME);
  inheritedField(d, "boolIsActive", &StageActor::boolIsActive);
  inheritedField(d, "boolIsDead", &StageActor::boolIsDead);
  inheritedField(d, "floatX", &StageActor::floatX);
  inheritedField(d, "floatY", &StageActor::floatY);
  inheritedField(d, "floatTargetX", &StageActor::floatTargetX);
  inheritedField(d, "floatTargetY", &StageActor::floatTargetY);
  inheritedField(d, "floatScale", &StageActor::floatScale);
  inheritedField(d, "floatResize", &StageActor::floatResize);
  inheritedField(d, "intFrame", &StageActor::intFrame);
  inheritedField(d, "intFrameDelay", &StageActor::intFrameDelay);
  inheritedField(d, "renderAnimation", &StageActor::renderAnimation);
}

}  // namespace peekshot::game
