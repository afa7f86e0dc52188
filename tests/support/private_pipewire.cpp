/*
 * Runs a PipeWire server and a wireplumber session manager inside a test's folder, with numbered
 * test cameras as video sources. The constructor writes the configuration, builds m_env, starts
 * the server, waits for its socket and only then starts the session manager; a step that fails
 * leaves its reason in m_why. The daemons and the command-line tools share m_env, which is what
 * leads them all to the same socket. Questions about the graph are answered by running pw-dump and
 * reading its JSON.
 */
#include "support/private_pipewire.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/child_process.h"

namespace peekshot::test {

namespace fs = std::filesystem;

namespace {

// Only what a video stream needs: the native protocol, client streams, links and a
// driver for the graph when no node drives it. The test camera is the SPA test source.
constexpr const char* kServerConfig = R"(
context.properties = {
    core.daemon = true
    core.name = pipewire-0
    support.dbus = false
}
context.spa-libs = {
    support.* = support/libspa-support
    videotestsrc = videotestsrc/libspa-videotestsrc
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-session-manager }
    { name = libpipewire-module-access args = { } }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
]
context.objects = [
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Dummy-Driver
               priority.driver = 20000 } }
)";

// One entry for the context.objects list that kServerConfig leaves open. The number ends up in the
// node name, such as peekshot-test-camera-2, by which linkedCameras and unplugCamera recognise it.
std::string cameraObject(int n) {
  return "    { factory = spa-node-factory\n"
         "      args = { factory.name = videotestsrc node.name = peekshot-test-camera-" +
         std::to_string(n) +
         "\n"
         "               node.description = \"Test camera\" media.class = Video/Source\n"
         "               media.role = Camera } }\n";
}

// The session manager links streams but looks for no device of the machine's own.
constexpr const char* kNoMonitors =
    "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
    "libcamera_monitor.enabled = false\n";

// Polls every 10 ms. The condition is asked once more after the deadline, so one that came true
// during the last sleep still counts.
template <class F>
bool waitFor(F done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

}  // namespace

PrivatePipeWire::PrivatePipeWire(const fs::path& dir, const std::string& busAddress, int cameras)
    : m_dir(dir) {
  fs::path run = dir / "pipewire-run";
  fs::create_directories(run);
  // The folder serves as XDG_RUNTIME_DIR, which by convention only its owner may access.
  fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
  m_socket = run / "pipewire-0";
  fs::path config = dir / "pipewire.conf";
  std::ofstream out(config);
  out << kServerConfig;
  for (int n = 1; n <= cameras; ++n) out << cameraObject(n);
  // Closes the context.objects list opened in kServerConfig, so cameras have to be written before
  // it.
  out << "]\n";
  // Flushes the configuration to disk before the server is started to read it.
  out.close();
  fs::path home = dir / "pipewire-home";
  fs::create_directories(home / "config/wireplumber/main.lua.d");
  fs::create_directories(home / "config/wireplumber/bluetooth.lua.d");
  // These files lie below the XDG_CONFIG_HOME given in m_env, where wireplumber looks for its
  // overrides.
  std::ofstream(home / "config/wireplumber/main.lua.d/51-peekshot-test.lua") << kNoMonitors;
  std::ofstream(home / "config/wireplumber/bluetooth.lua.d/51-peekshot-test.lua")
      << "bluez_monitor.enabled = false\n";

  // Entries with nothing after the '=' are removed from the environment. An inherited
  // PIPEWIRE_REMOTE, for one, could lead a client to a different server than this one.
  m_env = environmentWith({
      "XDG_RUNTIME_DIR=" + run.string(),
      "PIPEWIRE_RUNTIME_DIR=" + run.string(),
      "PIPEWIRE_REMOTE=",
      "PIPEWIRE_DEBUG=",
      "HOME=" + home.string(),
      "XDG_CONFIG_HOME=" + (home / "config").string(),
      "XDG_STATE_HOME=" + (home / "state").string(),
      "XDG_DATA_HOME=" + (home / "data").string(),
      "DBUS_SESSION_BUS_ADDRESS=" + busAddress,
      "DISPLAY=",
      "WAYLAND_DISPLAY=",
  });
  m_server =
      startQuietly({"pipewire", "-c", config.string()}, m_env, (dir / "pipewire.log").string());
  if (!m_server) {
    m_why = "no pipewire to run a media server (Debian: pipewire-bin)";
    return;
  }
  // Waiting also stops when the server ends, so a bad start does not cost the full five seconds.
  // The second check tells the two outcomes apart.
  if (!waitFor([&] { return fs::exists(m_socket) || hasEnded(m_server); }) ||
      !fs::exists(m_socket)) {
    m_why = "the media server did not start: " + log();
    endProcess(m_server);
    return;
  }
  // The server keeps running in this case; only m_why records that nothing will link the streams.
  if (!startSessionManager()) m_why = "no wireplumber to link streams (Debian: wireplumber)";
}

