/*
 * Writes a bus configuration, starts dbus-daemon with it and waits for its socket, then serves
 * single D-Bus objects from threads with GLib main loops of their own. A BusObject's constructor
 * makes the context and loop before its thread starts; serve() connects, registers the object,
 * asks for the name and then sits in the loop until the destructor quits it. The two threads share
 * the loop and the atomics m_ready and m_ended, which end the constructor's wait.
 */
#include "support/private_session_bus.h"

#include <chrono>
#include <fstream>

#include "support/child_process.h"

namespace peekshot::test {

namespace fs = std::filesystem;

namespace {

// Polls every 10 ms for up to five seconds. The condition is asked once more at the end, so it
// must bear repeated calls, and one that comes true during the last sleep still counts.
template <class F>
bool waitFor(F done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

}  // namespace

PrivateSessionBus::PrivateSessionBus(const fs::path& dir) {
  fs::path socket = dir / "bus";
  m_address = "unix:path=" + socket.string();
  fs::path config = dir / "bus.conf";
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                           "Configuration 1.0//EN\" "
                           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                           "<busconfig><type>session</type><listen>"
                        << m_address
                        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
  // With --nofork the daemon stays in the started process, so the id kept here is the one the
  // destructor ends.
  m_daemon = startQuietly({"dbus-daemon", "--nofork", "--config-file=" + config.string()},
                          environmentWith({}));
  if (!m_daemon) {
    m_why = "no dbus-daemon to run a private bus";
    return;
  }
  // A daemon that dies early also ends the wait, so the socket is checked again to tell a start
  // from a death.
  if (!waitFor([&] { return fs::exists(socket) || hasEnded(m_daemon); }) || !fs::exists(socket))
    m_why = "the private bus did not start";
}

PrivateSessionBus::~PrivateSessionBus() {
  endProcess(m_daemon);
}

BusObject::BusObject(std::string address, std::string name, std::string path,
                     std::string introspection, GDBusInterfaceVTable vtable, void* data)
    : m_address(std::move(address)),
      m_name(std::move(name)),
      m_path(std::move(path)),
      m_introspection(std::move(introspection)),
      m_vtable(vtable),
      m_data(data) {
  m_context = g_main_context_new();
  m_loop = g_main_loop_new(m_context, FALSE);
  m_thread = std::thread([this] { serve(); });
  // The result is dropped on purpose of neither flag: after a timeout the thread goes on, and
  // ready() tells how it stands.
  waitFor([this] { return m_ready || m_ended; });
}

BusObject::~BusObject() {
  // The quit runs on the serving thread's loop, so it is not lost before the loop runs.
  g_main_context_invoke(
      m_context,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      m_loop);
  // The thread uses the loop and context until serve() returns, so they are released only after
  // the join.
  m_thread.join();
  g_main_loop_unref(m_loop);
  g_main_context_unref(m_context);
}

void BusObject::serve() {
  // GDBus delivers an object's calls to the context that is the thread's default at registration;
  // without this they would wait on the global one, which this thread never runs. The push also
  // makes this thread the context's owner, so the destructor's quit is queued here.
  g_main_context_push_thread_default(m_context);
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      m_address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (bus) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(m_introspection.c_str(), nullptr);
    // Registered before the name is requested, so a client that sees the name appear finds the
    // object behind it.
    guint id = g_dbus_connection_register_object(bus, m_path.c_str(), node->interfaces[0],
                                                 &m_vtable, m_data, nullptr, nullptr);
    GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "RequestName",
                                              g_variant_new("(su)", m_name.c_str(), 0u), nullptr,
                                              G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (r) g_variant_unref(r);
    m_ready = id != 0 && r != nullptr;
    g_main_loop_run(m_loop);
    g_dbus_connection_unregister_object(bus, id);
    g_dbus_node_info_unref(node);
    g_object_unref(bus);
  } else {
    m_ended = true;
    // The loop still runs, so that the quit from the destructor finds it.
    g_main_loop_run(m_loop);
  }
  g_main_context_pop_thread_default(m_context);
}

}  // namespace peekshot::test
