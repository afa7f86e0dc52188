/*
 * Keys GStreamer devices by unique display name, each held by a shared pointer whose last copy
 * drops the reference.
 */
#include "os/camera/gst_device_list.h"

namespace peekshot::os {

DeviceRef adoptDevice(GstDevice* device) {
  return DeviceRef(device, [](GstDevice* p) { gst_object_unref(p); });
}

std::string addByName(std::map<std::string, DeviceRef>& byName, GstDevice* device) {
  gchar* display = gst_device_get_display_name(device);
  std::string name = display && *display ? display : "Camera";
  // The text is already copied into `name`; g_free accepts null.
  g_free(display);
  std::string unique = name;
  // With "Cam" and "Cam #2" taken, the next "Cam" becomes "Cam #3".
  for (int n = 2; byName.count(unique); ++n) unique = name + " #" + std::to_string(n);
  byName[unique] = adoptDevice(device);
  return unique;
}

}  // namespace peekshot::os
