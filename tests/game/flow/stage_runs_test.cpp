// The real play scenes played by the demo pilot, watched frame by frame the way a trace of
// a run shows them: the stage loop's wave clock and its two phases, the chained obstacles
// with their points, kills, blocks against bullets, items and the game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/services/preference_store.h"
#include "engine/ui/text.h"
#include "game/pilot/demo_pilot.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "game/stage/enemy1_script.h"
#include "game/stage/enemy2_script.h"
#include "game/stage/obstacle_loop_script.h"
#include "game/stage/obstacle_script.h"
#include "game/stage/path_actors.h"
#include "game/stage/point_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

using engine::Object;
using engine::ObjectId;
using engine::Vec2;

enum class Kind { Enemy1, Enemy2, Block, Item, Obstacle, Point, PlayerBullet, EnemyBullet };

const char* nameOf(Kind k) {
  switch (k) {
    case Kind::Enemy1:
      return "Enemy1";
    case Kind::Enemy2:
      return "Enemy2";
    case Kind::Block:
      return "Block";
    case Kind::Item:
      return "Item";
    case Kind::Obstacle:
      return "Obstacle";
    case Kind::Point:
      return "Point";
    case Kind::PlayerBullet:
      return "PlayerBullet";
    case Kind::EnemyBullet:
      return "EnemyBullet";
  }
  return "?";
}

bool isWaveMember(Kind k) {
  return k == Kind::Enemy1 || k == Kind::Enemy2 || k == Kind::Block || k == Kind::Item;
}
bool isEnemy(Kind k) {
  return k == Kind::Enemy1 || k == Kind::Enemy2;
}
bool isBullet(Kind k) {
  return k == Kind::PlayerBullet || k == Kind::EnemyBullet;
}

// One actor as a trace line shows it at the end of a frame.
struct Actor {
  Kind kind = Kind::Enemy1;
  Vec2 pos, target, step;  // on the straight path (without an obstacle's sweep)
  bool dying = false;
  float hp = 0;
  bool base = false;  // an obstacle that has still to release the next one
  Vec2 line;          // an obstacle's trigger line
  bool boxOn = false;
  Vec2 centre, half;         // the trigger box in the world
  int closedUnderBrush = 0;  // enemies: closed mask pixels a kill here would open
};

struct Wave {
  int64_t frame;
  Kind kind;
  int members;
  int count, timer;  // the loop's intSpawnCount and intSpawnEnemyTime after the wave
};
struct ObstacleSpawn {
  int64_t frame;
  ObjectId id;
  Actor obstacle, point;
};
struct Release {
  int64_t frame;
  ObjectId id;
  Actor before, after;
};
struct Kill {
  int64_t frame;
  Kind kind;
  int closedBefore;  // mask pixels still closed under the brush where it died
};
struct PhaseChange {
  int64_t frame;
  int mode, count;
};

bool overlapBy(const Actor& a, const Actor& b, float margin) {
  return std::fabs(a.centre.x - b.centre.x) < a.half.x + b.half.x - margin &&
         std::fabs(a.centre.y - b.centre.y) < a.half.y + b.half.y - margin;
}

// Would the actor land on its end point with this frame's step (and so leave by itself)?
bool arrivesNext(const Actor& a) {
  return std::fabs(a.target.x - a.pos.x) <= a.step.x && std::fabs(a.target.y - a.pos.y) <= a.step.y;
}

// Reads the play scene once per frame after the step, keeps what the checks need, and
// checks on the spot the rules that hold frame by frame: scoring, the reveal of a kill,
// bullets against blocks and items only for a hurt player.
class StageWatch {
 public:
  explicit StageWatch(engine::Engine& engine) : m_engine(engine) {}

  void observe();
  bool stopped() const { return stopFrame >= 0; }

