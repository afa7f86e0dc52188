#pragma once

#include <string>
#include <vector>

#include "engine/services/camera_service.h"

namespace peekshot::engine {

// Desktop webcams do not say which way they face, so the desktop camera service decides:
//   1. With an override (`frontName`, from --front-camera), exactly the device of that
//      name is front-facing; "none" makes every device a main camera.
//   2. Otherwise a device whose name says it is built into the machine ("integrated",
//      "built-in", "internal", "facetime", "front", "user facing", case ignored) is
//      front-facing: a laptop's screen camera looks at the user.
//   3. If that finds none and there are two devices or more, the last one counts as
//      front-facing, so that the change button has a second camera to go to.
// The list then holds the main cameras first and the front-facing ones after them, each
// in the order the system gave them: the first device is a main camera whenever there
// is one, so the change button alternates between two cameras; with a single built-in
// camera the first device is itself front-facing and the change does nothing.
std::vector<CameraDevice> applyFacingRule(const std::vector<std::string>& names,
                                          const std::string& frontName = {});

// True when a device name reads like a built-in camera (rule 2).
bool looksBuiltIn(const std::string& name);

}  // namespace peekshot::engine
