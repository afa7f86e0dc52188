#pragma once

// A session bus of a test's own, and stand-in desktop services on it: a dbus-daemon on a
// socket in a folder the test made (never the user's bus), and objects served from a
// connection and a thread of their own, the way a desktop service answers.
#include <gio/gio.h>
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace peekshot::test {

class PrivateSessionBus {
 public:
  // Starts the daemon, listening on `dir`/bus, and waits until it listens.
  explicit PrivateSessionBus(const std::filesystem::path& dir);
  // Ends the daemon by its id.
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty while the bus runs; else why there is none (no dbus-daemon: the test skips).
  const std::string& why() const { return m_why; }
  // The address to connect to ("unix:path=…").
  const std::string& address() const { return m_address; }

 private:
  std::string m_address;
  std::string m_why;
  pid_t m_daemon = 0;
};

// One object on a bus under a well-known name, answering through `vtable` (with `data`)
// on a thread of its own until the object goes.
class BusObject {
 public:
  BusObject(std::string address, std::string name, std::string path, std::string introspection,
            GDBusInterfaceVTable vtable, void* data);
  ~BusObject();
  BusObject(const BusObject&) = delete;
  BusObject& operator=(const BusObject&) = delete;

  // True once the name is owned and calls are answered (waits up to five seconds).
  bool ready() const { return m_ready; }

 private:
  void serve();

  std::string m_address, m_name, m_path, m_introspection;
  GDBusInterfaceVTable m_vtable;
  void* m_data;
  GMainContext* m_context = nullptr;
  GMainLoop* m_loop = nullptr;
  std::atomic<bool> m_ready{false};
  std::atomic<bool> m_ended{false};
  std::thread m_thread;
};

}  // namespace peekshot::test