  int64_t flyInEnd = -1;  // the frame in which the player's fly-in ended
  int64_t stopFrame = -1;
  std::vector<Wave> waves;
  std::vector<ObstacleSpawn> obstacles;
  std::vector<Release> releases;
  std::vector<Kill> kills;
  std::vector<PhaseChange> phases;
  int blockStops = 0;  // player bullets seen removed by a block they touched

 private:
  void read(std::map<ObjectId, Actor>& out, const ZUVBoyScript& boy) const;
  int closedUnderBrush(const ZUVBoyScript& boy, Vec2 at) const;

  engine::Engine& m_engine;
  std::map<ObjectId, Actor> m_prev;
  ObjectId m_lastId = 0;
  int m_prevScore = 0, m_prevTarget = 0, m_prevMode = -1;
  bool m_started = false;
};

int StageWatch::closedUnderBrush(const ZUVBoyScript& boy, Vec2 at) const {
  // The 640 x 640 touch area over the centre of the play area carries the 512 x 512 mask;
  // a reveal puts the brush's bottom-left corner under the point. One pixel is left out
  // around the square so that rounding on the way through the screen cannot matter.
  const float s = static_cast<float>(boy.BG_PIXELS_W) / static_cast<float>(boy.BG_SPRITE_W);
  const int px = static_cast<int>(std::floor(s * (at.x + boy.BG_SPRITE_W * 0.5f)));
  const int py = static_cast<int>(std::floor(s * (at.y + boy.BG_SPRITE_H * 0.5f)));
  const engine::Color closed{0, 0, 0, 0};
  int n = 0;
  for (int y = py + 1; y < py + 31; ++y)
    for (int x = px + 1; x < px + 31; ++x) {
      if (x < 0 || y < 0 || x >= boy.BG_PIXELS_W || y >= boy.BG_PIXELS_H) continue;
      if (boy.COLOR_BG_POINTs[static_cast<size_t>((y - py) * 32 + (x - px))] == closed) continue;
      n += boy.COLOR_BG_PIXELs[static_cast<size_t>(y * boy.BG_PIXELS_W + x)] == closed;
    }
  return n;
}

void StageWatch::read(std::map<ObjectId, Actor>& out, const ZUVBoyScript& boy) const {
  auto box = [](Object& o, Actor& a) {
    if (auto* b = o.get<engine::BoxCollider2D>()) {
      a.boxOn = b->enabled();
      b->worldBox(a.centre, a.half);
    }
  };
  auto stageActor = [&](Object& o, const StageActor& s, Kind k) {
    Actor a;
    a.kind = k;
    a.pos = {s.floatX, s.floatY};
    a.target = {s.floatTargetX, s.floatTargetY};
    a.step = {s.SPEED_X, s.SPEED_Y};
    a.dying = s.boolIsDead;
    box(o, a);
    return a;
  };
  for (Object* o : m_engine.findWithTag("Enemy")) {
    Actor a;
    if (auto* e = o->get<Enemy1Script>()) {
      a = stageActor(*o, *e, Kind::Enemy1);
      a.hp = e->floatHP;
    } else if (auto* e2 = o->get<Enemy2Script>()) {
      a = stageActor(*o, *e2, Kind::Enemy2);
      a.hp = e2->floatHP;
    } else {
      continue;
    }
    if (!a.dying) a.closedUnderBrush = closedUnderBrush(boy, a.pos);
    out[o->id()] = a;
  }
  for (Object* o : m_engine.findWithTag("Enemy_Block"))
    if (auto* b = o->get<EnemyBlockScript>()) out[o->id()] = stageActor(*o, *b, Kind::Block);
  for (Object* o : m_engine.findWithTag("Item"))
    if (auto* i = o->get<ItemScript>()) out[o->id()] = stageActor(*o, *i, Kind::Item);
  for (Object* o : m_engine.findWithTag("Obstacle"))
    if (auto* s = o->get<ObstacleScript>()) {
      Actor a;
      a.kind = Kind::Obstacle;
      a.pos = {s->floatX, s->floatY};
      a.target = {s->floatTargetX, s->floatTargetY};
      a.step = {s->SPEED_X, s->SPEED_Y};
      a.base = s->boolIsBaseObstacle;
      a.line = {s->SPAWN_X, s->SPAWN_Y};
      box(*o, a);
      out[o->id()] = a;
    }
  for (Object* o : m_engine.findWithTag("Point"))
    if (auto* p = o->get<PointScript>()) {
      Actor a;
      a.kind = Kind::Point;
      a.pos = {p->floatX, p->floatY};
      a.target = {p->floatTargetX, p->floatTargetY};
      a.step = {p->SPEED_X, p->SPEED_Y};
      box(*o, a);
      out[o->id()] = a;
    }
  for (Kind k : {Kind::PlayerBullet, Kind::EnemyBullet})
    for (Object* o :
         m_engine.findWithTag(k == Kind::PlayerBullet ? "Bullet_Player" : "Bullet_Enemy")) {
      Actor a;
      a.kind = k;
      box(*o, a);
      out[o->id()] = a;
    }
}

