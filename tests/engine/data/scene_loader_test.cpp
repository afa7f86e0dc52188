/*
 * Tests SceneLoader from a JSON file to finished objects. The fixture registers small component
 * types, makes the loader the engine's scene source, and loads by requesting a scene and then
 * processing the request. The good scene is checked for values, references and what awake could
 * see, and its template is instantiated several times to show that copies share no state. The bad
 * scenes are written one at a time to a temporary copy of the fixture data; each must log an error
 * that names the spot, and leave no objects behind.
 */
#include "engine/data/scene_loader.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/data/template.h"
#include "engine/services/preference_store.h"
#include "support/test_codec.h"

namespace peekshot::engine {
namespace {

namespace fs = std::filesystem;

// Gives Probe a component to refer to; its `hp` is the value Probe's awake looks at in another
// object.
class Target : public Component {
 public:
  int hp = 0;
  static void describe(Describe<Target>& d) { d.field("hp", &Target::hp); }
};

// One field of each kind scene data can set, and a method for button bindings.
class Probe : public Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Vec2 offset;
  Ref<Object> target;
  Ref<Target> targetComponent;
  TemplateRef spawn;
  std::vector<int> steps;
  SpriteRef sprite;
  int bumped = 0;
  // What awake saw: every reference and every other object's fields are set by then.
  bool awakeSawReferences = false;

  void bump(int n) { bumped += n; }
  // A setter that depends on a field declared before it.
  int atMostCount() const { return m_atMostCount; }
  // Clamps against `count` as it is at the time of the call. With count still at 0, setting 3
  // would store 0, so the result shows whether count was set first.
  void setAtMostCount(int v) { m_atMostCount = std::min(v, count); }
  void awake() override {
    // The 7 is the hp that the data gives to the referenced Target, so a reference that resolves
    // before its object's fields are filled in still yields false. The references are tested
    // first, so an empty one is not followed.
    awakeSawReferences = target && targetComponent && targetComponent->hp == 7;
  }
  static void describe(Describe<Probe>& d) {
    d.field("count", &Probe::count);
    // Has to stay below "count": fields are applied in the order of this table, and the setter
    // reads count.
    d.property<int>("atMostCount", &Probe::atMostCount, &Probe::setAtMostCount);
    d.field("speed", &Probe::speed);
    d.field("flag", &Probe::flag);
    d.field("label", &Probe::label);
    d.field("offset", &Probe::offset);
    d.field("target", &Probe::target);
    d.field("targetComponent", &Probe::targetComponent);
    d.field("spawn", &Probe::spawn);
    d.field("steps", &Probe::steps);
    d.field("sprite", &Probe::sprite);
    d.method("bump", &Probe::bump);
  }

 private:
  int m_atMostCount = 0;
};

// Stands in for the UI's RectTransform, which the loader finds by its registered name.
class FakeRect : public Component {
 public:
  Vec2 size;
  static void describe(Describe<FakeRect>& d) { d.field("size", &FakeRect::size); }
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  // The folder is a parameter so that a derived fixture can run the same setup on files of its
  // own.
  explicit SceneLoaderTest(std::string root = std::string(PEEKSHOT_FIXTURES) + "/data")
      : assets(std::move(root), nullptr, &test::codec()),
        engine(services.store(store).assets(assets)),
        loader(assets) {
    // The names given here are the ones scene files use as "type", so they must be registered
    // before a scene is loaded.
    engine.registry().add<Probe>("Probe");
    engine.registry().add<Target>("Target");
    engine.registry().add<FakeRect>("RectTransform");
    // Turns off the echo only; the messages are still kept in the log, where the tests read them.
    engine.log().setEcho(false);
    engine.scenes().setSource(&loader);
  }

  Object& load(const std::string& name) {
    // The load is only requested here and carried out by process, so the objects can be looked up
    // after that call.
    engine.scenes().load(name, LoadMode::Single);
    engine.scenes().process();
    Object* hero = engine.find("HERO");
    // Shows the last log line when HERO is missing, since a failed load reports its reason there.
    EXPECT_NE(hero, nullptr) << (engine.log().all().empty() ? "" : engine.log().all().back());
    return *hero;
  }

