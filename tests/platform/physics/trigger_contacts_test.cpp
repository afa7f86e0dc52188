/*
 * Checks which trigger contacts a physics step reports, and in what order. Each test places boxes
 * that carry a Toucher, steps the engine and compares the shared contacts log, where "a>b" means
 * that a was told about b. The log outlives a single test, so SetUp empties it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/physics.h"
#include "platform/runtime/standard_engine.h"
#include "platform/services/permissions.h"
#include "platform/services/service_set.h"
#include "platform/store/preference_store.h"

namespace peekshot::platform {
namespace {

std::vector<std::string> contacts;

// Logs each contact; optionally switches the other object's box off, as a bullet's target
// does so the bullet cannot hit a second target in the same step.
class Toucher : public Component {
 public:
  bool disableOther = false;
  void onTriggerEnter2D(Object& other) override {
    contacts.push_back(object().name() + ">" + other.name());
    // The other object must have a box, as the lookup is not checked.
    if (disableOther) other.get<BoxCollider2D>()->setEnabled(false);
  }
};

class TriggerTest : public ::testing::Test {
 protected:
  void SetUp() override { contacts.clear(); }
  // The box is centred on pos: at x 5 with the default size it spans 0 to 10. Its components are
  // added before the object is initialised.
  Object& box(const std::string& name, Vec2 pos, Vec2 size = {10, 10}) {
    Object& o = engine.createObject(name);
    o.setLocalPosition({pos.x, pos.y, 0});
    o.add<BoxCollider2D>().size = size;
    o.add<Toucher>();
    engine.initialise(o);
    return o;
  }
  MemoryPreferenceStore store;
  DesktopPermissions permissions;
  ServiceSet services;
  // Declared last because it is built from the services above, and so it is also destroyed before
  // them.
  StandardEngine engine{services.store(store).permissions(permissions)};
};

TEST_F(TriggerTest, EnterIsSentOncePerOverlapStartToBothObjects) {
  box("a", {0, 0});
  Object& b = box("b", {5, 0});
  box("far", {100, 0});
  engine.step();
  // The overlap goes on through this second step and must add nothing to the log.
  engine.step();
  EXPECT_EQ(contacts, (std::vector<std::string>{"a>b", "b>a"}));
  // Moving b away ends the overlap, so coming back counts as a new start and brings the log from 2
  // entries to 4.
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
  // The boxes b and c do overlap, so only this call keeps their pair silent, and it still holds
  // once a is switched on again.
  engine.physics().ignoreCollision(*b.get<BoxCollider2D>(), *c.get<BoxCollider2D>());
  engine.step();
  EXPECT_TRUE(contacts.empty());
  a.get<BoxCollider2D>()->setEnabled(true);
  engine.step();
  EXPECT_EQ(contacts, (std::vector<std::string>{"a>b", "b>a", "a>c", "c>a"}));
}

TEST_F(TriggerTest, BoxSwitchedOffDuringDispatchTakesPartInNoFurtherPair) {
  // A bullet overlapping two enemies: the first enemy switches the bullet's box off.
  Object& enemy1 = box("enemy1", {0, 0});
  Object& bullet = box("bullet", {4, 0});
  box("enemy2", {8, 0});
  enemy1.get<Toucher>()->disableOther = true;
  (void)bullet;
  engine.step();
  // All three pairs overlap at the start. Switching the bullet off does not stop the second half
  // of the pair being sent, but its pair with enemy2 is dropped.
  EXPECT_EQ(contacts, (std::vector<std::string>{"enemy1>bullet", "bullet>enemy1", "enemy1>enemy2",
                                                "enemy2>enemy1"}));
}

TEST_F(TriggerTest, BoxesFollowParentScaleAndOffset) {
  Object& parent = engine.createObject("parent");
  parent.setLocalScale({2, 2, 1});
  engine.initialise(parent);
  Object& a = box("a", {0, 0}, {4, 4});
  a.setParent(&parent, false);
  a.get<BoxCollider2D>()->offset = {10, 0};
  // Without the parent's scale a's box would span 8 to 12 and miss b, which spans 21 to 23.
  box("b", {22, 0}, {2, 2});  // a's box spans x 16..24 in world units
  engine.step();
  EXPECT_EQ(contacts.size(), 2u);
}

}  // namespace
}  // namespace peekshot::platform
