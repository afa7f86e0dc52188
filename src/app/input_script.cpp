/*
 * Turns a script of JSON lines into events and replays them into the engine's input and the
 * services' script interface. load() reads the file and passes its text to parse(), which runs
 * parseEvent() on each line and sorts the result by frame. The field helpers report a bad line by
 * throwing LineError, which parse() catches and turns into a message with file and line. apply()
 * then walks the sorted events with a cursor that only moves forward. A tap spans two calls of
 * apply(): the first presses and queues a release, the next sends that release before its own
 * events.
 */
#include "app/input_script.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/services/service_script.h"
#include "engine/ui/rect_transform.h"

namespace peekshot::app {

using namespace engine;

namespace {

// There is no "escape" here: "back" is the script's name for the key that apply() passes on as
// "escape" while the on-screen keyboard is up. The map is sorted, so the list of known keys in an
// error message is too.
const std::map<std::string, Key, std::less<>>& keyNames() {
  static const std::map<std::string, Key, std::less<>> names = {
      {"back", Key::Back},     {"enter", Key::Enter}, {"space", Key::Space},
      {"left", Key::Left},     {"right", Key::Right}, {"up", Key::Up},
      {"down", Key::Down},     {"w", Key::W},         {"a", Key::A},
      {"s", Key::S},           {"d", Key::D},         {"backspace", Key::Backspace},
      {"delete", Key::Delete}, {"home", Key::Home},   {"end", Key::End},
      {"tab", Key::Tab},       {"f11", Key::F11},     {"p", Key::P},
      {"pause", Key::Pause},   {"shift", Key::Shift}, {"b", Key::B},
      {"c", Key::C},           {"e", Key::E},         {"f", Key::F},
      {"g", Key::G},           {"h", Key::H},         {"i", Key::I},
      {"j", Key::J},           {"k", Key::K},         {"l", Key::L},
      {"m", Key::M},           {"n", Key::N},         {"o", Key::O},
      {"q", Key::Q},           {"r", Key::R},         {"t", Key::T},
      {"u", Key::U},           {"v", Key::V},         {"x", Key::X},
      {"y", Key::Y},           {"z", Key::Z}};
  return names;
}

// Must name the same buttons as padButton(): a name found only here would pass parsing and then
// change nothing in apply().
const std::set<std::string, std::less<>> kButtons = {
    "buttonWest", "buttonSouth", "buttonEast", "buttonNorth", "dpadUp",
    "dpadDown",   "dpadLeft",    "dpadRight",  "start",       "back"};

// The result points into `pad`, so callers set the button by writing through it. An unknown name
// gives null, which callers test for.
bool* padButton(GamepadState& pad, const std::string& name) {
  if (name == "buttonWest") return &pad.buttonWest;
  if (name == "buttonSouth") return &pad.buttonSouth;
  if (name == "buttonEast") return &pad.buttonEast;
  if (name == "buttonNorth") return &pad.buttonNorth;
  if (name == "dpadUp") return &pad.dpadUp;
  if (name == "dpadDown") return &pad.dpadDown;
  if (name == "dpadLeft") return &pad.dpadLeft;
  if (name == "dpadRight") return &pad.dpadRight;
  if (name == "start") return &pad.buttonStart;
  if (name == "back") return &pad.buttonBack;
  return nullptr;
}

// A line that is not a valid event; the message says which field and why.
struct LineError {
  std::string message;
};

// Refuses misspelled fields instead of ignoring them. "frame" is accepted without being listed,
// but the kind's own field has to be in `allowed`, or every line of that kind would be refused.
void allowOnly(const Json& j, std::initializer_list<const char*> allowed) {
  for (auto& [name, value] : j.items()) {
    bool ok = name == "frame";
    for (const char* a : allowed) ok = ok || name == a;
    if (!ok) throw LineError{"unknown field \"" + name + "\""};
  }
}

double wideNumber(const Json& j, const char* field) {
  auto it = j.find(field);
  if (it == j.end()) throw LineError{std::string("needs \"") + field + "\""};
  if (!it->is_number()) throw LineError{std::string("\"") + field + "\" must be a number"};
  return it->get<double>();
}

// Narrowed for coordinates and stick values; an ad's amount calls wideNumber() directly to keep
// the full double.
float number(const Json& j, const char* field) {
  return static_cast<float>(wideNumber(j, field));
}

// Only the JSON literals pass: 1 or the string "true" is refused.
bool boolean(const Json& j, const char* field) {
  auto it = j.find(field);
  if (it == j.end()) throw LineError{std::string("needs \"") + field + "\": true or false"};
  if (!it->is_boolean()) throw LineError{std::string("\"") + field + "\" must be true or false"};
  return it->get<bool>();
}

std::string string(const Json& j, const char* field) {
  auto it = j.find(field);
  if (it == j.end()) throw LineError{std::string("needs \"") + field + "\""};
  if (!it->is_string()) throw LineError{std::string("\"") + field + "\" must be a string"};
  return it->get<std::string>();
}

// Checks the frame first, then finds the one field that decides the kind, then lets that kind's
// branch check its own fields. It throws LineError at the first problem, so a returned event has
// all the fields apply() relies on for its kind.
ScriptEvent parseEvent(const Json& j) {
  using Kind = ScriptEvent::Kind;
  if (!j.is_object())
    throw LineError{"expected a JSON object like {\"frame\": 5, \"key\": \"back\"}"};
  auto frame = j.find("frame");
  if (frame == j.end()) throw LineError{"needs \"frame\""};
  // 5 passes, while 0, -3 and 5.0 do not: the JSON library reads 5.0 as a floating-point number,
  // not an integer.
  if (!frame->is_number_integer() || frame->get<int64_t>() < 1)
    throw LineError{"\"frame\" must be a whole number from 1 on"};

  // A line's kind is the one field from this list that it has, so no kind can use another's name
  // for an extra field. For example, {"frame": 3, "key": "a", "text": "b"} is refused for having
  // both "key" and "text".
  static const char* const kKinds[] = {"pointer", "click",      "key",    "gamepad", "text",
                                       "paste",   "permission", "camera", "ad",      "drop"};
  const char* kind = nullptr;
  for (const char* k : kKinds) {
    if (!j.contains(k)) continue;
    if (kind)
      throw LineError{std::string("has both \"") + kind + "\" and \"" + k +
                      "\"; one event per line"};
    kind = k;
  }
  if (!kind)
    throw LineError{
        "needs one of \"pointer\", \"click\", \"key\", \"gamepad\", \"text\", \"paste\", "
        "\"permission\", \"camera\", \"ad\", \"drop\""};

  ScriptEvent e;
  e.frame = frame->get<int64_t>();
  // Held as a std::string so that the comparisons below compare characters, not pointers.
  std::string k = kind;
  if (k == "pointer") {
    allowOnly(j, {"pointer", "x", "y"});
    std::string what = string(j, "pointer");
    bool hasX = j.contains("x"), hasY = j.contains("y");
    if (what == "down") {
      e.kind = Kind::PointerDown;
    } else if (what == "move") {
      e.kind = Kind::PointerMove;
    } else if (what == "up") {
      e.kind = Kind::PointerUp;
      // The position stays empty here, and apply() uses the current mouse position. With just one
      // of "x" and "y", control goes on to the line that reads both, which throws for the missing
      // one.
      if (!hasX && !hasY) return e;  // released where it is
    } else {
      throw LineError{"\"pointer\" must be \"down\", \"move\" or \"up\", got \"" + what + "\""};
    }
    // Down and move always get a position here, or the line is refused; apply() dereferences it
    // unchecked.
    e.position = Vec2{number(j, "x"), number(j, "y")};
  } else if (k == "click") {
    allowOnly(j, {"click"});
    e.kind = Kind::Click;
    e.name = string(j, "click");
  } else if (k == "key") {
    allowOnly(j, {"key", "down"});
    e.kind = Kind::Key;
    std::string name = string(j, "key");
    auto it = keyNames().find(name);
    if (it == keyNames().end()) {
      std::string known;
      for (auto& [n, key] : keyNames()) known += (known.empty() ? "" : ", ") + n;
      throw LineError{"unknown key \"" + name + "\" (known: " + known + ")"};
    }
    e.key = it->second;
    // Three states matter: true presses and holds, false releases, and an absent field leaves
    // e.down empty, which makes apply() press now and release at its next call.
    if (j.contains("down")) e.down = boolean(j, "down");
  } else if (k == "gamepad") {
    std::string control = string(j, "gamepad");
    e.name = control;
    if (control == "leftStick") {
      allowOnly(j, {"gamepad", "x", "y"});
      e.kind = Kind::Stick;
      Vec2 v{number(j, "x"), number(j, "y")};
      // Out-of-range values are refused, not clamped: an "x" of 1.2 fails the whole script.
      if (v.x < -1 || v.x > 1 || v.y < -1 || v.y > 1)
        throw LineError{"\"x\" and \"y\" of leftStick must be -1 to 1"};
      e.position = v;
    } else if (kButtons.count(control)) {
      allowOnly(j, {"gamepad", "pressed"});
      e.kind = Kind::Button;
      // Without "pressed" the button is tapped: down in this frame, up in the next.
      if (j.contains("pressed")) e.down = boolean(j, "pressed");
      e.on = e.down.value_or(true);
    } else {
      std::string known = "leftStick";
      for (const std::string& b : kButtons) known += ", " + b;
      throw LineError{"unknown gamepad control \"" + control + "\" (known: " + known + ")"};
    }
  } else if (k == "text" || k == "paste") {
    allowOnly(j, {kind});
    e.kind = k == "text" ? Kind::Text : Kind::Paste;
    e.text = string(j, kind);
  } else if (k == "camera") {
    allowOnly(j, {"camera", "plugged"});
    e.kind = Kind::Camera;
    e.name = string(j, "camera");
    if (e.name.empty()) throw LineError{"\"camera\" needs a name"};
    e.on = boolean(j, "plugged");
  } else if (k == "ad") {
    allowOnly(j, {"ad", "event", "message", "amount"});
    e.kind = Kind::Ad;
    e.name = string(j, "ad");
    static const std::set<std::string> kAds = {"banner", "interstitial", "rewarded"};
    static const std::set<std::string> kEvents = {"loaded", "failed", "opened",      "closed",
                                                  "left",   "reward", "failedToShow"};
    if (!kAds.count(e.name))
      throw LineError{"unknown ad \"" + e.name + "\" (known: banner, interstitial, rewarded)"};
    e.text = string(j, "event");
    if (!kEvents.count(e.text))
      throw LineError{"unknown ad event \"" + e.text +
                      "\" (known: loaded, failed, opened, closed, left, reward, failedToShow)"};
    if (j.contains("message")) e.message = string(j, "message");
    if (j.contains("amount")) e.amount = wideNumber(j, "amount");  // a reward of 2.9 stays 2.9
  } else if (k == "drop") {
    allowOnly(j, {"drop"});
    e.kind = Kind::Drop;
    e.text = string(j, "drop");
    if (e.text.empty()) throw LineError{"\"drop\" needs a file path"};
  } else {
    // What is left is "permission". A kind added to kKinds without a branch above would end up
    // here and have its own field refused as unknown.
    allowOnly(j, {"permission", "granted"});
    e.kind = Kind::Permission;
    e.name = string(j, "permission");
    if (e.name.empty()) throw LineError{"\"permission\" needs a name"};
    e.on = boolean(j, "granted");
  }
  return e;
}

// Where a click lands: the centre of the object's rectangle, on the screen.
Vec2 clickPoint(const Engine& engine, const Object& object) {
  Rect r = RectTransform::rectOf(object);
  // The centre is found in the object's own space and then transformed, so the click follows the
  // object's world matrix. A rectangle at (-50, -20) of size 100 by 40 gives the local point (0,
  // 0).
  Vec2 centre = object.worldMatrix().apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
  return engine.worldToScreen(centre);
}

}  // namespace

std::optional<InputScript> InputScript::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read input script '" + path + "'";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), path, error);
}

