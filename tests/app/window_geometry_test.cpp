#include "app/window_geometry.h"

#include <gtest/gtest.h>

namespace peekshot::app {

using namespace engine;
namespace {

TEST(WindowGeometry, ViewportIsTheLargestCentredTwoByThreeRectangle) {
  struct Case {
    int w, h;
    IntRect expected;
  };
  const Case cases[] = {
      {640, 960, {0, 0, 640, 960}},        // exactly 2:3
      {1920, 1080, {600, 0, 720, 1080}},   // landscape: bars left and right
      {1000, 3000, {0, 750, 1000, 1500}},  // tall: bars above and below
      {641, 960, {0, 0, 640, 960}},        // one spare column goes to the right
      {1, 1, {0, 0, 0, 1}},
      {0, 960, {}},
      {640, -1, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(letterboxViewport(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(WindowGeometry, DefaultWindowTakesMostOfTheUsableHeight) {
  ScreenSize s = defaultWindowSize(1920, 1040);
  EXPECT_EQ(s.height, 884);
  EXPECT_EQ(s.width, 589);
  // A narrow, tall area limits the width instead.
  ScreenSize narrow = defaultWindowSize(400, 2000);
  EXPECT_EQ(narrow.width, 400);
  EXPECT_EQ(narrow.height, 600);
  // A tiny display still gets the smallest window the buttons work in.
  ScreenSize tiny = defaultWindowSize(200, 300);
  EXPECT_EQ(tiny.width, kMinWindowWidth);
  EXPECT_EQ(tiny.height, kMinWindowHeight);
}

}  // namespace
}  // namespace peekshot::app
