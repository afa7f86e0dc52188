/*
 * Checks the JSON trace of an engine's state in two ways: single frames built by frameJson and
 * turned into text by dump, and a stream of frames written by endOfFrame. The fixture holds an
 * engine on null services with one registered component type, and the tests fill it with objects
 * by hand. frameJson is given its log lines by the caller, while endOfFrame picks them up from the
 * engine's own log and carries them over frames it does not write.
 */
#include "app/trace_writer.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/component_registry.h"
#include "engine/core/engine.h"

namespace peekshot::app {

using namespace engine;
namespace {

struct Probe : Component {
  int intTarget = 0;
  float floatHP = 3;
  // The fields appear in the trace in the order described here, under these names.
  static void describe(Describe<Probe>& d) {
    d.field("intTarget", &Probe::intTarget);
    d.field("floatHP", &Probe::floatHP);
  }
};

// This type is never added to the registry, so the trace has no name for it and leaves it out.
struct Unregistered : Component {};

class TraceWriterTest : public ::testing::Test {
 protected:
  TraceWriterTest() {
    engine.log().setEcho(false);
    engine.registry().add<Probe>("Probe");
  }
  // No scene loader is involved, so the object is made, given its component through the registry
  // and initialised by hand, in that order.
  Object& withProbe(const std::string& name) {
    Object& o = engine.createObject(name);
    o.addComponent(engine.registry().find("Probe")->create());
    engine.initialise(o);
    return o;
  }
  std::vector<nlohmann::json> lines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
  }
  // Members are built in the order they are declared; the engine is made from the services, so
  // they must come first.
  ServiceSet services;
  StandardEngine engine{services};
};

TEST_F(TraceWriterTest, ObjectLineShowsRegisteredComponentsWithTheirFields) {
  Object& player = withProbe("PLAYER");
  player.setTag("Player");
  player.setLocalPosition({0, -300, 0});
  player.add<Unregistered>();
  // A second component of the same type gets the key "Probe#2", because JSON keys within one
  // object must differ. The unregistered one between them leaves no trace.
  player.addComponent(engine.registry().find("Probe")->create()).setEnabled(false);
  engine.createObject("HIDDEN").setActive(false);

  std::string line = TraceWriter::dump(TraceWriter::frameJson(engine, {}, {"Destroy"}));
  // Comparing the whole text also fixes the order of the keys, ids that count from 1, and whole
  // floats written with ".0". The inactive object is still listed, with "active" false.
  EXPECT_EQ(line,
            "{\"frame\":0,\"scenes\":[],\"log\":[\"Destroy\"],\"objects\":["
            "{\"id\":1,\"name\":\"PLAYER\",\"scene\":\"DontDestroyOnLoad\",\"tag\":\"Player\","
            "\"active\":true,"
            "\"pos\":[0.0,-300.0,0.0],\"components\":{"
            "\"Probe\":{\"intTarget\":0,\"floatHP\":3.0,\"enabled\":true},"
            "\"Probe#2\":{\"intTarget\":0,\"floatHP\":3.0,\"enabled\":false}}},"
            "{\"id\":2,\"name\":\"HIDDEN\",\"scene\":\"DontDestroyOnLoad\",\"tag\":\"Untagged\","
            "\"active\":false,"
            "\"pos\":[0.0,0.0,0.0],\"components\":{}}]}");
}

TEST_F(TraceWriterTest, ObjectFilterKeepsCreationOrder) {
  withProbe("A");
  withProbe("B");
  withProbe("C");
  withProbe("A");
  // The names are given as C, A but the objects come out as A, C, A: the filter selects and does
  // not sort, and both objects called A pass. The last keeps id 4, since ids also count the B left
  // out.
  auto j = TraceWriter::frameJson(engine, {{"C", "A"}, 1}, {});
  ASSERT_EQ(j["objects"].size(), 3u);
  EXPECT_EQ(j["objects"][0]["name"], "A");
  EXPECT_EQ(j["objects"][1]["name"], "C");
  EXPECT_EQ(j["objects"][2]["name"], "A");
  EXPECT_EQ(j["objects"][2]["id"], 4);
}

TEST_F(TraceWriterTest, EveryKthFramePlusFirstAndLastKeepsEveryLogLine) {
  std::ostringstream out;
  TraceWriter trace(out, {{}, 4});
  const int64_t kLast = 10;
  for (int64_t f = 1; f <= kLast; ++f) {
    // The engine is never stepped here, so the test sets the frame number itself.
    engine.time().frame = f;
    engine.log().line("line " + std::to_string(f));
    trace.endOfFrame(engine, f == kLast);
  }
  auto traced = lines(out.str());
  ASSERT_EQ(traced.size(), 4u);
  EXPECT_EQ(traced[0]["frame"], 1);
  EXPECT_EQ(traced[1]["frame"], 4);
  EXPECT_EQ(traced[2]["frame"], 8);
  EXPECT_EQ(traced[3]["frame"], 10);
  // Lines of untraced frames arrive with the next traced one.
  EXPECT_EQ(traced[1]["log"], (nlohmann::json{"line 2", "line 3", "line 4"}));
  // Writing frame 8 used up the lines to that point, so the last frame carries only 9 and 10.
  EXPECT_EQ(traced[3]["log"], (nlohmann::json{"line 9", "line 10"}));
}

TEST_F(TraceWriterTest, InvalidUtf8IsReplacedNotThrown) {
  // The byte 0xFF cannot occur in valid UTF-8, and the JSON library's default dump throws on it.
  // Here it becomes the replacement character U+FFFD, whose three bytes are EF BF BD.
  std::string line = TraceWriter::dump(TraceWriter::frameJson(engine, {}, {"bad \xff byte"}));
  EXPECT_NE(line.find("bad \xEF\xBF\xBD byte"), std::string::npos);
}

}  // namespace
}  // namespace peekshot::app
