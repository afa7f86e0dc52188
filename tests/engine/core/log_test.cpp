#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace peekshot::engine {
namespace {

// A run that logs every frame for hours (a soak of the demo) must not grow without end;
// the newest lines are the ones kept.
TEST(Log, ALongRunKeepsOnlyItsNewestLines) {
  Log log;
  log.setEcho(false);
  const size_t total = 5 * Log::kKeptLines + 7;
  for (size_t i = 0; i < total; ++i) log.line(std::to_string(i));
  EXPECT_LE(log.all().size(), 2 * Log::kKeptLines);
  EXPECT_GE(log.all().size(), Log::kKeptLines);
  EXPECT_EQ(log.all().back(), std::to_string(total - 1));
  std::vector<std::string> frame = log.takeFrameLines();
  EXPECT_LE(frame.size(), 2 * Log::kKeptLines);
  EXPECT_EQ(frame.back(), std::to_string(total - 1));
  log.line("next");
  EXPECT_EQ(log.takeFrameLines(), std::vector<std::string>{"next"});
}

}  // namespace
}  // namespace peekshot::engine
