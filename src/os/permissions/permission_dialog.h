#pragma once

#include <string>

#include "engine/core/ref.h"

namespace peekshot::engine {
class DesktopPermissions;
class Engine;
class Object;
}  // namespace peekshot::engine

namespace peekshot::os {

// The desktop's stand-in for a phone's permission prompt (--permissions ask): while a
// request waits for the user, a dialog over everything names the permission in plain
// words and answers Allow or Deny. It lives outside the scenes, so a scene change under it
// does not take it away; its buttons are PERMISSION_DIALOG_ALLOW and PERMISSION_DIALOG_DENY.
class PermissionDialog {
 public:
  PermissionDialog(engine::Engine& engine, engine::DesktopPermissions& permissions);
  // Once per frame, after the permission answers of the frame have been delivered: shows
  // the dialog for the waiting question, or takes it away once there is none.
  void frame();

  // What the dialog says a permission lets the game do.
  static std::string plainWords(const std::string& permission);

 private:
  void show(const std::string& permission);
  void answer(bool granted);

  engine::Engine& m_engine;
  engine::DesktopPermissions& m_permissions;
  engine::Ref<engine::Object> m_root;
  std::string m_shown;
};

}  // namespace peekshot::os
