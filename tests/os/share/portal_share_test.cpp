// The share sheet against a desktop portal: a private bus, and a stand-in portal on it
// that answers OpenFile the way the real one does and writes down what it was given.
#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/services/file_uri.h"
#include "os/share/desktop_share_sheet.h"

extern char** environ;

namespace peekshot::os {

using namespace engine;
namespace {

namespace fs = std::filesystem;

constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.portal.OpenURI'>"
    "<method name='OpenFile'><arg type='s' name='parent_window' direction='in'/>"
    "<arg type='h' name='fd' direction='in'/><arg type='a{sv}' name='options' direction='in'/>"
    "<arg type='o' name='handle' direction='out'/></method>"
    "</interface></node>";

// What the stand-in portal saw.
struct Seen {
  std::mutex mutex;
  int calls = 0;
  bool ask = false;
  std::string contents;  // read through the descriptor it was handed
};

void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  Seen& seen = *static_cast<Seen*>(data);
  std::lock_guard lock(seen.mutex);
  ++seen.calls;
  if (std::string(method) != "OpenFile") {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.example.Error", "no");
    return;
  }
  const gchar* parent = nullptr;
  gint32 handle = -1;
  GVariant* options = nullptr;
  g_variant_get(parameters, "(&sh@a{sv})", &parent, &handle, &options);
  gboolean ask = FALSE;
  g_variant_lookup(options, "ask", "b", &ask);
  seen.ask = ask;
  g_variant_unref(options);
  GDBusMessage* message = g_dbus_method_invocation_get_message(invocation);
  GUnixFDList* fds = g_dbus_message_get_unix_fd_list(message);
  if (fds && handle >= 0) {
    int fd = g_unix_fd_list_get(fds, handle, nullptr);
    char buf[64];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) seen.contents.assign(buf, static_cast<size_t>(n));
    close(fd);
  }
  g_dbus_method_invocation_return_value(
      invocation, g_variant_new("(o)", "/org/freedesktop/portal/desktop/request/1_1/t"));
}

class PortalShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "peekshot-portal-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    log.setEcho(false);
    address = "unix:path=" + (dir / "bus").string();
    std::string config = (dir / "bus.conf").string();
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                             "<busconfig><type>session</type><listen>"
                          << address
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
    std::string configArg = "--config-file=" + config;
    char program[] = "dbus-daemon";
    char nofork[] = "--nofork";
    char* argv[] = {program, nofork, configArg.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawnp(&daemon, program, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      daemon = 0;
      GTEST_SKIP() << "no dbus-daemon to run a private bus";
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(dir / "bus") && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir / "bus"));
    portal = std::thread([this] { servePortal(); });
    until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ready && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(ready);
  }
  void TearDown() override {
    if (loop) {
      g_main_loop_quit(loop);
      g_main_context_wakeup(context);
    }
    if (portal.joinable()) portal.join();
    if (daemon > 0) {
      kill(daemon, SIGTERM);
      waitpid(daemon, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void servePortal() {
    context = g_main_context_new();
    g_main_context_push_thread_default(context);
    loop = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (bus) {
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
      GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", node->interfaces[0],
                                        &vtable, &seen, nullptr, nullptr);
      GVariant* r = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (r) g_variant_unref(r);
      ready = true;
      g_main_loop_run(loop);
      g_dbus_node_info_unref(node);
      g_object_unref(bus);
    }
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  fs::path dir;
  std::string address;
  pid_t daemon = 0;
  std::thread portal;
  std::atomic<bool> ready{false};
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  Seen seen;
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  Log log;
};

TEST_F(PortalShareTest, ThePortalGetsThePictureAsADescriptorAndIsAskedToLetThePersonChoose) {
  fs::path picture = dir / "a picture #1.png";
  std::ofstream(picture) << "the picture";
  std::string clipboard;
  DesktopShareSheet::Options o;
  o.setClipboard = [&](const std::string& text) {
    clipboard = text;
    return true;
  };
  o.busAddress = address;
  o.opener = (dir / "no-opener").string();
  DesktopShareSheet sheet(std::move(o), workers, log);

  std::optional<ShareResult> result;
  sheet.share({"android.intent.action.SEND", "image/png", fileUri(picture.string()), "hi", ""},
              [&](const ShareResult& r) { result = r; });
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!result && std::chrono::steady_clock::now() < until) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->ok);
  EXPECT_EQ(result->message, "Choose an app for the picture\nText copied to the clipboard");
  EXPECT_EQ(clipboard, "hi");
  std::lock_guard lock(seen.mutex);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.ask);
  EXPECT_EQ(seen.contents, "the picture");
}

}  // namespace
}  // namespace peekshot::os