void StageWatch::observe() {
  auto* boy = m_engine.findComponent<ZUVBoyScript>();
  auto* loop = m_engine.findComponent<ObstacleLoopScript>();
  auto* game = m_engine.findComponent<MainGameScript>();
  if (!boy || !loop || !game || stopped()) return;
  const int64_t f = m_engine.time().frame;
  if (game->STOP) stopFrame = f;
  if (flyInEnd < 0 && !boy->boolIsInitail) flyInEnd = f;

  std::map<ObjectId, Actor> now;
  read(now, *boy);
  ObjectId lastId = m_lastId;
  for (auto& o : m_engine.objects()) lastId = std::max(lastId, o->id());

  if (!m_started) {
    m_started = true;
  } else {
    // New actors. The stage loop makes at most one formation, or one obstacle with its
    // point, per frame.
    std::vector<Actor> members, obstacle, point;
    ObjectId obstacleId = 0;
    for (auto& [id, a] : now) {
      if (id <= m_lastId) continue;
      if (isWaveMember(a.kind)) members.push_back(a);
      if (a.kind == Kind::Obstacle) {
        obstacle.push_back(a);
        obstacleId = id;
      }
      if (a.kind == Kind::Point) point.push_back(a);
    }
    if (!members.empty()) {
      waves.push_back({f, members.front().kind, static_cast<int>(members.size()),
                       loop->intSpawnCount, loop->intSpawnEnemyTime});
      for (auto& m : members) {
        EXPECT_EQ(m.kind, members.front().kind) << "a mixed formation in frame " << f;
        if (isEnemy(m.kind)) {
          EXPECT_EQ(m.hp, 1) << "frame " << f;
        }
        if (m.kind == Kind::Item) {
          EXPECT_LT(boy->floatHP, boy->floatMaxHP)
              << "an item for a player at full HP, frame " << f;
        }
      }
    }
    EXPECT_EQ(obstacle.size(), point.size()) << "an obstacle comes with its point, frame " << f;
    if (!obstacle.empty() && !point.empty()) {
      EXPECT_EQ(obstacle.size(), 1u) << "frame " << f;
      EXPECT_TRUE(members.empty()) << "a wave in the obstacle frame " << f;
      obstacles.push_back({f, obstacleId, obstacle.front(), point.front()});
    }

    // Releases of the obstacle chain.
    for (auto& [id, a] : now) {
      auto p = m_prev.find(id);
      if (a.kind == Kind::Obstacle && p != m_prev.end() && p->second.base && !a.base)
        releases.push_back({f, id, p->second, a});
    }

    // Kills, their score and their reveal; whatever else scores is a collected point or
    // item (100 each), which vanish before they reach their end point.
    int expectedScore = 0, revealAtLeast = 0;
    for (auto& [id, before] : m_prev) {
      auto n = now.find(id);
      if (n == now.end()) {
        if ((before.kind == Kind::Point || before.kind == Kind::Item) && !arrivesNext(before))
          expectedScore += 100;
        continue;
      }
      const Actor& a = n->second;
      if (!isEnemy(before.kind) || before.dying || !a.dying || a.hp != 0) continue;
      kills.push_back({f, a.kind, before.closedUnderBrush});
      expectedScore += a.kind == Kind::Enemy1 ? 5 : 10;
      EXPECT_EQ(a.pos, before.pos) << "a shot-down enemy stops where it was hit, frame " << f;
      EXPECT_FALSE(a.boxOn) << "frame " << f;
      EXPECT_EQ(closedUnderBrush(*boy, a.pos), 0)
          << "the mask stays closed where a " << nameOf(a.kind) << " died at (" << a.pos.x << ", "
          << a.pos.y << "), frame " << f;
      revealAtLeast = std::max(revealAtLeast, before.closedUnderBrush);
    }
    // A completing reveal caps the count, so only frames before the end are compared.
    if (!game->STOP) {
      EXPECT_EQ(game->intScore - m_prevScore, expectedScore) << "frame " << f;
      EXPECT_GE(boy->intTarget - m_prevTarget, revealAtLeast) << "frame " << f;
    }

    // Bullets against blocks: a bullet whose box overlapped a live block's at the end of
    // the last frame has touched it in this frame's contacts; the bullet goes, the block
    // stays. A block the player's body touched as well shrinks away, so it is left out.
    for (auto& [bid, b] : m_prev) {
      if (!isBullet(b.kind) || !b.boxOn) continue;
      for (auto& [kid, k] : m_prev) {
        if (k.kind != Kind::Block || !k.boxOn || k.dying || !overlapBy(b, k, 1)) continue;
        EXPECT_EQ(now.count(bid), 0u)
            << "a " << nameOf(b.kind) << " went through a block, frame " << f;
        auto kn = now.find(kid);
        ASSERT_NE(kn, now.end()) << "a bullet removed a block, frame " << f;
        Vec2 pc, ph;
        boy->object().get<engine::BoxCollider2D>()->worldBox(pc, ph);
        bool playerToo = std::fabs(pc.x - k.centre.x) < ph.x + k.half.x &&
                         std::fabs(pc.y - k.centre.y) < ph.y + k.half.y;
        if (!playerToo) {
          EXPECT_FALSE(kn->second.dying) << "a bullet killed a block, frame " << f;
        }
        blockStops += b.kind == Kind::PlayerBullet;
        break;
      }
    }
  }

  if (loop->intSpawnMode != m_prevMode && m_prevMode >= 0)
    phases.push_back({f, loop->intSpawnMode, loop->intSpawnCount});
  m_prevMode = loop->intSpawnMode;
  m_prevScore = game->intScore;
  m_prevTarget = boy->intTarget;
  m_prev = std::move(now);
  m_lastId = lastId;
}

