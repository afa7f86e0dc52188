/*
 * Checks that scenes load, replace each other and unload as asked. Requests to load are queued and
 * carried out by process() or during step(); then the loaded handlers run, and one of them unloads
 * the old scene to complete a swap. The fixture registers four small scenes with one Controller
 * each, so the number of controllers tells how many copies are alive, and a shared list records
 * whose scene was destroyed.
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

// Scene names in the order their controllers were destroyed; cleared in SetUp because it outlives
// each test.
std::vector<std::string> destroyed;

class Controller : public Component {
 public:
  // Reads the name through the object's scene, so the scene must still exist while its objects are
  // being destroyed.
  void onDestroy() override { destroyed.push_back(object().scene()->name()); }
};

// The swap the game uses: load on top, then unload the first scene whose name differs
// from the one that just loaded. Every swap adds one more registration.
void removeScene(Scene& loaded, LoadMode) {
  SceneManager& m = loaded.manager();
  for (Scene* s : m.loaded())
    if (s->name() != loaded.name()) {
      m.unload(*s);
      // One call unloads at most one scene, and leaving at once means the loop does not go on over
      // a list that unload may have changed.
      return;
    }
}

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    destroyed.clear();
    for (const char* name : {"Intro", "Stage", "Stage1", "Over"})
      source.add(name, [](Engine& e, Scene& s) {
        Object& o = e.createObject("MAIN_GAME", &s);
        o.add<Controller>();
        e.initialise(o);
      });
    engine.scenes().setSource(&source);
    engine.scenes().load("Intro", LoadMode::Single);
    // Carries out the queued load now, so each test begins with Intro loaded and without having
    // run a frame.
    engine.scenes().process();
  }
  void swap(const std::string& name) {
    engine.scenes().load(name, LoadMode::Additive);
    // Added after the request, yet it still runs for this load, because the load itself waits for
    // the next frame.
    engine.scenes().addLoadedHandler(removeScene);
  }
  std::vector<std::string> loadedNames() {
    std::vector<std::string> out;
    for (Scene* s : engine.scenes().loaded()) out.push_back(s->name());
    return out;
  }
  int controllers() {
    int n = 0;
    for (auto& o : engine.objects())
      if (o->get<Controller>()) ++n;
    return n;
  }
  MemoryPreferenceStore store;
  DesktopPermissions permissions;
  ServiceSet services;
  StandardEngine engine{services.store(store).permissions(permissions)};
  test::FuncSceneSource source;
};

TEST_F(SceneManagerTest, SwapReplacesTheOldSceneAndHandlersAccumulate) {
  swap("Stage");
  engine.step();
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Stage"});
  EXPECT_EQ(destroyed, std::vector<std::string>{"Intro"});
  swap("Stage1");
  swap("Stage1");  // the countdown asks again in the same frame: still one copy
  engine.step();
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Stage1"});
  // One registration from the first swap and two from the repeated one: asking twice loads a
  // single copy but still adds two handlers.
  EXPECT_EQ(engine.scenes().loadedHandlerCount(), 3u);
  swap("Over");
  engine.step();
  // Four registrations ran for this load; only the first found something to remove.
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Over"});
  // Each old scene appears once, so the extra handlers did not unload anything twice.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Intro", "Stage", "Stage1"}));
  EXPECT_EQ(controllers(), 1);
}

TEST_F(SceneManagerTest, AdditiveLoadOfALoadedSceneIsIgnored) {
  engine.scenes().load("Intro", LoadMode::Additive);
  engine.step();
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Intro"});
  // A second copy of Intro would bring a second Controller, which the list of names alone might
  // not show.
  EXPECT_EQ(controllers(), 1);
}

TEST_F(SceneManagerTest, ActiveSceneIsTheFirstLoadedWhileASwapIsUnderWay) {
  // Loads directly instead of through swap(), so no handler is registered to remove Intro and both
  // scenes stay.
  engine.scenes().load("Stage", LoadMode::Additive);
  engine.step();
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Intro", "Stage"}));
  EXPECT_EQ(engine.scenes().active()->name(), "Intro");
}

TEST_F(SceneManagerTest, SingleLoadReplacesAllButKeptAliveObjects) {
  Object& ads = engine.createObject("ADS");
  engine.initialise(ads);
  engine.scenes().keepAlive(ads);
  swap("Stage");
  engine.step();
  // The handler from the earlier swap is still registered and runs for this load too, so Stage is
  // unloaded when Stage1 arrives.
  engine.scenes().load("Stage1", LoadMode::Additive);
  engine.step();
  engine.scenes().load("Intro", LoadMode::Single);
  engine.step();
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Intro"});
  // The object survives both the swap that removed Intro and the single load. The controllers were
  // not kept alive, so just the new Intro's is left.
  EXPECT_NE(engine.find("ADS"), nullptr);
  EXPECT_EQ(controllers(), 1);
}

TEST_F(SceneManagerTest, UnknownSceneIsLoggedAndIgnored) {
  engine.scenes().load("Nowhere", LoadMode::Additive);
  engine.step();
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Intro"});
  ASSERT_FALSE(engine.log().all().empty());
  // The newest log line must name the scene, so a mistyped name can be found.
  EXPECT_NE(engine.log().all().back().find("Nowhere"), std::string::npos);
}

}  // namespace
}  // namespace peekshot::engine