// One bad line refuses the whole script, so a caller never gets part of one. Text without any
// events gives an empty script, not an error.
std::optional<InputScript> InputScript::parse(std::string_view text, const std::string& fileName,
                                              std::string* error) {
  InputScript script;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line break ends at the end of the text; `start` then lands one past it
    // and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Counting '\r' as blank lets empty lines with Windows endings be skipped too. Skipped lines
    // have already been counted, so the numbers in messages match the file.
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;
    // With exceptions turned off, a syntax error comes back as a discarded value.
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      if (error) *error = fileName + ":" + std::to_string(lineNumber) + ": not valid JSON";
      return std::nullopt;
    }
    try {
      ScriptEvent e = parseEvent(j);
      e.line = lineNumber;
      script.m_events.push_back(std::move(e));
    } catch (const LineError& e) {
      if (error) *error = fileName + ":" + std::to_string(lineNumber) + ": " + e.message;
      return std::nullopt;
    } catch (const Json::exception&) {
      // Every field is checked above; a line that still trips the JSON library is
      // refused the same way rather than ending the game.
      if (error) *error = fileName + ":" + std::to_string(lineNumber) + ": not a valid event";
      return std::nullopt;
    }
  }
  // Lines may be written in any frame order. The sort has to be stable: with frames 5, 2, 5 the
  // result is 2, 5, 5 with the first line still ahead of the third, so a press and a release in
  // one frame keep their order.
  std::stable_sort(script.m_events.begin(), script.m_events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return script;
}