// The frames from one wave to the next: the timer, half as long again after a block or an
// item formation.
int gapAfter(const Wave& w, const ObstacleLoopScript& loop) {
  bool delayed = w.kind == Kind::Block || w.kind == Kind::Item;
  return delayed ? static_cast<int>(loop.ENEMY_SPAWN_TIME * 1.5) : loop.ENEMY_SPAWN_TIME;
}

class StageRunTest : public test::GameFixture {
 protected:
  StageRunTest() : loader(assets) { engine.scenes().setSource(&loader); }

  // One frame as the game runs it: the pilot feeds the input, the engine steps, the watch
  // reads the result.
  void frame() {
    engine.input().beginFrame();
    pilot.drive();
    engine.step();
    watch.observe();
  }
  ZUVBoyScript& boy() { return *engine.findComponent<ZUVBoyScript>(); }
  ObstacleLoopScript& loop() { return *engine.findComponent<ObstacleLoopScript>(); }
  MainGameScript& game() { return *engine.findComponent<MainGameScript>(); }

  engine::SceneLoader loader;
  DemoPilot pilot{engine};
  StageWatch watch{engine};
};

// ---------------------------------------------------------------------------------------
// A whole cycle of each stage: ten waves, five chained obstacles, and the first wave of
// the next enemy phase. The stages differ in scroll direction, timer, wave table and
// speed; the values come from the loaded scene.

