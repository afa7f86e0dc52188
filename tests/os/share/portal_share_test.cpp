// The share sheet against a desktop portal: a private bus, and a stand-in portal on it
// that answers OpenFile the way the real one does and writes down what it was given.
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "support/private_session_bus.h"
#include "support/temp_folder.h"

namespace peekshot::os {

using namespace engine;
namespace {

namespace fs = std::filesystem;

// Describes the one method the portal offers. Its type h is not a descriptor but an index into the
// list of descriptors sent along with the message.
constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.portal.OpenURI'>"
    "<method name='OpenFile'><arg type='s' name='parent_window' direction='in'/>"
    "<arg type='h' name='fd' direction='in'/><arg type='a{sv}' name='options' direction='in'/>"
    "<arg type='o' name='handle' direction='out'/></method>"
    "</interface></node>";

// What the stand-in portal saw.
struct Seen {
  // Held both by the D-Bus handler while it fills the fields and by the test while it reads them.
  std::mutex mutex;
  int calls = 0;
  bool ask = false;
  std::string contents;  // read through the descriptor it was handed
};

// Answers an OpenFile call: it records the "ask" option, reads the picture through the descriptor
// it was sent and replies with a request handle. The lock is held to the end, so a test that takes
// it afterwards sees a complete record.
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
  // The &s only borrows the string, while @a{sv} hands over a reference that has to be released
  // below.
  g_variant_get(parameters, "(&sh@a{sv})", &parent, &handle, &options);
  // The lookup leaves this untouched when the option is missing, so a missing "ask" counts as
  // false.
  gboolean ask = FALSE;
  g_variant_lookup(options, "ask", "b", &ask);
  seen.ask = ask;
  g_variant_unref(options);
  GDBusMessage* message = g_dbus_method_invocation_get_message(invocation);
  GUnixFDList* fds = g_dbus_message_get_unix_fd_list(message);
  if (fds && handle >= 0) {
    // The list returns a duplicate of its descriptor, which is this function's to close.
    int fd = g_unix_fd_list_get(fds, handle, nullptr);
    // Room enough for the test's picture, which is 11 bytes of text.
    char buf[64];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) seen.contents.assign(buf, static_cast<size_t>(n));
    close(fd);
  }
  // The reply takes over the new variant, so nothing is left to release. No Response signal
  // follows; the share has to succeed on this reply alone.
  g_dbus_method_invocation_return_value(
      invocation, g_variant_new("(o)", "/org/freedesktop/portal/desktop/request/1_1/t"));
}

class PortalShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setEcho(false);
    // Where no private bus can run the test is skipped with the reason, and the portal is not
    // created.
    if (!bus.why().empty()) GTEST_SKIP() << bus.why();
    address = bus.address();
    portal = std::make_unique<test::BusObject>(
        address, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        kIntrospection, GDBusInterfaceVTable{onCall, nullptr, nullptr, {}}, &seen);
    ASSERT_TRUE(portal->ready());
  }

  test::TempFolder folder{"peekshot-portal"};
  fs::path dir = folder.path();
  test::PrivateSessionBus bus{dir};
  std::string address;
  // Declared before the portal, which holds a pointer to it, so it outlives the portal. The bus
  // comes earlier still, so the portal also goes before its bus.
  Seen seen;
  std::unique_ptr<test::BusObject> portal;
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
  // No such program exists, so a success can't have come from the opener.
  o.opener = (dir / "no-opener").string();
  DesktopShareSheet sheet(std::move(o), workers, log);

  std::optional<ShareResult> result;
  // The # and the space in the file name are escaped in the URI; the sheet must undo that to open
  // the right file.
  sheet.share({"android.intent.action.SEND", "image/png", fileUri(picture.string()), "hi", ""},
              [&](const ShareResult& r) { result = r; });
  // The answer arrives through the queue, so the test drains it here, for ten seconds at most.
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
  // One call with the "ask" option set, and the file's own text read back, show that the picture
  // travelled as an open descriptor and not as a path.
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.ask);
  EXPECT_EQ(seen.contents, "the picture");
}

}  // namespace
}  // namespace peekshot::os
