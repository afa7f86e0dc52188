#pragma once

// A PipeWire of a test's own: the media server on a runtime folder the test made, its
// session manager (which links a stream to a camera, as on a desktop) on the test's
// private bus, and a test camera in it that shows the standard colour bars. Nothing of the
// user's (their server, their cameras, their saved choices) is seen or changed.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace peekshot::test {

class PrivatePipeWire {
 public:
  // The picture of the test camera: 320 x 240, seven bars of 75 % colour across its top
  // two thirds (grey, yellow, cyan, green, magenta, red, blue), from left to right.
  static constexpr int kCameraWidth = 320, kCameraHeight = 240;
  static constexpr uint32_t kBars[7] = {0xbfbfbf, 0xbfbf00, 0x00bfbf, 0x00bf00,
                                        0xbf00bf, 0xbf0000, 0x0000bf};

  // Starts the server in `dir` with `cameras` test cameras (0 to 2, all of one model:
  // "Test camera"; their nodes are peekshot-test-camera-1, -2) and the session manager on
  // the bus at `busAddress`, and waits until the server listens.
  PrivatePipeWire(const std::filesystem::path& dir, const std::string& busAddress, int cameras = 1);
  // Ends the session manager and the server by their ids.
  ~PrivatePipeWire();
  PrivatePipeWire(const PrivatePipeWire&) = delete;
  PrivatePipeWire& operator=(const PrivatePipeWire&) = delete;

  // Empty while it runs; else why there is none (not installed: the test skips).
  const std::string& why() const { return m_why; }
  // A new connection to the server, as the camera portal hands one over; -1 when it
  // cannot be made. The caller owns it.
  int connect() const;
  // Ends the server, as when it crashes (its session manager then ends by itself).
  void stopServer();
  // Ends the session manager alone: the server still lists its cameras, but nothing links
  // a stream to one until it is started again.
  void stopSessionManager();
  // Starts the session manager again (it links the streams waiting); false when it cannot.
  bool startSessionManager();
  // The node names of the cameras that a stream is linked to now, as the server says.
  std::vector<std::string> linkedCameras() const;
  // Takes camera `n` (1 or 2) out of the server, as when it is unplugged; false when it
  // was not there.
  bool unplugCamera(int n);
  // The server's log, for a failure's message.
  std::string log() const;

 private:
  // What the server has now (its objects as pw-dump lists them).
  nlohmann::json objects() const;

  std::filesystem::path m_dir;
  std::filesystem::path m_socket;
  std::string m_why;
  std::vector<std::string> m_env;
  pid_t m_server = 0;
  pid_t m_sessionManager = 0;
};

}  // namespace peekshot::test
