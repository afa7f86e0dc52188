/*
 * Checks when suspended routines resume, and that they end with the component that owns them.
 * Stepper notes the frame number at each step of a routine, and the tests run the engine frame by
 * frame and compare those numbers with the expected ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

namespace peekshot::engine {
namespace {

// Notes the frame at each step of its routines.
class Stepper : public Component {
 public:
  // Frame numbers in the order the steps of waits() were reached.
  std::vector<int64_t> marks;
  bool flag = false;
  Routine waits() {
    marks.push_back(engine().time().frame);
    co_await nextFrame();
    marks.push_back(engine().time().frame);
    co_await seconds(0.1);
    marks.push_back(engine().time().frame);
    co_await until([this] { return flag; });
    marks.push_back(engine().time().frame);
  }
  // Stays -1 until atEnd() has got past its wait.
  int endOfFrameFrame = -1;
  Routine atEnd() {
    co_await endOfFrame();
    endOfFrameFrame = static_cast<int>(engine().time().frame);
  }
  void start() override { startRoutine(waits()); }
};

class RoutineTest : public ::testing::Test {
 protected:
  MemoryPreferenceStore store;
  DesktopPermissions permissions;
  ServiceSet services;
  StandardEngine engine{services.store(store).permissions(permissions)};
};

TEST_F(RoutineTest, WaitsForFrameSecondsAndCondition) {
  Object& o = engine.createObject("o");
  Stepper& s = o.add<Stepper>();
  engine.initialise(o);
  // The marks are frame 1, then 2, then 2 + 0.1 * 30 = 5. Frames 6 to 10 add none because flag is
  // still false.
  for (int i = 0; i < 10; ++i) engine.step();
  // Started in frame 1's start; next frame is 2; 0.1 s at 30 fps is three frames later.
  EXPECT_EQ(s.marks, (std::vector<int64_t>{1, 2, 5}));
  s.flag = true;
  engine.step();
  EXPECT_EQ(s.marks.back(), 11);
  // A routine that has run to its end is dropped from its component's list.
  EXPECT_TRUE(s.routines().empty());
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameAndRoutinesDieWithTheirOwner) {
  Object& o = engine.createObject("o");
  Stepper& s = o.add<Stepper>();
  engine.initialise(o);
  engine.step();
  // Started between frames 1 and 2, so the next end of frame is that of frame 2.
  s.startRoutine(s.atEnd());
  engine.step();
  EXPECT_EQ(s.endOfFrameFrame, 2);
  o.destroy();
  engine.step();  // the pending routine is destroyed with its component, not resumed
  // waits() began its 0.1 s in frame 2 and would be due in frame 5. These steps run past that
  // point, so a routine left behind would be resumed here.
  for (int i = 0; i < 5; ++i) engine.step();
  EXPECT_TRUE(engine.objects().empty());
}

}  // namespace
}  // namespace peekshot::engine
