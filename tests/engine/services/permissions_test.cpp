/*
 * Drives the desktop permission service through its three ways of answering: a question put to the
 * user, a scripted answer, and the grant given when asking is off. With asking on, requests wait
 * behind one visible question at a time. The tests call deliver() after an answer and before they
 * look at what a callback received.
 */
#include "engine/services/permissions.h"

#include <gtest/gtest.h>

#include <optional>

namespace peekshot::engine {
namespace {

constexpr const char* kCamera = "android.permission.CAMERA";
constexpr const char* kAudio = "android.permission.RECORD_AUDIO";

TEST(DesktopPermissionsAskTest, NothingIsGrantedUntilTheUserAnswersAndAnswersLastForTheRun) {
  DesktopPermissions p;
  p.askUser(true);
  EXPECT_FALSE(p.isGranted(kCamera));
  EXPECT_EQ(p.question(), "");

  // Optionals tell a callback that has not run from one that ran with false.
  std::optional<bool> first, second;
  p.request(kCamera, [&](bool g) { first = g; });
  p.request(kCamera, [&](bool g) { second = g; });  // asked once for both
  p.request(kAudio);
  p.deliver();
  EXPECT_FALSE(first.has_value());  // waits for the user
  EXPECT_EQ(p.question(), kCamera);

  // Answers the question being shown, the camera one. Both camera requests share it, so the
  // microphone comes up next and not the camera again.
  p.answerQuestion(true);
  EXPECT_EQ(p.question(), kAudio);
  p.deliver();
  EXPECT_EQ(first, true);
  EXPECT_EQ(second, true);
  EXPECT_TRUE(p.isGranted(kCamera));

  p.answerQuestion(false);
  p.deliver();
  EXPECT_EQ(p.question(), "");
  EXPECT_FALSE(p.isGranted(kAudio));

  // Asking again gets the answer already given, without a question.
  std::optional<bool> again;
  // The earlier refusal is handed to the new callback: the optional must hold false, not stay
  // empty.
  p.request(kAudio, [&](bool g) { again = g; });
  EXPECT_EQ(p.question(), "");
  p.deliver();
  EXPECT_EQ(again, false);
}

TEST(DesktopPermissionsAskTest, AScriptedAnswerWinsOverTheQuestion) {
  DesktopPermissions p;
  p.askUser(true);
  p.request(kCamera);
  EXPECT_EQ(p.question(), kCamera);
  // Settles the permission whose question is already showing, which also takes that question away.
  p.setAnswer(kCamera, true);
  EXPECT_EQ(p.question(), "");
  p.deliver();
  EXPECT_TRUE(p.isGranted(kCamera));
}

TEST(DesktopPermissionsAskTest, WithoutAskingEverythingIsGrantedAsBefore) {
  DesktopPermissions p;
  p.request(kCamera);
  EXPECT_EQ(p.question(), "");
  EXPECT_TRUE(p.isGranted(kCamera));
  p.answerQuestion(false);  // no question: nothing changes
  p.deliver();
  EXPECT_TRUE(p.isGranted(kCamera));
}

}  // namespace
}  // namespace peekshot::engine
