#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peekshot::engine {
class MainThreadQueue;
}  // namespace peekshot::engine

namespace peekshot::os {

// The PipeWire connection a camera portal hands over once the user allowed the camera: an
// open descriptor, closed when the last holder lets go (the sources made from it hold it).
class PipeWireRemote {
 public:
  explicit PipeWireRemote(int fd) : m_fd(fd) {}
  ~PipeWireRemote();
  PipeWireRemote(const PipeWireRemote&) = delete;
  PipeWireRemote& operator=(const PipeWireRemote&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

// The desktop's camera portal (org.freedesktop.portal.Camera on the session bus): the
// desktop's own dialog asks the user for the camera, and the camera is reached through the
// PipeWire remote the portal opens for us, which is also how a sandboxed game sees one.
//
// Everything that talks to the bus runs on a thread of its own; what it learns reaches
// the main thread through the main-thread queue. The bus is looked at once, when the portal
// is made: whether the portal is there and knows a camera.
class CameraPortal {
 public:
  enum class State { Probing, Absent, Present };
  struct Access {
    bool granted = false;
    std::string why;  // when not granted: refused, or what went wrong
  };

  // An empty address: there is no session bus, and so no portal.
  CameraPortal(engine::MainThreadQueue& mainThread, std::string busAddress);
  ~CameraPortal();
  CameraPortal(const CameraPortal&) = delete;
  CameraPortal& operator=(const CameraPortal&) = delete;

  // Main thread only, from here on.
  // Present once the probe found a portal with a camera behind it.
  State state() const { return m_state; }
  // Why the portal is not used (when Absent).
  const std::string& absentWhy() const { return m_absentWhy; }
  // Runs `then` once the probe is done: at once if it is, else when its answer arrives.
  void whenKnown(std::function<void(State)> then);
  // Asks the portal for the camera (the desktop may show its dialog); `done` runs once
  // the user or the desktop has answered. Requests made while one is open share its
  // answer. Only when Present.
  void access(std::function<void(const Access&)> done);
  // The remote of the last granted access, or null.
  std::shared_ptr<PipeWireRemote> remote() const { return m_remote; }

 private:
  struct Worker;
  void probed(State state, std::string why);
  void answered(Access access, std::shared_ptr<PipeWireRemote> remote);

  engine::MainThreadQueue& m_mainThread;
  State m_state = State::Probing;
  std::string m_absentWhy;
  std::vector<std::function<void(State)>> m_waitingForProbe;
  std::vector<std::function<void(const Access&)>> m_waitingForAccess;
  std::shared_ptr<PipeWireRemote> m_remote;
  // Its thread posts to the queue through a token that this object's end revokes.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  std::unique_ptr<Worker> m_worker;
};

}  // namespace peekshot::os
