#include "game/demo_pilot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/store/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "player/zuv_boy_script.h"
#include "shell/main_game_script.h"
#include "shell/preference_keys.h"

namespace peekshot::game {

using platform::Vec2;

namespace {
constexpr float kLeft = -320, kRight = 280, kBottom = -320, kRowHeight = 40;
constexpr int kTapEvery = 45;  // frames between taps on the menus: long enough to see
}  // namespace

Vec2 DemoPilot::waypoint(int index) {
  int row = (index / 2) % 16;
  bool leftToRight = row % 2 == 0;
  bool first = index % 2 == 0;
  float y = kBottom + row * kRowHeight;
  float x = (first == leftToRight) ? kLeft : kRight;
  return {x, y};
}

void DemoPilot::drive() {
  auto& input = m_engine.input();
  int64_t frame = m_engine.time().frame + 1;  // the frame about to run
  if (m_releaseAt == frame) {
    input.mouseButton(false, m_pointer);
    m_releaseAt = -1;
  }
  platform::Scene* active = m_engine.scenes().active();
  if (!active) return;
  const std::string& scene = active->name();
  if (scene.rfind("Stage", 0) == 0 && scene.size() == 6) {
    play();
    return;
  }
  if (m_holding) {
    input.mouseButton(false, m_pointer);
    m_holding = false;
  }
  if (frame - m_lastTap < kTapEvery) return;
  if (scene == "Intro")
    tap("BUTTON_PLAY");
  else if (scene == "Over")
    tap("BUTTON_RESTART");
  else if (scene == "Share")
    tap("BUTTON_RESTART");
  else if (scene == "Stage") {
    auto& store = m_engine.store();
    int best = 1;
    for (int n = 2; n <= keys::kStageCount; ++n)
      if (store.getInt(keys::unlockStage(n), 0) != 0) best = n;
    tap(("BUTTON_STAGE_" + std::to_string(best)).c_str());
  } else {
    tap("BUTTON_CLOSE");
  }
}

void DemoPilot::tap(const char* objectName) {
  platform::Object* target = m_engine.find(objectName);
  if (!target) return;
  Vec2 centre{target->worldMatrix().tx, target->worldMatrix().ty};
  if (auto* rect = target->get<platform::RectTransform>()) {
    platform::Rect r = rect->localRect();
    centre = target->worldMatrix().apply({r.x + r.w / 2, r.y + r.h / 2});
  }
  m_pointer = m_engine.worldToScreen(centre);
  m_engine.input().mouseButton(true, m_pointer);
  m_lastTap = m_engine.time().frame + 1;
  m_releaseAt = m_lastTap + 1;
}

void DemoPilot::play() {
  auto* boy = m_engine.findComponent<ZUVBoyScript>();
  auto& input = m_engine.input();
  if (!boy || boy->boolIsInitail) return;
  if (!m_holding) {
    // Press in the middle of the screen; only the drag's steps move the hero.
    auto screen = m_engine.screen();
    m_pointer = {screen.width / 2.f, screen.height / 2.f};
    input.mouseButton(true, m_pointer);
    m_holding = true;
    m_waypoint = 0;
    return;
  }
  Vec2 here{boy->floatX, boy->floatY};
  Vec2 goal = waypoint(m_waypoint);
  Vec2 d = goal - here;
  if (std::fabs(d.x) < 0.5f && std::fabs(d.y) < 0.5f) {
    m_waypoint = (m_waypoint + 1) % kWaypoints;
    goal = waypoint(m_waypoint);
    d = goal - here;
  }
  // The drag's delta is applied 1:1 up to the hero's step, so move the pointer by at most
  // that step per frame.
  Vec2 step{std::clamp(d.x, -boy->SPEED_X, boy->SPEED_X),
            std::clamp(d.y, -boy->SPEED_Y, boy->SPEED_Y)};
  // Only deltas count, so the pointer may wander off the screen's edge without harm.
  m_pointer = m_pointer + step;
  input.mouseMove(m_pointer);
}

}  // namespace peekshot::game
