#include "game/pilot/demo_pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/ads_client.h"
#include "engine/services/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "game/stage/bullet_script.h"
#include "game/stage/enemy1_script.h"
#include "game/stage/enemy2_script.h"
#include "game/stage/obstacle_script.h"
#include "game/stage/path_actors.h"
#include "game/stage/stage_actor.h"
#include "game/stage/straight_path.h"

namespace peekshot::game {

using engine::Vec2;

namespace {
constexpr int kTapEvery = 45;  // frames between taps on the menus: long enough to see
constexpr int kRecountEvery = 6;
// The first frames of a plan are flown for sure; the rest only shows whether there is a
// way out afterwards.
constexpr int kCommitFrames = 8;

// Extra room kept around every threat; it grows with the look-ahead, since what lies
// further ahead is less certain (sweeps turn, enemies reach their end point).
float margin(int t) {
  return 3.f + 0.25f * static_cast<float>(t);
}

bool touches(Vec2 a, Vec2 ah, Vec2 b, Vec2 bh, float m) {
  return std::fabs(a.x - b.x) < ah.x + bh.x + m && std::fabs(a.y - b.y) < ah.y + bh.y + m;
}

Vec2 clampTo(Vec2 p, Vec2 lo, Vec2 hi) {
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

// The enemy or block skeleton of an actor, if it has one.
const StageActor* actorOf(const engine::Object& o) {
  if (auto* e = o.get<Enemy1Script>()) return e;
  if (auto* e = o.get<Enemy2Script>()) return e;
  if (auto* b = o.get<EnemyBlockScript>()) return b;
  return nullptr;
}

bool isPlayScene(const std::string& scene) {
  return scene.rfind("Stage", 0) == 0 && scene.size() == 6;
}
}  // namespace

void DemoPilot::drive() {
  auto& input = m_engine.input();
  int64_t frame = m_engine.time().frame + 1;  // the frame about to run
  if (m_releaseAt == frame) {
    input.mouseButton(false, m_pointer);
    m_releaseAt = -1;
  }
  // A full-screen ad holds the game: the pilot waits for the card's close button to show,
  // then taps it, as a player does.
  if (m_engine.held()) {
    if (m_holding) {
      input.mouseButton(false, m_pointer);
      m_holding = false;
    }
    engine::Engine::Screen screen = m_engine.screen();
    std::optional<engine::Rect> close =
        m_engine.services().ads().closeButtonOnScreen(screen.width, screen.height);
    if (close && frame - m_lastTap >= kTapEvery && m_releaseAt < 0) {
      m_pointer = {close->x + close->w / 2, close->y + close->h / 2};
      input.mouseMove(m_pointer);
      input.mouseButton(true, m_pointer);
      m_lastTap = frame;
      m_releaseAt = frame + 1;
    }
    return;
  }
  engine::Scene* active = m_engine.scenes().active();
  if (!active) return;
  const std::string& scene = active->name();
  if (isPlayScene(scene)) {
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
  engine::Object* target = m_engine.find(objectName);
  if (!target) return;
  Vec2 centre{target->worldMatrix().tx, target->worldMatrix().ty};
  if (auto* rect = target->get<engine::RectTransform>()) {
    engine::Rect r = rect->localRect();
    centre = target->worldMatrix().apply({r.x + r.w / 2, r.y + r.h / 2});
  }
  m_pointer = m_engine.worldToScreen(centre);
  m_engine.input().mouseButton(true, m_pointer);
  m_lastTap = m_engine.time().frame + 1;
  m_releaseAt = m_lastTap + 1;
}

std::vector<DemoPilot::Threat> DemoPilot::threats() {
  if (!m_profile.readsState) return seenThreats();
  std::vector<Threat> out;
  const int64_t now = m_engine.time().frame;
  for (const char* tag : {"Obstacle", "Enemy", "Enemy_Block", "Bullet_Enemy"}) {
    for (engine::Object* o : m_engine.findWithTag(tag)) {
      auto* box = o->get<engine::BoxCollider2D>();
      if (!box || !box->isActiveAndEnabled()) continue;
      auto seen = m_firstSeen.try_emplace(static_cast<uint64_t>(o->id()), now).first->second;
      if (now - seen < m_profile.reactionFrames) continue;
      Threat t;
      Vec2 c0;
      box->worldBox(c0, t.half);
      engine::Vec3 placed = o->localPosition();
      Vec2 offset = c0 - Vec2{placed.x, placed.y};
      t.centre[0] = c0;
      if (auto* bullet = o->get<BulletScript>()) {
        Vec2 v = bullet->boolIsActive ? Vec2{-bullet->SPEED_X, -bullet->SPEED_Y} : Vec2{};
        for (int i = 1; i <= kHorizon; ++i) t.centre[i] = c0 + v * static_cast<float>(i);
      } else if (const StageActor* actor = actorOf(*o)) {
        if (actor->boolIsDead) continue;
        float x = actor->floatX, y = actor->floatY;
        for (int i = 1; i <= kHorizon; ++i) {
          if (actor->boolIsActive) {
            path::stepAxis(x, actor->floatTargetX, actor->SPEED_X);
            path::stepAxis(y, actor->floatTargetY, actor->SPEED_Y);
          }
          t.centre[i] = Vec2{x, y} + offset;
        }
      } else if (auto* ob = o->get<ObstacleScript>()) {
        // The path and the sweep, as the obstacle itself will step them.
        float x = ob->floatX, y = ob->floatY, rep = ob->floatRepeat, delay = ob->floatRepeatDelay;
        bool back = ob->boolIsRepeatOpposite;
        Vec2 base = ob->boolIsMoveHorizontal ? Vec2{ob->floatX, ob->floatY + rep}
                                             : Vec2{ob->floatX + rep, ob->floatY};
        offset = c0 - base;
        for (int i = 1; i <= kHorizon; ++i) {
          if (ob->boolIsActive) {
            path::stepAxis(x, ob->floatTargetX, ob->SPEED_X);
            path::stepAxis(y, ob->floatTargetY, ob->SPEED_Y);
          }
          Vec2 p = ob->boolIsMoveHorizontal ? Vec2{x, y + rep} : Vec2{x + rep, y};
          t.centre[i] = p + offset;
          if (ob->boolIsActive && ob->floatRepeatTarget != 0) {
            delay -= 1;
            if (delay <= 0) {
              delay = 0;
              if (back) {
                rep -= ob->floatRepeatSpeed;
                if (rep <= 0) rep = 0, back = false, delay = 20;
              } else {
                rep += ob->floatRepeatSpeed;
                if (rep >= ob->floatRepeatTarget)
                  rep = ob->floatRepeatTarget, back = true, delay = 20;
              }
            }
          }
        }
      } else {
        for (int i = 1; i <= kHorizon; ++i) t.centre[i] = c0;
      }
      out.push_back(t);
    }
  }
  keepNearest(out);
  return out;
}

void DemoPilot::keepNearest(std::vector<Threat>& out) {
  const size_t keep = m_profile.attention;
  if (out.size() <= keep) return;
  auto* boy = m_engine.findComponent<ZUVBoyScript>();
  Vec2 hero = boy ? Vec2{boy->floatX + 20, boy->floatY + 20} : Vec2{};
  auto distance = [hero](const Threat& t) {
    return std::fabs(t.centre[0].x - hero.x) - t.half.x + std::fabs(t.centre[0].y - hero.y) -
           t.half.y;
  };
  std::partial_sort(out.begin(), out.begin() + static_cast<long>(keep), out.end(),
                    [&](const Threat& a, const Threat& b) { return distance(a) < distance(b); });
  out.resize(keep);
}

bool DemoPilot::drawnBox(const engine::Object& o, Vec2& centre, Vec2& half) {
  auto* renderer = o.get<engine::SpriteRenderer>();
  if (!renderer || !renderer->sprite || !renderer->sprite->texture) return false;
  const engine::Sprite& sprite = *renderer->sprite;
  auto found = m_opaque.find(&sprite);
  if (found == m_opaque.end()) {
    // Once per picture: the box around its pixels that are more than half opaque.
    const engine::IntRect& r = sprite.region;
    std::array<int, 4> box{r.w, r.h, 0, 0};
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x)
        if (sprite.texture->getPixel(r.x + x, r.y + y).a > 0.5f) {
          box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
          box[2] = std::max(box[2], x + 1), box[3] = std::max(box[3], y + 1);
        }
    if (box[2] <= box[0]) box = {0, 0, r.w, r.h};
    found = m_opaque.emplace(&sprite, box).first;
  }
  const auto& box = found->second;
  const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 1;
  Vec2 scale = o.worldScale();
  engine::Vec3 at = o.worldPosition();
  Vec2 pivot{sprite.pivot.x * sprite.region.w, sprite.pivot.y * sprite.region.h};
  Vec2 mid{(box[0] + box[2]) * 0.5f - pivot.x, (box[1] + box[3]) * 0.5f - pivot.y};
  centre = Vec2{at.x + mid.x / ppu * scale.x, at.y + mid.y / ppu * scale.y};
  half = Vec2{(box[2] - box[0]) * 0.5f / ppu * std::fabs(scale.x),
              (box[3] - box[1]) * 0.5f / ppu * std::fabs(scale.y)};
  return true;
}

// What a person sees: each threat's picture as the screen showed it `lagFrames` ago, moving
// on as it was seen to move; a new one only once it has been on screen `reactionFrames`.
std::vector<DemoPilot::Threat> DemoPilot::seenThreats() {
  const int64_t now = m_engine.time().frame;
  const int lag = m_profile.lagFrames;
  std::vector<Threat> out;
  std::unordered_map<uint64_t, std::vector<Sighting>> kept;
  for (const char* tag : {"Obstacle", "Enemy", "Enemy_Block", "Bullet_Enemy"}) {
    for (engine::Object* o : m_engine.findWithTag(tag)) {
      // A shot-down enemy spins away: plain to see, and no threat.
      if (const StageActor* actor = actorOf(*o); actor && actor->boolIsDead) continue;
      Sighting now_{now, {}, {}};
      if (!drawnBox(*o, now_.centre, now_.half)) continue;
      auto id = static_cast<uint64_t>(o->id());
      m_firstSeen.try_emplace(id, now);
      auto& seen = kept[id];
      if (auto old = m_sightings.find(id); old != m_sightings.end()) seen = std::move(old->second);
      seen.push_back(now_);
      if (seen.size() > static_cast<size_t>(lag + 4)) seen.erase(seen.begin());
    }
  }
  m_sightings = std::move(kept);
  for (auto& [id, seen] : m_sightings) {
    if (now - m_firstSeen[id] < m_profile.reactionFrames) continue;
    Threat t;
    if (foresee(seen, now, lag, t)) out.push_back(t);
  }
  keepNearest(out);
  return out;
}

bool DemoPilot::foresee(const std::vector<Sighting>& seen, int64_t now, int lag, Threat& out) {
  const Sighting* late = nullptr;
  const Sighting* earlier = nullptr;
  for (const Sighting& s : seen)
    if (s.frame <= now - lag) {
      earlier = late;
      late = &s;
    }
  if (!late) return false;
  Vec2 v{};
  if (earlier && late->frame > earlier->frame)
    v = (late->centre - earlier->centre) * (1.f / static_cast<float>(late->frame - earlier->frame));
  out.half = late->half;
  const float ahead = static_cast<float>(now - late->frame);
  for (int i = 0; i <= kHorizon; ++i)
    out.centre[static_cast<size_t>(i)] = late->centre + v * (ahead + static_cast<float>(i));
  return true;
}

Vec2 DemoPilot::chooseStep(Vec2 hero, Vec2 boxOffset, Vec2 boxHalf, Vec2 goal,
                           const std::vector<Threat>& threats, int graceFrames, Vec2 boundsMin,
                           Vec2 boundsMax, Vec2 cap) {
  std::vector<Vec2> dirs;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) dirs.push_back({dx * cap.x, dy * cap.y});
  Vec2 toGoal = goal - hero;
  std::vector<Vec2> firsts = dirs;
  firsts.push_back({std::clamp(toGoal.x, -cap.x, cap.x), std::clamp(toGoal.y, -cap.y, cap.y)});

