/*
 * Checks which trigger contacts a physics step reports, and in what order. Boxes are placed in a
 * real engine, step() looks for overlaps, and a small component on each object writes the contacts
 * it receives to a shared log. The physics remembers which pairs touched in the last step, so a
 * contact is sent when an overlap starts and not while it lasts. The tests therefore move, switch
 * or ignore boxes between steps and compare the log, order included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

namespace peekshot::engine {
namespace {

// Shared by the Toucher components of all objects, so it shows the order of calls across objects.
// SetUp empties it before each test.
std::vector<std::string> contacts;

// Logs each contact; optionally switches the other object's box off, as a bullet's target
// does so the bullet cannot hit a second target in the same step.
class Toucher : public Component {
 public:
  bool disableOther = false;
  void onTriggerEnter2D(Object& other) override {
    contacts.push_back(object().name() + ">" + other.name());
    // The contact is logged before the switch-off. The other object must have a box, as objects
    // made by box() do.
    if (disableOther) other.get<BoxCollider2D>()->setEnabled(false);
  }
};

class TriggerTest : public ::testing::Test {
 protected:
  void SetUp() override { contacts.clear(); }
  // Size is the full width and height around the centre, so two default boxes touch when their
  // centres are less than 10 apart on both axes. Box and Toucher are added before initialise(),
  // and boxes made earlier come first in the contact order. The engine owns the object.
  Object& box(const std::string& name, Vec2 pos, Vec2 size = {10, 10}) {
    Object& o = engine.createObject(name);
    o.setLocalPosition({pos.x, pos.y, 0});
    o.add<BoxCollider2D>().size = size;
    o.add<Toucher>();
    engine.initialise(o);
    return o;
  }
  // The store, the permissions and the service set are declared before the engine, whose
  // initialiser uses them; they are also destroyed after it.
  MemoryPreferenceStore store;
  DesktopPermissions permissions;
  ServiceSet services;
  StandardEngine engine{services.store(store).permissions(permissions)};
};

TEST_F(TriggerTest, EnterIsSentOncePerOverlapStartToBothObjects) {
  box("a", {0, 0});
  Object& b = box("b", {5, 0});
  box("far", {100, 0});
  engine.step();
  engine.step();
  EXPECT_EQ(contacts, (std::vector<std::string>{"a>b", "b>a"}));
  // The step after this move ends the overlap, so coming back to (4, 4) counts as a new start and
  // adds two more entries to the log.
  b.setLocalPosition({50, 0, 0});
  engine.step();
  b.setLocalPosition({4, 4, 0});
  engine.step();
  EXPECT_EQ(contacts.size(), 4u);
}

TEST_F(TriggerTest, DisabledAndIgnoredBoxesGetNoContact) {
  Object& a = box("a", {0, 0});
  Object& b = box("b", {5, 0});
  Object& c = box("c", {0, 5});
  a.get<BoxCollider2D>()->setEnabled(false);
  // b and c do overlap, being 5 apart on each axis, so the empty log shows that the ignored pair
  // is skipped.
  engine.physics().ignoreCollision(*b.get<BoxCollider2D>(), *c.get<BoxCollider2D>());
  engine.step();
  EXPECT_TRUE(contacts.empty());
  // Nothing moves, yet switching the box on makes its overlaps with b and c start now.
  a.get<BoxCollider2D>()->setEnabled(true);
  engine.step();
  EXPECT_EQ(contacts, (std::vector<std::string>{"a>b", "b>a", "a>c", "c>a"}));
}

TEST_F(TriggerTest, BoxSwitchedOffDuringDispatchTakesPartInNoFurtherPair) {
  // A bullet overlapping two enemies: the first enemy switches the bullet's box off.
  Object& enemy1 = box("enemy1", {0, 0});
  Object& bullet = box("bullet", {4, 0});
  box("enemy2", {8, 0});
  // This also switches off enemy2 when enemy1 meets it. By then the bullet's box is off already,
  // so the bullet and enemy2 never meet although their centres are just 4 apart.
  enemy1.get<Toucher>()->disableOther = true;
  (void)bullet;
  engine.step();
  // A pair once begun is finished: "bullet>enemy1" is still sent after enemy1 has switched the
  // bullet's box off. The box is checked again before the next pair.
  EXPECT_EQ(contacts, (std::vector<std::string>{"enemy1>bullet", "bullet>enemy1", "enemy1>enemy2",
                                                "enemy2>enemy1"}));
}

TEST_F(TriggerTest, BoxesFollowParentScaleAndOffset) {
  Object& parent = engine.createObject("parent");
  parent.setLocalScale({2, 2, 1});
  engine.initialise(parent);
  Object& a = box("a", {0, 0}, {4, 4});
  a.setParent(&parent, false);
  // The parent's scale applies to offset and size alike: the centre lies at 10 * 2 = 20 and the
  // half width is 4 * 2 / 2 = 4. Unscaled, the box would span 8..12 and miss b, which spans
  // 21..23.
  a.get<BoxCollider2D>()->offset = {10, 0};
  box("b", {22, 0}, {2, 2});  // a's box spans x 16..24 in world units
  engine.step();
  EXPECT_EQ(contacts.size(), 2u);
}

TEST_F(TriggerTest, GridFindsExactlyThePairsThatEveryPairTestFinds) {
  // Sizes from points to boxes wider than the whole field, a cluster on one spot, boxes
  // sharing an edge, and boxes far away or nowhere: each step's contacts must be the overlap
  // starts that a test of every pair finds, in registration order.
  std::mt19937 rng(7);
  // The generator has a fixed seed, so a failing round can be repeated.
  std::uniform_real_distribution<float> pos(-500, 500), size(0, 30), unit(0, 1);
  std::vector<Object*> boxes;
  auto randomSize = [&]() -> Vec2 {
    float u = unit(rng);
    if (u < 0.05f) return {0, 0};
    // From 400 to 1400 wide, so one bar reaches across many small boxes.
    if (u < 0.08f) return {pos(rng) + 900, size(rng)};  // a wide bar
    if (u < 0.09f) return {1200, 1200};                 // covers the whole field
    return {size(rng), size(rng)};
  };
  for (int i = 0; i < 400; ++i) {
    // The first 20 boxes share the centre (3, 3).
    Vec2 p = i < 20 ? Vec2{3, 3} : Vec2{pos(rng), pos(rng)};
    boxes.push_back(&box("b" + std::to_string(i), p, randomSize()));
  }
  boxes.push_back(&box("edgeA", {2000, 2000}, {10, 10}));
  boxes.push_back(&box("edgeB", {2010, 2000}, {10, 10}));  // shares an edge: no contact
  // Coordinates this large do not fit an integer type, so a grid cannot simply convert them to a
  // cell number.
  boxes.push_back(&box("far", {1e30f, 0}, {10, 10}));
  boxes.push_back(&box("farther", {1e30f, 1}, {1e25f, 10}));  // touches "far"
  boxes.push_back(&box("behind", {-1e30f, -1e30f}, {10, 10}));
  // Comparisons with NaN are false, so this box must touch nothing, and it must not upset the
  // search for the others.
  boxes.push_back(&box("nan", {std::numeric_limits<float>::quiet_NaN(), 0}, {10, 10}));

  // Works out the contacts for the next step by testing each pair, and replaces before with the
  // pairs that touch now, so it has to be called once per step. Sorting by collider id gives the
  // registration order in which the physics reports.
  auto expected = [&](std::set<std::pair<uint32_t, uint32_t>>& before) {
    std::vector<std::string> out;
    std::vector<std::pair<uint32_t, Object*>> all;
    for (Object* o : boxes) all.push_back({o->get<BoxCollider2D>()->colliderId(), o});
    std::sort(all.begin(), all.end());
    std::set<std::pair<uint32_t, uint32_t>> now;
    for (size_t i = 0; i < all.size(); ++i) {
      Vec2 ca, ha;
      all[i].second->get<BoxCollider2D>()->worldBox(ca, ha);
      for (size_t j = i + 1; j < all.size(); ++j) {
        Vec2 cb, hb;
        all[j].second->get<BoxCollider2D>()->worldBox(cb, hb);
        // The strict comparison leaves out shared edges: edgeA and edgeB are 10 apart with half
        // widths of 5 + 5, and 10 < 10 is false. Negating the whole test also skips NaN, which a
        // test written with >= would let through.
        if (!(std::fabs(ca.x - cb.x) < ha.x + hb.x && std::fabs(ca.y - cb.y) < ha.y + hb.y))
          continue;
        // Recorded before the check for an old contact, so that a pair that goes on touching is
        // not reported again in the next round.
        now.insert({all[i].first, all[j].first});
        if (before.count({all[i].first, all[j].first})) continue;
        out.push_back(all[i].second->name() + ">" + all[j].second->name());
        out.push_back(all[j].second->name() + ">" + all[i].second->name());
      }
    }
    before = std::move(now);
    return out;
  };
  std::set<std::pair<uint32_t, uint32_t>> touching;
  for (int round = 0; round < 4; ++round) {
    contacts.clear();
    std::vector<std::string> want = expected(touching);
    engine.step();
    ASSERT_EQ(contacts, want) << "round " << round;
    // Guards against a field so sparse that two nearly empty lists would agree.
    if (round == 0) {
      EXPECT_GT(want.size(), 100u);
    }
    // About three in ten boxes jump, so the next round has contacts that last, end and begin. The
    // six special boxes stay where they are.
    for (int i = 0; i < 400; ++i)
      if (unit(rng) < 0.3f) boxes[i]->setLocalPosition({pos(rng), pos(rng), 0});
  }
  // 406 boxes make 82215 pairs, and four rounds of them divided by 4 give 82215 again as the
  // limit: the grid has to do with less than a quarter of the tests that comparing each pair would
  // take.
  EXPECT_LT(engine.physics().pairTests(), 4u * 406 * 405 / 2 / 4);
}

TEST_F(TriggerTest, IgnoredPairsGoWithEitherBoxButOutlastSwitchingOff) {
  Object& player = box("player", {0, 0});
  BoxCollider2D& mine = *player.get<BoxCollider2D>();
  // Each bullet sits on the player and is ignored before its first step. If a destroyed box left
  // its entry behind, the count below would be 50.
  for (int shot = 0; shot < 50; ++shot) {
    Object& bullet = box("bullet", {0, 0});
    engine.physics().ignoreCollision(*bullet.get<BoxCollider2D>(), mine);
    engine.step();
    bullet.destroy();
    engine.step();
  }
  EXPECT_TRUE(contacts.empty());
  EXPECT_EQ(engine.physics().ignoredPairCount(), 0u);

  Object& a = box("a", {50, 0});
  Object& b = box("b", {50, 5});
  engine.physics().ignoreCollision(*a.get<BoxCollider2D>(), *b.get<BoxCollider2D>());
  // The same two boxes in the other order: a pair has no direction, so the count stays at 1.
  engine.physics().ignoreCollision(*b.get<BoxCollider2D>(), *a.get<BoxCollider2D>());
  EXPECT_EQ(engine.physics().ignoredPairCount(), 1u);
  a.get<BoxCollider2D>()->setEnabled(false);
  engine.step();
  a.get<BoxCollider2D>()->setEnabled(true);
  engine.step();
  EXPECT_TRUE(contacts.empty());
  EXPECT_TRUE(engine.physics().isIgnored(*b.get<BoxCollider2D>(), *a.get<BoxCollider2D>()));
  engine.physics().ignoreCollision(*a.get<BoxCollider2D>(), *b.get<BoxCollider2D>(), false);
  EXPECT_EQ(engine.physics().ignoredPairCount(), 0u);
  // The boxes have overlapped all along, but an ignored overlap is not remembered as a contact, so
  // it starts in the first step after the pair is allowed again.
  engine.step();
  EXPECT_EQ(contacts, (std::vector<std::string>{"a>b", "b>a"}));
}

}  // namespace
}  // namespace peekshot::engine
