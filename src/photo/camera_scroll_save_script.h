#pragma once

#include <optional>
#include <string>

#include "platform/core/component_type.h"

namespace peekshot::game {

// The save list (kept small here until the photo lists land): it keeps the photo it is
// opened with.
class CameraScrollSaveScript : public platform::Component {
 public:
  std::optional<std::string> strSavePhoto;

  static void describe(platform::Describe<CameraScrollSaveScript>& d) { (void)d; }
  void LoadPhoto(const std::string& strPhoto) { strSavePhoto = strPhoto; }
};

}  // namespace peekshot::game
