/*
 * Drives a notice over an in-memory store that can be told to fail its saves, and checks that the
 * notice's objects appear after a failed save and are gone once a save works.
 */
#include "os/store/save_notice.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "engine/ui/text.h"

namespace peekshot::os {

using namespace engine;
namespace {

TEST(SaveNotice, SaysWhySavesFailUntilOneWorks) {
  MemoryPreferenceStore store;
  ServiceSet services;
  StandardEngine engine(services.store(store));
  engine.log().setEcho(false);
  SaveNotice notice(engine, store);
  notice.frame();
  EXPECT_FALSE(engine.find("SAVE_NOTICE"));

  store.setInt("SCORE", 10);
  store.failSaves("the disk is full");
  store.save();
  notice.frame();
  Object* text = engine.find("SAVE_NOTICE_TEXT");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->get<Text>()->text, "Not saved: the disk is full");
  notice.frame();
  EXPECT_EQ(engine.find("SAVE_NOTICE_TEXT"), text) << "kept, not rebuilt each frame";

  store.failSaves("");
  store.save();
  notice.frame();
  // The absence is checked after a full step, so objects that are only removed at the end of a
  // frame are gone too.
  engine.step();
  EXPECT_FALSE(engine.find("SAVE_NOTICE"));
  EXPECT_EQ(store.getInt("SCORE"), 10);
}

}  // namespace
}  // namespace peekshot::os
