#include "os/share/desktop_share_sheet.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/services/translator.h"
#include "os/bus/session_bus.h"

extern char** environ;

namespace peekshot::os {

using namespace engine;

namespace {

// A portal answers at once (the dialog itself runs on); a bus that does not answer within
// this is as good as none.
constexpr int kPortalTimeoutMs = 5000;
// An opener that launches a viewer returns quickly; one still running after this has
// become the viewer (some desktops run it in the foreground) and counts as opened.
constexpr auto kOpenerWait = std::chrono::seconds(2);

std::string errorText(GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// The local path a file:// address names, or empty.
std::string pathOfUri(const std::string& uri) {
  gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
  std::string out = path ? path : "";
  g_free(path);
  return out;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(Options options, WorkerPool& workers, Log& log)
    : m_options(std::move(options)), m_workers(workers), m_log(log) {}

DesktopShareSheet::~DesktopShareSheet() {
  // A share still on its way ends on the workers (within the bus timeout and the opener
  // wait), unseen; nothing here waits for it.
  for (JobHandle& job : m_running) job.cancel();
  m_openers->reap();
}

void DesktopShareSheet::share(const ShareIntent& intent, Done done) {
  std::erase_if(m_running, [](const JobHandle& job) { return !job.pending(); });
  m_openers->reap();
  // One share at a time: a second one while the last is still being handed over (or its
  // opener still runs) would only stack dialogs and viewers.
  bool openerAlive = false;
  {
    std::lock_guard lock(m_openers->mutex);
    openerAlive = !m_openers->pids.empty();
  }
  if (m_pending || openerAlive) {
    m_log.line("share: " + intent.stream + " not shared: the last share is still open");
    if (done) done({false, kStillSharing});
    return;
  }
  m_shared.push_back(intent);

  // The text goes where the person can paste it into whatever app they pick.
  bool copied = false;
  if (!intent.text.empty() && m_options.setClipboard) copied = m_options.setClipboard(intent.text);
  std::string clipNote = copied ? std::string("\n") + N_("Text copied to the clipboard") : "";

  std::string path = pathOfUri(intent.stream);
  if (path.empty()) {
    m_log.line("share: " + intent.stream + " is not a local file");
    if (done)
      done({false, std::string(N_("Not shared: the picture is not a local file")) + clipNote});
    return;
  }
  std::string bus = m_options.usePortal ? (m_options.busAddress.empty() ? sessionBusAddress()
                                                                        : m_options.busAddress)
                                        : std::string();
  m_pending = true;
  m_running.push_back(m_workers.submit(
      [path, bus, opener = m_options.opener, openers = m_openers](const JobToken&) {
        return open(path, bus, opener, *openers);
      },
      [this, path, clipNote, done](const Outcome& outcome) {
        m_pending = false;
        ShareResult result;
        switch (outcome.route) {
          case Route::Portal:
            m_log.line("share: " + path + " handed to the desktop's open-with dialog");
            result = {true, std::string(N_("Choose an app for the picture")) + clipNote};
            break;
          case Route::Opener:
            m_log.line("share: " + path + " opened with " + m_options.opener);
            result = {true, std::string(N_("Picture opened")) + clipNote};
            break;
          case Route::None:
            m_log.line("share: " + path + " not shared: " + outcome.why);
            result = {false, std::string(N_("Not shared: no share dialog here")) + clipNote};
            break;
        }
        if (done) done(result);
      }));
}

DesktopShareSheet::Outcome DesktopShareSheet::open(const std::string& path,
                                                   const std::string& busAddress,
                                                   const std::string& opener, Openers& openers) {
  std::string why;
  std::string portalWhy = "no session bus";
  if (!busAddress.empty() && portalOpen(path, busAddress, &portalWhy)) return {Route::Portal, ""};
  if (runOpener(path, opener, openers, &why)) return {Route::Opener, ""};
  return {Route::None, "portal: " + portalWhy + "; " + opener + ": " + why};
}

bool DesktopShareSheet::portalOpen(const std::string& path, const std::string& busAddress,
                                   std::string* why) {
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      busAddress.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!bus) {
    *why = errorText(error);
    return false;
  }
  // The portal takes the file as an open descriptor: it works for sandboxed callers too,
  // and the name cannot change between asking and opening.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = "cannot open " + path;
    g_object_unref(bus);
    return false;
  }
  GUnixFDList* fds = g_unix_fd_list_new();
  int index = g_unix_fd_list_append(fds, fd, &error);
  ::close(fd);
  bool ok = false;
  if (index < 0) {
    *why = errorText(error);
  } else {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "ask", g_variant_new_boolean(TRUE));
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.OpenURI", "OpenFile",
        g_variant_new("(sha{sv})", "", index, &options), G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, kPortalTimeoutMs, fds, nullptr, nullptr, &error);
    if (reply) {
      ok = true;
      g_variant_unref(reply);
    } else {
      *why = errorText(error);
    }
  }
  g_object_unref(fds);
  g_object_unref(bus);
  return ok;
}

bool DesktopShareSheet::runOpener(const std::string& path, const std::string& opener,
                                  Openers& openers, std::string* why) {
  openers.reap();
  std::string program = opener;
  std::string argument = path;
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    *why = "cannot run it (" + std::string(std::strerror(spawned)) + ")";
    return false;
  }
  auto until = std::chrono::steady_clock::now() + kOpenerWait;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
      *why = WIFEXITED(status) ? "it failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")"
                               : "it was stopped";
      return false;
    }
    if (r < 0) {
      *why = "lost track of it";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::lock_guard lock(openers.mutex);
  openers.pids.push_back(pid);
  return true;
}

void DesktopShareSheet::Openers::reap() {
  std::lock_guard lock(mutex);
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace peekshot::os
