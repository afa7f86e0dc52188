#include "game/prefs/stored_controls.h"

#include <string>

#include "engine/input/controls.h"
#include "engine/services/preference_store.h"

namespace peekshot::game::stored_controls {

using engine::Action;
using engine::Controls;

namespace {
std::string keyOf(Action a) {
  return std::string("PEEKSHOT_KEY_") + Controls::id(a);
}
std::string padOf(Action a) {
  return std::string("PEEKSHOT_PAD_") + Controls::id(a);
}
}  // namespace

void load(const engine::PreferenceStore& store, Controls& controls) {
  for (int i = 0; i < Controls::kCount; ++i) {
    Action a = Action(i);
    Controls::Binding b = Controls::defaults(a);
    // Each choice was checked when it was made; a name this build does not know (or one
    // the menus keep for themselves) leaves the default.
    if (auto k = Controls::keyNamed(store.getString(keyOf(a), ""));
        k && (!Controls::reserved(*k) || *k == b.key))
      b.key = *k;
    std::string pad = store.getString(padOf(a), "");
    if (pad == "none") b.pad = engine::PadButton::Count;
    if (auto p = Controls::padNamed(pad); p && (!Controls::reserved(*p) || *p == b.pad)) b.pad = *p;
    controls.assign(a, b);
  }
}

void save(engine::PreferenceStore& store, const Controls& controls) {
  for (int i = 0; i < Controls::kCount; ++i) {
    Action a = Action(i);
    store.setString(keyOf(a), Controls::keyName(controls.binding(a).key));
    store.setString(padOf(a), Controls::padName(controls.binding(a).pad));
  }
  store.save();
}

}  // namespace peekshot::game::stored_controls
