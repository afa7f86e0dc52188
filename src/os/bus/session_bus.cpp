/*
 * Settles the address from environment variables and one existence check without connecting; a
 * variable set to an empty string counts as unset.
 */
#include "os/bus/session_bus.h"

#include <cstdlib>
#include <filesystem>

namespace peekshot::os {

std::string sessionBusAddress() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    std::error_code ec;
    std::filesystem::path bus = std::filesystem::path(run) / "bus";
    if (std::filesystem::exists(bus, ec)) return "unix:path=" + bus.string();
  }
  return {};
}

}  // namespace peekshot::os
