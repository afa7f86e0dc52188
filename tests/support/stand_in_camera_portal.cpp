/*
 * Plays the camera portal over D-Bus, with its answers taken from a State that the test and the
 * bus thread share under one mutex. start() hands the introspection, the two callbacks and a
 * pointer to that State to a BusObject, whose thread then runs them. A permission request is
 * answered twice, by a reply with a request handle and then by a signal on that handle; a remote
 * request is answered with a descriptor or an error.
 */
#include "support/stand_in_camera_portal.h"

#include <gio/gunixfdlist.h>
#include <sys/socket.h>
#include <unistd.h>

namespace peekshot::test {

namespace {

// GDBus checks incoming calls against this description, so onCall sees just these two methods with
// arguments of the stated types.
constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.portal.Camera'>"
    "<method name='AccessCamera'><arg type='a{sv}' name='options' direction='in'/>"
    "<arg type='o' name='handle' direction='out'/></method>"
    "<method name='OpenPipeWireRemote'><arg type='a{sv}' name='options' direction='in'/>"
    "<arg type='h' name='fd' direction='out'/></method>"
    "<property name='IsCameraPresent' type='b' access='read'/>"
    "<property name='version' type='u' access='read'/>"
    "</interface></node>";

// The mutex is held for the whole call, openRemote included, so that function must not lock it
// again.
void onCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*,
            const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
            gpointer data) {
  auto& portal = *static_cast<StandInCameraPortal::State*>(data);
  std::lock_guard lock(portal.mutex);
  if (std::string(method) == "AccessCamera") {
    ++portal.accessCalls;
    GVariant* options = nullptr;
    g_variant_get(parameters, "(@a{sv})", &options);
    const gchar* token = "none";
    // "&s" borrows the text from `options`, so the handle is built before that is released.
    // Without a handle_token the lookup leaves "none" in place.
    g_variant_lookup(options, "handle_token", "&s", &token);
    portal.token = token;
    // The caller's unique name becomes a path element: ":1.42" loses its colon and turns into
    // "1_42", so with token "t" the handle ends in "/request/1_42/t". A client can work this out
    // and subscribe before it calls.
    std::string name = sender + 1;
    for (char& c : name)
      if (c == '.') c = '_';
    std::string handle = "/org/freedesktop/portal/desktop/request/" + name + "/" + token;
    g_variant_unref(options);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    // Sent after the reply, and to the caller alone; the result dictionary stays empty whatever
    // the response code.
    g_dbus_connection_emit_signal(bus, sender, handle.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(ua{sv})", portal.response, &results),
                                  nullptr);
    return;
  }
  ++portal.remoteCalls;
  int fd = portal.openRemote ? portal.openRemote() : -1;
  if (fd < 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.Failed",
                                               "no PipeWire");
    return;
  }
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
  // The 0 is an index into the descriptor list, not a descriptor.
  g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), fds);
  g_object_unref(fds);
}

GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* property, GError**, gpointer data) {
  auto& portal = *static_cast<StandInCameraPortal::State*>(data);
  std::lock_guard lock(portal.mutex);
  if (std::string(property) == "version") return g_variant_new_uint32(1);
  return g_variant_new_boolean(portal.cameraPresent);
}

}  // namespace

StandInCameraPortal::StandInCameraPortal() {
  state.openRemote = [] {
    int pair[2];
    // The bytes written stay readable at the other end after the writer closes, so a reader gets
    // them first and then end of file.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    (void)!write(pair[1], "pipewire", 8);
    ::close(pair[1]);
    return pair[0];
  };
}

bool StandInCameraPortal::start(const std::string& address) {
  // The object keeps a plain pointer to `state`. That holds because m_object is declared after it
  // and so is destroyed first, which joins the serving thread.
  m_object = std::make_unique<BusObject>(
      address, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kIntrospection,
      GDBusInterfaceVTable{onCall, onGetProperty, nullptr, {}}, &state);
  return m_object->ready();
}

}  // namespace peekshot::test
