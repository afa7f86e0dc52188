#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace peekshot::engine {

// What a suspended routine waits for. The engine's scheduler reads it.
struct RoutineWait {
  enum class Kind { None, NextFrame, EndOfFrame, Seconds, Until };
  Kind kind = Kind::None;
  double seconds = 0;           // for Seconds: the duration asked for
  std::function<bool()> until;  // for Until: resume once this returns true
  bool armed = false;           // the scheduler has noted when the wait began
  int64_t sinceFrame = 0;       // frame in which the wait began
  double resumeAt = 0;          // for Seconds: game time at which to resume
};

// A frame-stepped routine: a C++20 coroutine that suspends between frames. It starts
// running at once, up to its first wait, and is owned by the component that started it:
// it is destroyed with that component, so a routine never outlives its owner.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  bool done() const { return !m_handle || m_handle.done(); }
  RoutineWait& wait() { return m_handle.promise().wait; }
  void resume() {
    wait() = {};
    m_handle.resume();
  }

 private:
  void destroy() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }
  Handle m_handle;
};

namespace detail {
struct WaitAwaitable {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

namespace detail {
inline WaitAwaitable waitFor(RoutineWait::Kind kind, double secs = 0,
                             std::function<bool()> pred = {}) {
  RoutineWait w;
  w.kind = kind;
  w.seconds = secs;
  w.until = std::move(pred);
  return {std::move(w)};
}
}  // namespace detail

// Resume in the next frame's routine step.
inline detail::WaitAwaitable nextFrame() {
  return detail::waitFor(RoutineWait::Kind::NextFrame);
}
// Resume after this frame has been rendered, before it is presented: the finished frame
// can be read back.
inline detail::WaitAwaitable endOfFrame() {
  return detail::waitFor(RoutineWait::Kind::EndOfFrame);
}
// Resume in the first frame whose game time is at least this many seconds later.
inline detail::WaitAwaitable seconds(double s) {
  return detail::waitFor(RoutineWait::Kind::Seconds, s);
}
// Resume in the first later frame in which the condition holds.
inline detail::WaitAwaitable until(std::function<bool()> condition) {
  return detail::waitFor(RoutineWait::Kind::Until, 0, std::move(condition));
}

}  // namespace peekshot::engine
