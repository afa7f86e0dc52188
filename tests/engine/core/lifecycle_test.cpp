/*
 * Checks the order in which the engine calls component hooks, and the object rules that go with
 * it: deferred removal, activation through parents, lookups and reparenting. Recorder components
 * append each hook to one shared list, which the tests compare with the exact sequence expected
 * after calls to step(). The tests clear that list between phases, so each comparison covers just
 * the calls since the last clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "support/func_scene_source.h"

namespace peekshot::engine {
namespace {

// File-wide, so that recorders on different objects write into one sequence. SetUp empties it, or
// a test would see the hooks of the one before.
std::vector<std::string> events;

// Records every hook it gets, tagged with its object's name.
class Recorder : public Component {
 public:
  void awake() override { events.push_back(object().name() + ".awake"); }
  void onEnable() override { events.push_back(object().name() + ".onEnable"); }
  void start() override { events.push_back(object().name() + ".start"); }
  void update() override {
    events.push_back(object().name() + ".update");
    if (spawnOnUpdate) {
      // Cleared before the spawn so that it happens once; otherwise each later update would add
      // another object.
      spawnOnUpdate = false;
      Object& child = engine().createObject("spawned");
      child.add<Recorder>();
      engine().initialise(child);
    }
    if (destroyOnUpdate) {
      destroyOnUpdate = false;
      object().destroy();
    }
  }
  void onDisable() override { events.push_back(object().name() + ".onDisable"); }
  void onDestroy() override { events.push_back(object().name() + ".onDestroy"); }
  bool spawnOnUpdate = false;
  bool destroyOnUpdate = false;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { events.clear(); }
  Object& make(const std::string& name, bool active = true) {
    Object& o = engine.createObject(name);
    // Set before the component is added and initialised, so an object made inactive records no
    // awake or onEnable here.
    o.setActive(active);
    o.add<Recorder>();
    engine.initialise(o);
    return o;
  }
  // Declared ahead of services and engine, which are given references to them: members are built
  // in this order and destroyed in reverse, so both outlive the engine.
  MemoryPreferenceStore store;
  DesktopPermissions permissions;
  ServiceSet services;
  StandardEngine engine{services.store(store).permissions(permissions)};
};

TEST_F(LifecycleTest, HooksRunInOrderAndNewComponentsStartNextFrame) {
  make("a");
  EXPECT_EQ(events, (std::vector<std::string>{"a.awake", "a.onEnable"}));
  events.clear();
  engine.step();
  EXPECT_EQ(events, (std::vector<std::string>{"a.start", "a.update"}));
  events.clear();
  engine.objects().front()->get<Recorder>()->spawnOnUpdate = true;
  engine.step();
  // The object made during update is awake at once but starts and updates only next frame.
  EXPECT_EQ(events, (std::vector<std::string>{"a.update", "spawned.awake", "spawned.onEnable"}));
  events.clear();
  engine.step();
  // Starts come before the frame's updates: the spawned object's start precedes even the update of
  // the older "a".
  EXPECT_EQ(events, (std::vector<std::string>{"spawned.start", "a.update", "spawned.update"}));
}

TEST_F(LifecycleTest, RemovalIsDeferredToTheEndOfTheFrame) {
  Object& a = make("a");
  make("b");
  engine.step();
  events.clear();
  a.get<Recorder>()->destroyOnUpdate = true;
  // Follows the object without keeping it alive: it must read as empty once the frame has removed
  // "a".
  Ref<Object> ref(&a);
  engine.step();
  // b still updates in the frame a asked to be removed; a goes at the end of it.
  EXPECT_EQ(events,
            (std::vector<std::string>{"a.update", "b.update", "a.onDisable", "a.onDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.find("a"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenShownAndChildrenFollowParents) {
  Object& parent = make("p", false);
  Object& child = engine.createObject("c");
  child.add<Recorder>();
  // The child is active itself, but its parent is not, so initialising it must call no hook.
  child.setParent(&parent, false);
  engine.initialise(child);
  EXPECT_TRUE(events.empty());
  engine.step();
  EXPECT_TRUE(events.empty());
  parent.setActive(true);
  // Showing the parent wakes both at once, without a step, and parent before child.
  EXPECT_EQ(events, (std::vector<std::string>{"p.awake", "p.onEnable", "c.awake", "c.onEnable"}));
  events.clear();
  parent.setActive(false);
  // Hiding calls onDisable alone; the objects still exist, so there is no onDestroy.
  EXPECT_EQ(events, (std::vector<std::string>{"p.onDisable", "c.onDisable"}));
  EXPECT_EQ(engine.find("c"), nullptr);  // lookups find only active objects
}

TEST_F(LifecycleTest, DisabledComponentNeitherStartsNorUpdates) {
  Object& a = make("a");
  a.get<Recorder>()->setEnabled(false);
  // Drops the awake and onEnable from make() and whatever disabling recorded, so the empty list
  // below speaks for the frame alone.
  events.clear();
  engine.step();
  EXPECT_TRUE(events.empty());
  a.get<Recorder>()->setEnabled(true);
  engine.step();
  // There is no second awake. The start missed while disabled is made up in the first frame after
  // enabling, ahead of the update.
  EXPECT_EQ(events, (std::vector<std::string>{"a.onEnable", "a.start", "a.update"}));
}

TEST_F(LifecycleTest, LookupsByNameTagAndType) {
  Object& a = make("a");
  a.setTag("Enemy");
  make("b").setTag("Enemy");
  make("c");
  EXPECT_EQ(engine.find("b")->name(), "b");
  EXPECT_EQ(engine.findWithTag("Enemy").size(), 2u);
  EXPECT_TRUE(engine.anyWithTag("Enemy"));
  EXPECT_FALSE(engine.anyWithTag("Obstacle"));
  // All three objects carry a Recorder; the one created first is found.
  EXPECT_EQ(&engine.findComponent<Recorder>()->object(), &a);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacement) {
  Object& parent = make("p");
  parent.setLocalPosition({100, 50, 0});
  parent.setLocalScale({2, 2, 1});
  Object& child = make("c");
  child.setLocalPosition({120, 70, -1});
  child.setParent(&parent, true);
  // The local values undo the parent's placement: (120 - 100) / 2 = 10 and (70 - 50) / 2 = 10, and
  // the scale becomes 1 / 2 = 0.5. World x and z then read as they did before.
  EXPECT_FLOAT_EQ(child.localPosition().x, 10);
  EXPECT_FLOAT_EQ(child.localPosition().y, 10);
  EXPECT_FLOAT_EQ(child.localScale().x, 0.5f);
  EXPECT_FLOAT_EQ(child.worldPosition().x, 120);
  EXPECT_FLOAT_EQ(child.worldPosition().z, -1);
}

TEST_F(LifecycleTest, TheFrameIsHeldForItsTimeOnlyOnceItIsWholeAndOnlyWhenItIsShown) {
  make("a");
  engine.addEndOfFrameHook([] { events.push_back("end of frame"); });
  engine.setBeforePresent([] { events.push_back("before present"); });
  engine.step();
  ASSERT_GE(events.size(), 2u);
  // Looks at the tail of the list, since the hooks of "a" come first in the same frame.
  EXPECT_EQ(events[events.size() - 2], "end of frame");
  EXPECT_EQ(events.back(), "before present");
  // A run that draws nothing presents nothing, and has nothing to hold.
  events.clear();
  engine.setRenderEnabled(false);
  engine.step();
  EXPECT_EQ(events.back(), "end of frame");
}

}  // namespace
}  // namespace peekshot::engine