  // The first frame in which the hero, flying `plan`, would touch a threat; kHorizon + 1
  // when it touches none.
  auto hitAt = [&](Vec2 from, int t0, int t1, Vec2 v, Vec2& end) {
    Vec2 p = from;
    for (int t = t0; t <= t1; ++t) {
      p = clampTo(p + v, boundsMin, boundsMax);
      if (t <= graceFrames) continue;
      Vec2 c = p + boxOffset;
      for (const Threat& th : threats)
        if (touches(c, boxHalf, th.centre[static_cast<size_t>(t)], th.half, margin(t))) return t;
    }
    end = p;
    return kHorizon + 1;
  };

  Vec2 best{};
  int bestSafety = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (Vec2 v : firsts) {
    Vec2 mid;
    int safety = hitAt(hero, 1, kCommitFrames, v, mid);
    if (safety > kHorizon) {
      safety = 0;
      for (Vec2 w : dirs) {
        Vec2 end;
        safety = std::max(safety, hitAt(mid, kCommitFrames + 1, kHorizon, w, end));
        if (safety > kHorizon) break;
      }
    }
    Vec2 next = clampTo(hero + v, boundsMin, boundsMax) - goal;
    float distance = std::fabs(next.x) + std::fabs(next.y);
    if (safety > bestSafety || (safety == bestSafety && distance < bestDistance)) {
      best = v;
      bestSafety = safety;
      bestDistance = distance;
    }
  }
  return best;
}

void DemoPilot::countOpenCells(const ZUVBoyScript& boy) {
  const int w = boy.BG_PIXELS_W, h = boy.BG_PIXELS_H;
  const auto& pixels = boy.COLOR_BG_PIXELs;
  if (w < kCells || h < kCells || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
    return;
  const int cw = w / kCells, ch = h / kCells;
  const engine::Color closed{};
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      int open = 0, seen = 0;
      for (int y = j * ch; y < (j + 1) * ch; y += 2)
        for (int x = i * cw; x < (i + 1) * cw; x += 2, ++seen)
          if (!(pixels[static_cast<size_t>(y * w + x)] == closed)) ++open;
      m_open[static_cast<size_t>(j * kCells + i)] =
          seen ? static_cast<float>(open) / static_cast<float>(seen) : 1.f;
    }
}

Vec2 DemoPilot::pickGoal(const ZUVBoyScript& boy) {
  const float size = static_cast<float>(boy.BG_SPRITE_W) / kCells;
  auto cellPoint = [&](int cell) {
    return Vec2{-boy.BG_SPRITE_W * 0.5f + size * static_cast<float>(cell % kCells),
                -boy.BG_SPRITE_W * 0.5f + size * static_cast<float>(cell / kCells)};
  };
  Vec2 hero{boy.floatX, boy.floatY};
  // Hurt, it goes for a healing item first.
  if (boy.floatHP < boy.floatMaxHP)
    for (engine::Object* o : m_engine.findWithTag("Item")) {
      auto* item = o->get<ItemScript>();
      if (!item || item->boolIsDead) continue;
      Vec2 at{item->floatX, item->floatY};
      Vec2 ahead = at + Vec2{item->floatTargetX > at.x   ? 1.f
                             : item->floatTargetX < at.x ? -1.f
                                                         : 0.f,
                             item->floatTargetY > at.y   ? 1.f
                             : item->floatTargetY < at.y ? -1.f
                                                         : 0.f} *
                            (item->SPEED_X * 8);
      Vec2 aim = ahead - Vec2{20, 20};
      if (std::fabs(aim.x - hero.x) + std::fabs(aim.y - hero.y) < 320) return aim;
    }
  auto done = [&](int cell) { return m_open[static_cast<size_t>(cell)] >= kDoneFraction; };
  // Inside the square, the covered pixel nearest to the middle of the brush: a round brush
  // stamped on the square's corner point leaves its corners covered.
  auto aimInside = [&](int cell) {
    const int w = boy.BG_PIXELS_W, h = boy.BG_PIXELS_H;
    const auto& pixels = boy.COLOR_BG_PIXELs;
    const float scale = static_cast<float>(w) / static_cast<float>(boy.BG_SPRITE_W);
    const float brushHalf = 16.f / scale;
    if (pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return cellPoint(cell);
    const int cw = w / kCells, ch = h / kCells, i = cell % kCells, j = cell / kCells;
    const float hx = (hero.x + boy.BG_SPRITE_W * 0.5f) * scale + 16.f;
    const float hy = (hero.y + boy.BG_SPRITE_W * 0.5f) * scale + 16.f;
    const engine::Color closed{};
    float bestD = std::numeric_limits<float>::max();
    Vec2 aim = cellPoint(cell);
    for (int y = j * ch; y < (j + 1) * ch; ++y)
      for (int x = i * cw; x < (i + 1) * cw; ++x) {
        if (!(pixels[static_cast<size_t>(y * w + x)] == closed)) continue;
        float d = std::fabs(static_cast<float>(x) - hx) + std::fabs(static_cast<float>(y) - hy);
        if (d < bestD) {
          bestD = d;
          aim = {static_cast<float>(x) / scale - boy.BG_SPRITE_W * 0.5f - brushHalf,
                 static_cast<float>(y) / scale - boy.BG_SPRITE_W * 0.5f - brushHalf};
        }
      }
    return clampTo(aim, {boy.MIN_X, boy.MIN_Y}, {boy.MAX_X, boy.MAX_Y});
  };
  // Row by row from the bottom, like mowing a lawn: along the row to its next covered
  // square, then up to the next row and back the other way. Dodging leaves gaps; once the
  // top row is done the pilot fetches what is left, nearest first.
  if (m_row >= 0) {
    const int column = std::clamp(
        static_cast<int>(std::lround((hero.x + boy.BG_SPRITE_W * 0.5f) / size)), 0, kCells - 1);
    const float rowY = cellPoint(m_row * kCells).y;
    if (std::fabs(hero.y - rowY) > size * 0.5f) {
      // Onto the row first, straight across, at its nearest covered square.
      int nearest = -1;
      for (int i = 0; i < kCells; ++i)
        if (!done(m_row * kCells + i) &&
            (nearest < 0 || std::abs(i - column) < std::abs(nearest - column)))
          nearest = i;
      if (nearest >= 0) return cellPoint(m_row * kCells + nearest);
    }
    // The farthest covered square ahead: flying there without a halt opens all on the way.
    // Behind, only what is close; gaps further back wait for the last round.
    for (int turn = 0; turn < 2; ++turn, m_direction = -m_direction) {
      int farthest = -1;
      for (int i = column; i >= 0 && i < kCells && (turn == 0 || std::abs(i - column) <= 2);
           i += m_direction)
        if (!done(m_row * kCells + i)) farthest = i;
      if (farthest >= 0) return cellPoint(m_row * kCells + farthest);
    }
    if (++m_row >= kCells) m_row = -1;
    m_direction = -m_direction;
    if (m_row >= 0) return pickGoal(boy);
  }
  if (m_goalCell >= 0 && !done(m_goalCell)) return aimInside(m_goalCell);
  // The nearest square still covered, rows before columns, so that the hero sweeps the
  // picture in long runs along a row.
  float bestCost = std::numeric_limits<float>::max();
  int best = -1;
  for (int cell = 0; cell < kCells * kCells; ++cell) {
    if (done(cell)) continue;
    Vec2 d = cellPoint(cell) - hero;
    float cost = std::fabs(d.x) + 1.5f * std::fabs(d.y);
    if (cost < bestCost) bestCost = cost, best = cell;
  }
  m_goalCell = best;
  return best >= 0 ? aimInside(best) : hero;
}

void DemoPilot::play() {
  auto* boy = m_engine.findComponent<ZUVBoyScript>();
  auto& input = m_engine.input();
  if (!boy || boy->boolIsInitail) return;
  if (m_boy != boy) {
    m_boy = boy;
    m_goalCell = -1;
    m_row = 0;
    m_direction = 1;
    m_countedAt = -1000;
    m_open.fill(0);
    m_firstSeen.clear();
    m_sightings.clear();
  }
  if (!m_holding) {
    // Press in the middle of the screen; only the drag's steps move the hero.
    auto screen = m_engine.screen();
    m_pointer = {screen.width / 2.f, screen.height / 2.f};
    input.mouseButton(true, m_pointer);
    m_holding = true;
    return;
  }
  int64_t frame = m_engine.time().frame;
  if (frame - m_countedAt >= kRecountEvery) {
    countOpenCells(*boy);
    m_countedAt = frame;
  }
  Vec2 goal = pickGoal(*boy);
  Vec2 hero{boy->floatX, boy->floatY};
  Vec2 boxOffset{20, 20}, boxHalf{28, 28};
  Vec2 c;
  engine::Vec3 placed = boy->object().localPosition();
  if (m_profile.drawnBounds && drawnBox(boy->object(), c, boxHalf)) {
    boxOffset = c - Vec2{placed.x, placed.y};
  } else if (auto* box = boy->object().get<engine::BoxCollider2D>()) {
    box->worldBox(c, boxHalf);
    boxOffset = c - Vec2{placed.x, placed.y};
  }
  // The blink after a hit shows, but not how long it lasts: a person keeps dodging.
  const int grace = m_profile.readsState ? boy->intDamageTime - 2 : 0;
  Vec2 step = chooseStep(hero, boxOffset, boxHalf, goal, threats(), grace, {boy->MIN_X, boy->MIN_Y},
                         {boy->MAX_X, boy->MAX_Y}, {boy->SPEED_X, boy->SPEED_Y});
  // The drag's delta is applied 1:1 up to the hero's step; only deltas count, so the
  // pointer may wander off the screen's edge without harm.
  m_pointer = m_pointer + step;
  input.mouseMove(m_pointer);
}

}  // namespace peekshot::game
