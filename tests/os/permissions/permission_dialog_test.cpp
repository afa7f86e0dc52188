/*
 * Runs the permission dialog inside a whole engine: a request brings up a dialog, a simulated tap
 * answers it, and the answer reaches the requester. All of it moves on engine steps, because a
 * frame hook first delivers the service's answers and then lets the dialog look for work. That is
 * why the tests step once more after a tap before they check the result.
 */
#include "os/permissions/permission_dialog.h"

#include <gtest/gtest.h>

#include "engine/engine_components.h"
#include "engine/input/input.h"
#include "engine/standard_engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "support/test_services.h"

namespace peekshot::os {

using namespace engine;
namespace {

class PermissionDialogTest : public ::testing::Test {
 protected:
  PermissionDialogTest() {
    registerEngineComponents(engine.registry());
    engine.log().setEcho(false);
    // Makes requests wait for an answer from the dialog.
    services.permissions.askUser(true);
    engine.addFrameHook([this] {
      services.deliver();
      dialog.frame();
    });
  }
  // Press and release get a frame each, as a click needs both seen by the UI. The position is
  // taken once, before the press.
  void tap(const std::string& name) {
    Object* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    Vec2 p = engine.ui().screenCentreOf(*o);
    for (bool down : {true, false}) {
      engine.input().beginFrame();
      engine.input().mouseButton(down, p);
      engine.step();
    }
  }

  // The order matters: the engine uses the services and the dialog uses both, so they are built in
  // this order and destroyed in reverse.
  test::TestServices services;
  StandardEngine engine{services};
  PermissionDialog dialog{engine, services.permissions};
};

TEST_F(PermissionDialogTest, AsksInPlainWordsAndTheAnswerReachesTheRequest) {
  // Empty until the callback runs, which tells "not answered yet" from a refusal.
  std::optional<bool> answer;
  services.permissions.request("android.permission.CAMERA", [&](bool g) { answer = g; });
  engine.step();
  Object* text = engine.find("PERMISSION_DIALOG_TEXT");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->get<Text>()->text, "Allow peekshot to take pictures with your camera?");
  EXPECT_FALSE(services.permissions.isGranted("android.permission.CAMERA"));

  tap("PERMISSION_DIALOG_ALLOW");
  engine.step();
  EXPECT_EQ(answer, true);
  EXPECT_TRUE(services.permissions.isGranted("android.permission.CAMERA"));
  EXPECT_EQ(engine.find("PERMISSION_DIALOG"), nullptr);
}

TEST_F(PermissionDialogTest, OneDialogAtATimeInTheOrderAsked) {
  services.permissions.request("android.permission.RECORD_AUDIO");
  services.permissions.request("android.permission.WRITE_EXTERNAL_STORAGE");
  engine.step();
  EXPECT_NE(engine.find("PERMISSION_DIALOG_TEXT")->get<Text>()->text.find("microphone"),
            std::string::npos);
  tap("PERMISSION_DIALOG_DENY");
  engine.step();
  EXPECT_NE(engine.find("PERMISSION_DIALOG_TEXT")->get<Text>()->text.find("files"),
            std::string::npos);
  int dialogs = 0;
  // Objects waiting to be destroyed are skipped, since the dialog just answered may still be in
  // the list.
  for (auto& o : engine.objects())
    dialogs += o->name() == "PERMISSION_DIALOG" && !o->pendingDestroy();
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(services.permissions.isGranted("android.permission.RECORD_AUDIO"));
}

}  // namespace
}  // namespace peekshot::os
