#pragma once

// A stand-in for the desktop's camera portal on a private bus: it answers AccessCamera
// through a Response signal the way the real one does, and hands a descriptor over from
// OpenPipeWireRemote.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "support/private_session_bus.h"

namespace peekshot::test {

class StandInCameraPortal {
 public:
  // How it answers, and what it saw; read and set under `mutex`.
  struct State {
    std::mutex mutex;
    uint32_t response = 0;  // 0 allowed, 1 cancelled by the user, 2 refused
    bool cameraPresent = true;
    int accessCalls = 0;
    int remoteCalls = 0;
    std::string token;
    // Makes the descriptor OpenPipeWireRemote hands over (the portal's copy, which it
    // closes once sent), or -1 for an error reply. By default: a connection whose far end
    // has said "pipewire" and hung up.
    std::function<int()> openRemote;
  };

  StandInCameraPortal();
  // Puts it on the bus at `address`; false when it could not take its name.
  bool start(const std::string& address);
  bool started() const { return m_object && m_object->ready(); }

  State state;

 private:
  std::unique_ptr<BusObject> m_object;
};

}  // namespace peekshot::test
