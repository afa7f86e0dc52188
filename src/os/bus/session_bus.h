#pragma once

#include <string>

namespace peekshot::os {

// The address of this session's D-Bus: $DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus
// if it exists, else empty (no bus is started just to ask).
std::string sessionBusAddress();

}  // namespace peekshot::os
