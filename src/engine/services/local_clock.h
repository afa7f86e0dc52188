#pragma once

namespace peekshot::engine {

// A local date and time, every part as people write it (month 1 to 12).
struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The local date and time.
class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalTime now() const = 0;
};

// A clock that shows what it is set to (tests, and the null set: 2000-01-01 00:00:00).
class FixedLocalClock : public LocalClock {
 public:
  LocalTime now() const override { return m_time; }
  void set(LocalTime t) { m_time = t; }

 private:
  LocalTime m_time;
};

}  // namespace peekshot::engine