  // The order of these members matters: the engine is built from the services, which are given the
  // store and the assets, and the loader uses the assets. They are destroyed in reverse, so the
  // engine goes before what it was given.
  MemoryPreferenceStore store;
  AssetStore assets;
  ServiceSet services;
  StandardEngine engine;
  SceneLoader loader;
};

TEST_F(SceneLoaderTest, SetsTransformsFieldsAndReferencesBeforeAwake) {
  Object& hero = load("Fixture");
  EXPECT_EQ(hero.tag(), "Player");
  EXPECT_EQ(hero.localPosition(), (Vec3{10, 20, 0}));
  EXPECT_EQ(hero.localScale(), (Vec3{2, 3, 1}));
  EXPECT_EQ(hero.localEuler(), (Vec3{0, 0, 45}));

  Probe* probe = hero.get<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->count, 3);
  EXPECT_EQ(probe->atMostCount(), 3);  // set after count, as the table declares them
  EXPECT_FLOAT_EQ(probe->speed, 1.5f);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->label, "hi");
  EXPECT_EQ(probe->offset, (Vec2{4, 5}));
  EXPECT_EQ(probe->steps, (std::vector<int>{1, 2, 3}));
  Object* enemy = engine.find("ENEMY");
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(probe->target.get(), enemy);
  // The data names just the object; the type of the field decides which of its components is
  // meant.
  EXPECT_EQ(probe->targetComponent.get(), enemy->get<Target>());
  // ENEMY is listed after HERO, yet HERO's awake already saw it complete.
  EXPECT_TRUE(probe->awakeSawReferences);
  EXPECT_EQ(probe->spawn.name, "bullet");
  ASSERT_NE(probe->sprite, nullptr);
  EXPECT_EQ(probe->sprite->texture->width(), 4);

  // The trace reads the same table back: references by name, assets by path.
  Json written = probe->type()->writeFields(*probe);
  EXPECT_EQ(written["target"], "ENEMY");
  EXPECT_EQ(written["targetComponent"], "ENEMY");
  EXPECT_EQ(written["spawn"], "template:bullet");
  EXPECT_EQ(written["sprite"], "sprites/dot.png");

  Object* panel = hero.findChild("PANEL");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->localPosition(), (Vec3{1, 2, 0}));
  ASSERT_NE(panel->get<FakeRect>(), nullptr);
  EXPECT_EQ(panel->get<FakeRect>()->size, (Vec2{30, 40}));

  EXPECT_EQ(engine.find("HIDDEN"), nullptr);  // inactive objects are not found
  Object* off = engine.find("OFF");
  ASSERT_NE(off, nullptr);
  // OFF itself is active, so it can be found; just its component is disabled.
  EXPECT_FALSE(off->get<Target>()->enabled());
}

TEST_F(SceneLoaderTest, CheckBuildsNothingInTheEngine) {
  // An empty string means that no error was found; for a bad scene the same call returns the
  // message a load would log.
  EXPECT_EQ(SceneLoader::check(engine, assets, "Fixture"), "");
  EXPECT_TRUE(engine.objects().empty());
}

TEST_F(SceneLoaderTest, TemplateCopiesAreIndependentTreesWithTheTemplatesValues) {
  Object& hero = load("Fixture");
  // A reference into HERO's own Probe, so it is valid only as long as HERO lives.
  const TemplateRef& bullet = hero.get<Probe>()->spawn;
  Object& a = instantiate(engine, bullet, &hero);
  Object& b = instantiate(engine, bullet, &hero);

  ASSERT_NE(&a, &b);
  EXPECT_NE(a.id(), b.id());
  for (Object* copy : {&a, &b}) {
    EXPECT_EQ(copy->name(), "BULLET");
    EXPECT_EQ(copy->parent(), &hero);
    EXPECT_EQ(copy->scene(), hero.scene());
    // HERO stands at (10, 20, 0) with scale (2, 3, 1), yet the copy keeps (0, 5, 0): the
    // template's position is taken as local and not converted.
    EXPECT_EQ(copy->localPosition(), (Vec3{0, 5, 0}));  // in the parent's space
    Probe* p = copy->get<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 9);
    // "@TRAIL" is the trail of this very copy.
    Object* trail = copy->findChild("TRAIL");
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(p->target.get(), trail);
    EXPECT_EQ(p->targetComponent.get(), trail->get<Target>());
    // True only if the copy's own TRAIL already had its hp of 7 when the copy woke.
    EXPECT_TRUE(p->awakeSawReferences);
    // The template names itself; that is a reference, not a loop.
    EXPECT_EQ(p->spawn.data, bullet.data);
  }
  EXPECT_NE(a.findChild("TRAIL")->id(), b.findChild("TRAIL")->id());
  // Changes one copy, then looks at its sibling and at a new copy. Both must still have 9, so the
  // change reached neither the other tree nor the template.
  a.get<Probe>()->count = 1;
  EXPECT_EQ(b.get<Probe>()->count, 9);
  EXPECT_EQ(instantiate(engine, bullet, &hero).get<Probe>()->count, 9);
}

// Bad scenes are written to a copy of the fixture folder, one file per case.
class SceneLoaderErrorTest : public SceneLoaderTest {
 protected:
  // makeRoot runs before the base class and its members exist, which is why it is static and
  // returns the path instead of storing it.
  SceneLoaderErrorTest() : SceneLoaderTest(makeRoot()) {}
  ~SceneLoaderErrorTest() override {
    std::error_code ec;
    // The overload with an error code does not throw, which matters in a destructor: an exception
    // leaving it would end the program.
    fs::remove_all(assets.root(), ec);
  }
  static std::string makeRoot() {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter separates the
    // fixtures within one process: the first gets "-0" at the end, the next "-1".
    fs::path root = fs::temp_directory_path() / ("peekshot-loader-" + std::to_string(getpid()) +
                                                 "-" + std::to_string(counter++));
    fs::create_directories(root);
    fs::copy(fs::path(PEEKSHOT_FIXTURES) / "data", root, fs::copy_options::recursive);
    return root.string();
  }
  void write(const std::string& name, const std::string& text) {
    // Replaces a file of the same name. The temporary stream is closed at the end of the
    // statement, so the text is on file before the next load reads it.
    std::ofstream(fs::path(assets.root()) / "scenes" / (name + ".json")) << text;
  }
};

