#pragma once

#include <gst/gst.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace peekshot::os {

// What the camera services that list GStreamer devices share.

// How long a camera that failed stays out of a list when nothing else changes: the camera
// view opens the first camera listed, and would otherwise retry a broken one every frame.
inline constexpr auto kFailedCameraRest = std::chrono::seconds(5);

// A reference to a GstDevice, shared by a list and the sources made from it.
using DeviceRef = std::shared_ptr<GstDevice>;
// Takes over the caller's reference.
DeviceRef adoptDevice(GstDevice* device);

// Adds `device` (taking over the caller's reference) under its display name, "Camera"
// when it has none; names identify devices, so a second camera of the same model gets a
// number ("… #2"). Returns the name it was given.
std::string addByName(std::map<std::string, DeviceRef>& byName, GstDevice* device);

}  // namespace peekshot::os