// The session manager is a client of the server, so it goes first. A daemon already stopped has
// pid 0 and is passed over.
PrivatePipeWire::~PrivatePipeWire() {
  endProcess(m_sessionManager);
  endProcess(m_server);
}

// Opens a new connection to the server's socket on each call. The caller owns the descriptor and
// has to close it; -1 means failure.
int PrivatePipeWire::connect() const {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = m_socket.string();
  // sun_path is a small fixed array and must also hold the closing zero, so a path of exactly its
  // size is already too long. A deep temporary folder can reach that.
  if (path.size() >= sizeof address.sun_path) {
    ::close(fd);
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void PrivatePipeWire::stopServer() {
  endProcess(m_server);
}

void PrivatePipeWire::stopSessionManager() {
  endProcess(m_sessionManager);
}

// Does nothing while a pid is held, so repeated calls start no second one. After
// stopSessionManager the pid is 0 and a call starts it afresh.
bool PrivatePipeWire::startSessionManager() {
  if (!m_sessionManager)
    m_sessionManager = startQuietly({"wireplumber"}, m_env, (m_dir / "wireplumber.log").string());
  return m_sessionManager != 0;
}

namespace {

// Runs a command-line tool of the server's until it ends (five seconds at most); what it
// wrote on stdout and stderr.
std::string runTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const fs::path& out) {
  // startQuietly appends to its output file, so without this the text of an earlier run would come
  // first.
  fs::remove(out);
  pid_t pid = startQuietly(argv, env, out.string());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // A tool that could not be started has pid 0, which counts as ended; the loop is skipped and the
  // result is empty.
  while (!hasEnded(pid) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  endProcess(pid);
  std::ifstream in(out);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

nlohmann::json PrivatePipeWire::objects() const {
  std::string text = runTool({"pw-dump"}, m_env, m_dir / "pipewire-dump.json");
  // Whatever it warns of comes before the list.
  size_t start = text.find('[');
  // With exceptions turned off, text that is no valid JSON gives a discarded value, which the
  // check below turns into an empty list. Callers can loop over the result without testing it.
  nlohmann::json all =
      nlohmann::json::parse(start == std::string::npos ? "" : text.substr(start), nullptr, false);
  return all.is_array() ? all : nlohmann::json::array();
}

// A link names its source only by id, and may be listed before the node it refers to, so all node
// names are gathered first. If node 34 is peekshot-test-camera-1, a link with output-node-id 34
// adds that name. A camera with two links appears twice.
std::vector<std::string> PrivatePipeWire::linkedCameras() const {
  nlohmann::json all = objects();
  std::map<int, std::string> nodeNames;
  for (const auto& o : all)
    if (o.value("type", "") == "PipeWire:Interface:Node")
      nodeNames[o.value("id", -1)] = o["info"]["props"].value("node.name", "");
  std::vector<std::string> linked;
  for (const auto& o : all)
    if (o.value("type", "") == "PipeWire:Interface:Link") {
      // An id that matches no node yields an empty name, which fails the prefix test below.
      std::string from = nodeNames[o["info"].value("output-node-id", -1)];
      if (from.rfind("peekshot-test-camera", 0) == 0) linked.push_back(from);
    }
  return linked;
}

// The server hands out the ids, so the camera is found by name and destroyed by the id just read.
// True means that it was found and the command was run; the command's own outcome is not examined.
bool PrivatePipeWire::unplugCamera(int n) {
  std::string name = "peekshot-test-camera-" + std::to_string(n);
  for (const auto& o : objects())
    if (o.value("type", "") == "PipeWire:Interface:Node" &&
        o["info"]["props"].value("node.name", "") == name) {
      runTool({"pw-cli", "destroy", std::to_string(o.value("id", -1))}, m_env,
              m_dir / "pipewire-cli.log");
      return true;
    }
  return false;
}

// Gives an empty string when the log cannot be opened.
std::string PrivatePipeWire::log() const {
  std::ifstream in(m_dir / "pipewire.log");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace peekshot::test