void InputScript::apply(int64_t frame, Engine& engine) {
  using Kind = ScriptEvent::Kind;
  Input& input = engine.input();
  ServiceScript& services = engine.services().script();

  // Sent before this frame's events so that tapping the same key in frames 4 and 5 gives press,
  // release, press. In the other order, the old release would end the new press at once.
  for (const Release& r : m_releases) {
    if (r.pointer) {
      input.mouseButton(false, r.position);
    } else if (!r.padButton.empty()) {
      if (bool* b = padButton(m_pad, r.padButton)) *b = false;
    } else {
      input.key(r.key, false);
    }
  }
  // Cleared before the events run, because they queue releases for the next call.
  m_releases.clear();

  // Events of frames that were skipped (a script that starts before the run) are dropped.
  while (m_next < m_events.size() && m_events[m_next].frame < frame) ++m_next;
  // With events at frames 2, 5, 5 and 9, a first call for frame 5 drops the one at 2, runs both at
  // 5 and leaves m_next on the one at 9.
  for (; m_next < m_events.size() && m_events[m_next].frame == frame; ++m_next) {
    const ScriptEvent& e = m_events[m_next];
    switch (e.kind) {
      case Kind::PointerDown:
        input.mouseMove(*e.position);
        input.mouseButton(true, *e.position);
        break;
      case Kind::PointerMove:
        input.mouseMove(*e.position);
        break;
      case Kind::PointerUp:
        input.mouseButton(false, e.position.value_or(input.mousePosition()));
        break;
      case Kind::Click: {
        Object* object = engine.find(e.name);
        // A missing object is logged and the run goes on, with no press and so no release queued.
        if (!object) {
          engine.log().line("input: no object named " + e.name + " to click");
          break;
        }
        Vec2 p = clickPoint(engine, *object);
        input.mouseMove(p);
        input.mouseButton(true, p);
        // The release uses the point of the press, even if the object has moved by the next frame.
        m_releases.push_back({true, p, Key::Back, {}});
        break;
      }
      case Kind::Key:
        // While the on-screen keyboard is up, enter and escape finish its editing.
        if (services.keyboardActive() && (e.key == Key::Enter || e.key == Key::Back)) {
          // Only a press acts on the on-screen keyboard. A scripted release is swallowed, and
          // nothing is queued, since the engine's input never saw the key go down.
          if (e.down.value_or(true)) services.keyboardKey(e.key == Key::Enter ? "enter" : "escape");
          break;
        }
        input.key(e.key, e.down.value_or(true));
        // With an explicit "down": true nothing is queued, so the key stays held until the script
        // releases it.
        if (!e.down) m_releases.push_back({false, {}, e.key, {}});
        break;
      case Kind::Stick:
        m_pad.leftStick = *e.position;
        m_padScripted = true;
        break;
      case Kind::Button:
        if (bool* b = padButton(m_pad, e.name)) *b = e.on;
        if (!e.down) m_releases.push_back({false, {}, Key::Back, e.name});
        m_padScripted = true;
        break;
      case Kind::Text:
      case Kind::Paste:
        // The on-screen keyboard takes typed and pasted text through the same call; the two differ
        // only when it is down.
        if (services.keyboardActive())
          services.typeIntoKeyboard(e.text);
        else if (e.kind == Kind::Text)
          input.text(e.text);
        else
          input.paste(e.text);
        break;
      case Kind::Permission:
        services.answerPermission(e.name, e.on);
        break;
      case Kind::Camera:
        services.plugCamera(e.name, e.on);
        break;
      case Kind::Ad:
        services.deliverAdEvent({e.name, e.text, e.message, e.amount});
        break;
      case Kind::Drop:
        input.dropFile(e.text);
        break;
    }
  }

  // Handed over every frame: in a window the real pads are polled each frame as well, and
  // a scripted pad holds its state until the script changes it.
  if (m_padScripted) {
    // Runs after the releases and events, so the engine gets one state with all of this frame's
    // changes. Until the script's first gamepad event, this leaves the engine's pad state alone.
    m_pad.connected = true;
    input.setGamepad(m_pad);
  }
}

}  // namespace peekshot::app
