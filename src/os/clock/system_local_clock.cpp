/*
 * Reads the system time in whole seconds and splits it into local calendar fields, with January as
 * month 1.
 */
#include "os/clock/system_local_clock.h"

#include <ctime>

namespace peekshot::os {

using namespace engine;

LocalTime SystemLocalClock::now() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace peekshot::os