TEST_F(SceneLoaderErrorTest, EveryErrorNamesTheFileTheObjectAndTheField) {
  struct Case {
    const char* what;
    const char* objects;  // the "objects" array of scenes/Bad.json
    // Pieces that must all occur somewhere in the one logged message; they need not be the whole
    // of it.
    std::vector<std::string> expected;
    // Written into the file's header; cases that leave it out get the supported version, so their
    // own mistake is what gets reported.
    int format = 1;
  };
  // Each case holds one mistake, so the message can be tied to it. A reference is written with "@"
  // before the name, which is why plain "B" is rejected while "@B" is looked up. The template
  // "orphan" comes from the copied fixture folder.
  const std::vector<Case> cases = {
      {"unknown type",
       R"([{"name": "A", "components": [{"type": "Nope"}]}])",
       {"object \"A\": component Nope: unknown component type"}},
      {"unknown field",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"nope": 1}}]}])",
       {"object \"A\": component Probe: field \"nope\": unknown field"}},
      {"wrong value type",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}])",
       {"object \"A\": component Probe: field \"speed\": expected a number"}},
      {"element of the wrong type",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"steps": [1, "x"]}}]}])",
       {"object \"A\": component Probe: field \"steps\": expected an integer"}},
      {"not a reference",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"target": "B"}}]}, {"name": "B"}])",
       {"object \"A\": component Probe: field \"target\": expected a reference"}},
      {"reference to a missing object",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"target": "@GHOST"}}]}])",
       {"object \"A\": component Probe: field \"target\": no object named \"GHOST\""}},
      {"reference to an object without the component",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"targetComponent": "@A"}}]}])",
       {"object \"A\": component Probe: field \"targetComponent\": object \"A\" has no component"}},
      {"reference to a shared name",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"target": "@B"}}]},
           {"name": "B"}, {"name": "B"}])",
       {"object \"A\": component Probe: field \"target\": \"B\" is ambiguous"}},
      {"bad format version",
       R"([])",
       {"scenes/Bad.json: field \"format\": unsupported version 2"},
       2},
      {"parent listed later",
       R"([{"name": "A", "parent": "B"}, {"name": "B"}])",
       {"object \"A\": field \"parent\": \"B\" must be listed before \"A\""}},
      {"unknown object key",
       R"([{"name": "A", "position": [1, 2]}])",
       {"object \"A\": unknown key \"position\""}},
      {"unsafe asset path",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"sprite": "../x.png"}}]}])",
       {"object \"A\": component Probe: field \"sprite\": ../x.png: unsafe path"}},
      {"missing asset",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"sprite": "sprites/missing.png"}}]}])",
       {"object \"A\": component Probe: field \"sprite\": sprites/missing.png: no such file"}},
      {"missing template",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"spawn": "template:nope"}}]}])",
       {"object \"A\": component Probe: field \"spawn\": templates/nope.json: no such file"}},
      {"broken template",
       R"([{"name": "A", "components": [{"type": "Probe", "fields": {"spawn": "template:orphan"}}]}])",
       {"object \"A\": component Probe: field \"spawn\": templates/orphan.json: object \"LOST\": "
        "field \"parent\": missing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wraps the case's array in a whole scene; the format case, for example, becomes {"format": 2,
    // "scene": "Bad", "objects": []}.
    write("Bad", "{\"format\": " + std::to_string(c.format) +
                     ", \"scene\": \"Bad\", \"objects\": " + c.objects + "}");
    // The data cache would otherwise keep the first case's file.
    AssetStore fresh(assets.root(), nullptr, &test::codec());
    SceneLoader freshLoader(fresh);
    engine.scenes().setSource(&freshLoader);
    engine.scenes().load("Bad", LoadMode::Single);
    engine.scenes().process();
    ASSERT_FALSE(engine.log().all().empty());
    // The log grows from case to case, so the last entry is the one that belongs to this load.
    std::string logged = engine.log().all().back();
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // message begins with the file's path.
    EXPECT_EQ(logged.rfind("scenes/Bad.json: ", 0), 0u) << logged;
    for (const std::string& part : c.expected)
      EXPECT_NE(logged.find(part), std::string::npos) << logged;
    // Checking and loading must agree word for word, so an error found by a check reads the same
    // as in the game's log.
    EXPECT_EQ(SceneLoader::check(engine, fresh, "Bad"), logged);
    // Nothing of the failed load survives the frame.
    engine.step();
    EXPECT_TRUE(engine.objects().empty());
    // `freshLoader` is destroyed at the end of this pass, so the engine is pointed back at the
    // fixture's loader before that happens.
    engine.scenes().setSource(&loader);
  }
}

}  // namespace
}  // namespace peekshot::engine