struct StageCase {
  const char* scene;
  // The player's bullets cross the blocks' path in this run: on Stage3 the hero sweeps
  // under the block rows as they come down; on Stage1 the pilot happens to be out of their
  // way whenever they pass.
  bool bulletsMeetBlocks;
};

void PrintTo(const StageCase& c, std::ostream* os) {
  *os << c.scene;
}

class StageCycleTest : public StageRunTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageCycleTest, WavesOnTheClockThenTheObstacleChainThenWavesAgain) {
  store.setInt(keys::kCoin1Up, 99);  // a death would not end the run
  open(GetParam().scene);
  const ObstacleLoopScript& l = loop();
  const int time = l.ENEMY_SPAWN_TIME;
  const bool horizontal = l.MOVE_HORIZONTAL;
  for (int i = 0; i < 1600 && watch.waves.size() < 11 && !watch.stopped(); ++i) frame();
  ASSERT_FALSE(watch.stopped()) << "the play ended in frame " << watch.stopFrame;
  ASSERT_EQ(watch.waves.size(), 11u);
  ASSERT_GT(watch.flyInEnd, 0);

  // The loop runs from the frame after the one in which the fly-in ended (it updates
  // before the player), and the first wave is spent at once.
  const auto& w = watch.waves;
  EXPECT_EQ(w[0].frame, watch.flyInEnd + 1);
  int blocks = 0, items = 0;
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE("wave " + std::to_string(i) + " in frame " + std::to_string(w[i].frame));
    if (i > 0) {
      EXPECT_EQ(w[i].frame - w[i - 1].frame, gapAfter(w[i - 1], l));
    }
    EXPECT_EQ(w[i].count, 9 - static_cast<int>(i));
    EXPECT_EQ(w[i].timer, gapAfter(w[i], l));
    blocks += w[i].kind == Kind::Block;
    items += w[i].kind == Kind::Item;
    switch (w[i].kind) {
      case Kind::Block:
        EXPECT_EQ(w[i].members, l.PATTERN_TYPE >= 2 ? 3 : 2);
        break;
      case Kind::Item:
        EXPECT_EQ(w[i].members, 1);
        break;
      case Kind::Enemy2:
        EXPECT_GE(l.PATTERN_TYPE, 2);
        [[fallthrough]];
      default:
        EXPECT_TRUE(w[i].members == 3 || (l.PATTERN_TYPE == 3 && w[i].members == 4));
    }
  }
  EXPECT_LE(blocks, 2);
  EXPECT_LE(items, 2);

  // The timer's expiry after the tenth wave ends the phase; the first obstacle comes in
  // the next frame, each later one in the frame after the previous one passed its line.
  ASSERT_EQ(watch.phases.size(), 2u);
  EXPECT_EQ(watch.phases[0].frame, w[9].frame + gapAfter(w[9], l));
  EXPECT_EQ(watch.phases[0].mode, ObstacleLoopScript::kObstacleMode);
  EXPECT_EQ(watch.phases[0].count, 5);
  ASSERT_EQ(watch.obstacles.size(), 5u);
  ASSERT_EQ(watch.releases.size(), 5u);
  EXPECT_EQ(watch.obstacles[0].frame, watch.phases[0].frame + 1);
  const float h = horizontal ? l.SCREEN_W / 2 : l.SCREEN_H / 2;
  const float size = horizontal ? l.O_W : l.O_H;
  for (size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE("obstacle " + std::to_string(k));
    const ObstacleSpawn& o = watch.obstacles[k];
    const Release& r = watch.releases[k];
    EXPECT_EQ(r.id, o.id) << "obstacles release in the order they came";
    if (k > 0) {
      EXPECT_EQ(o.frame, watch.releases[k - 1].frame + 1);
    }
    // Released in the frame it reached its line, on the axis it travels.
    float along = horizontal ? r.after.pos.x : r.after.pos.y;
    float was = horizontal ? r.before.pos.x : r.before.pos.y;
    float line = horizontal ? r.after.line.x : r.after.line.y;
    EXPECT_LE(along, line);
    EXPECT_GT(was, line);
    EXPECT_EQ(line, horizontal ? 0.f : static_cast<float>((l.SCREEN_H - l.SCREEN_W) / 2));
    // Entering one obstacle size outside the area, its point 2.5 sizes further back on a
    // lane of its own, both at the stage's step.
    float start = horizontal ? o.obstacle.pos.x : o.obstacle.pos.y;
    float pointStart = horizontal ? o.point.pos.x : o.point.pos.y;
    EXPECT_EQ(start, h + size);
    EXPECT_EQ(pointStart - start, 2.5f * size);
    EXPECT_EQ(o.obstacle.step, (Vec2{l.floatSpeedX, l.floatSpeedY}));
    EXPECT_EQ(o.point.step, o.obstacle.step);
    if (k > 0) {
      float lane = horizontal ? o.obstacle.pos.y : o.obstacle.pos.x;
      float prevLane = horizontal ? watch.obstacles[k - 1].obstacle.pos.y
                                  : watch.obstacles[k - 1].obstacle.pos.x;
      EXPECT_GE(std::fabs(lane - prevLane), 128);
      EXPECT_LE(std::fabs(lane - prevLane), 256);
    }
  }

  // The fifth obstacle's trigger ends the obstacle phase; the next enemy phase waits a
  // full timer for its first wave.
  EXPECT_EQ(watch.phases[1].frame, watch.releases[4].frame + 1);
  EXPECT_EQ(watch.phases[1].mode, ObstacleLoopScript::kEnemyMode);
  EXPECT_EQ(watch.phases[1].count, 10);
  EXPECT_EQ(w[10].frame, watch.phases[1].frame + time);

  // The watch checked every kill's score and reveal and every bullet that met a block;
  // make sure the run had them to check.
  auto killed = [&](Kind k) {
    return std::count_if(watch.kills.begin(), watch.kills.end(),
                         [k](const Kill& x) { return x.kind == k; });
  };
  EXPECT_GT(killed(Kind::Enemy1), 0);
  if (l.PATTERN_TYPE >= 2) {
    EXPECT_GT(killed(Kind::Enemy2), 0);
  }
  EXPECT_TRUE(std::any_of(watch.kills.begin(), watch.kills.end(), [](const Kill& k) {
    return k.closedBefore > 0;
  })) << "no kill on closed ground";
  if (GetParam().bulletsMeetBlocks) {
    EXPECT_GT(watch.blockStops, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(RealScenes, StageCycleTest,
                         ::testing::Values(StageCase{"Stage1", false}, StageCase{"Stage2", false},
                                           StageCase{"Stage3", true}, StageCase{"Stage4", false}),
                         [](const auto& p) { return std::string(p.param.scene); });

// ---------------------------------------------------------------------------------------
// Items: a wave that draws one hands it out only to a hurt player. The player is kept
// invulnerable and its HP put back before every frame, so the HP the loop reads is the
// case's.

struct ItemCase {
  const char* name;
  bool hurt;
};

void PrintTo(const ItemCase& c, std::ostream* os) {
  *os << c.name;
}

class ItemWaveTest : public StageRunTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemWaveTest, AnItemOnlyWhileThePlayerIsHurt) {
  open("Stage4");
  frame();
  const ObstacleLoopScript& l = loop();
  for (int i = 0; i < 600 && watch.waves.size() < 10; ++i) {
    boy().intDamageTime = 60;
    boy().floatHP = GetParam().hurt ? boy().floatMaxHP - 1 : boy().floatMaxHP;
    frame();
  }
  ASSERT_EQ(watch.waves.size(), 10u);
  int items = 0;
  for (size_t i = 0; i < watch.waves.size(); ++i) {
    if (watch.waves[i].kind != Kind::Item) continue;
    ++items;
    if (i + 1 < watch.waves.size()) {
      EXPECT_EQ(watch.waves[i + 1].frame - watch.waves[i].frame, gapAfter(watch.waves[i], l));
    }
  }
  if (GetParam().hurt) {
    EXPECT_GE(items, 1);
    EXPECT_LE(items, 2);
  } else {
    EXPECT_EQ(items, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(PlayerHP, ItemWaveTest,
                         ::testing::Values(ItemCase{"Hurt", true}, ItemCase{"Full", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------
// A fatal hit without extra lives ends the play; the countdown opens "Over".

TEST_F(StageRunTest, AFatalHitWithoutExtraLivesOpensOverAfterTheCountdown) {
  store.setInt(keys::kCoin1Up, 0);
  open("Stage1");
  for (int i = 0; i < 300 && engine.findWithTag("Enemy").empty(); ++i) frame();
  ASSERT_FALSE(engine.findWithTag("Enemy").empty()) << "no enemy came";

  // One HP left and no invulnerability; one of the wave's enemies is put on the player's
  // box, so the next frame's contacts bring the hit.
  boy().floatHP = 1;
  boy().intDamageTime = 0;
  Object* enemy = engine.findWithTag("Enemy").front();
  auto* e = enemy->get<Enemy1Script>();
  ASSERT_NE(e, nullptr) << "stage 1 has only the first kind of enemy";
  Vec2 centre, half;
  boy().object().get<engine::BoxCollider2D>()->worldBox(centre, half);
  e->floatX = centre.x;
  e->floatY = centre.y;
  enemy->setLocalPosition({centre.x, centre.y, -1});
  const int score = game().intScore;

  frame();
  const int64_t death = engine.time().frame;
  EXPECT_EQ(boy().floatHP, 0);
  EXPECT_TRUE(e->boolIsDead);
  EXPECT_TRUE(game().STOP);
  EXPECT_TRUE(game().boolIsOver);
  EXPECT_EQ(boy().UI_STATUS->text, "OH! NO");
  EXPECT_EQ(store.getInt(keys::kCoin1Up, -1), 0);

  // The play stands still through the countdown.
  const ObstacleLoopScript& l = loop();
  const int timer = l.intSpawnEnemyTime, count = l.intSpawnCount;
  const float playerX = boy().floatX, playerY = boy().floatY;
  int64_t overAt = -1;
  while (overAt < 0 && engine.time().frame < death + 60) {
    frame();
    if (loadedNames() == std::vector<std::string>{"Over"}) {
      overAt = engine.time().frame;
      break;
    }
    ASSERT_EQ(loadedNames(), std::vector<std::string>{"Stage1"});
    EXPECT_EQ(l.intSpawnEnemyTime, timer);
    EXPECT_EQ(l.intSpawnCount, count);
    EXPECT_EQ(boy().floatX, playerX);
    EXPECT_EQ(boy().floatY, playerY);
    EXPECT_EQ(game().intScore, score);
    EXPECT_EQ(boy().UI_STATUS->text, "OH! NO");
  }
  // Contacts come before the controller's update, so the death frame already counts
  // down: the 50th countdown frame is the 49th after it.
  EXPECT_EQ(overAt, death + 49);
}

}  // namespace
}  // namespace peekshot::game
