#include "os/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/input/input.h"

namespace peekshot::os {

using namespace engine;

namespace {

// Sticks rest a little off centre; below this they count as centred.
constexpr float kStickDeadzone = 0.2f;

SDL_GameController* asController(void* p) {
  return static_cast<SDL_GameController*>(p);
}

struct KeyMapping {
  SDL_Keycode sym;
  Key key;
};

constexpr KeyMapping kKeys[] = {
    {SDLK_ESCAPE, Key::Back},   {SDLK_AC_BACK, Key::Back},
    {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter},
    {SDLK_SPACE, Key::Space},   {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},     {SDLK_w, Key::W},
    {SDLK_a, Key::A},           {SDLK_s, Key::S},
    {SDLK_d, Key::D},           {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_DELETE, Key::Delete}, {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},       {SDLK_TAB, Key::Tab},
    {SDLK_F11, Key::F11},       {SDLK_p, Key::P},
    {SDLK_PAUSE, Key::Pause},   {SDLK_LSHIFT, Key::Shift},
    {SDLK_RSHIFT, Key::Shift},
};

std::optional<Key> mapKey(SDL_Keycode sym) {
  for (const KeyMapping& m : kKeys)
    if (m.sym == sym) return m.key;
  // The other letters, for the controls the player sets.
  static constexpr struct {
    char c;
    Key key;
  } kLetters[] = {{'b', Key::B}, {'c', Key::C}, {'e', Key::E}, {'f', Key::F}, {'g', Key::G},
                  {'h', Key::H}, {'i', Key::I}, {'j', Key::J}, {'k', Key::K}, {'l', Key::L},
                  {'m', Key::M}, {'n', Key::N}, {'o', Key::O}, {'q', Key::Q}, {'r', Key::R},
                  {'t', Key::T}, {'u', Key::U}, {'v', Key::V}, {'x', Key::X}, {'y', Key::Y},
                  {'z', Key::Z}};
  for (const auto& l : kLetters)
    if (sym == static_cast<SDL_Keycode>(l.c)) return l.key;
  return std::nullopt;
}

// Held keys repeat only where repeating is editing: a repeated Back or F11 would quit or
// flip the window again and again.
bool repeats(Key k) {
  switch (k) {
    case Key::Backspace:
    case Key::Delete:
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End:
      return true;
    default:
      return false;
  }
}

float axis(SDL_GameController* gc, SDL_GameControllerAxis a) {
  return std::clamp(SDL_GameControllerGetAxis(gc, a) / 32767.f, -1.f, 1.f);
}

Vec2 readStick(SDL_GameController* gc) {
  // SDL's y axis points down; the game's points up.
  Vec2 v{axis(gc, SDL_CONTROLLER_AXIS_LEFTX), -axis(gc, SDL_CONTROLLER_AXIS_LEFTY)};
  float magnitude = std::hypot(v.x, v.y);
  if (magnitude < kStickDeadzone) return {};
  // Square-gated pads reach past 1 on the diagonals.
  if (magnitude > 1.f) v = v * (1.f / magnitude);
  return v;
}

}  // namespace

SdlInputFeeder::SdlInputFeeder(Input& input, bool startPads) : m_input(input) {
  if (startPads) this->startPads();
}

void SdlInputFeeder::startPads() {
  if (m_padsStarted) return;
  m_padsStarted = true;
  m_subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!m_subsystem) return;
  // Pads plugged in before start also arrive as device-added events; opening is
  // idempotent, so opening them here as well does no harm and works without a pump.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

SdlInputFeeder::~SdlInputFeeder() {
  for (auto& [id, gc] : m_controllers) SDL_GameControllerClose(asController(gc));
  m_controllers.clear();
  if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlInputFeeder::loadMappings(const std::string& path, std::string* error) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
  int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
  if (added < 0) {
    if (error) *error = "cannot read controller mappings '" + path + "': " + SDL_GetError();
    return -1;
  }
  // A mapping may have arrived for a pad that is plugged in but was not a controller yet.
  if (m_subsystem)
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
  return added;
}

Vec2 SdlInputFeeder::windowToScreen(float x, float y) const {
  const Geometry& g = m_geometry;
  float px = g.windowWidth > 0 ? x * g.drawableWidth / g.windowWidth : x;
  float py = g.windowHeight > 0 ? y * g.drawableHeight / g.windowHeight : y;
  // Window row r becomes viewport row (bottom-up) h-1-(r-top): the bottom row is y 0.
  return {px - static_cast<float>(g.viewport.x),
          static_cast<float>(g.viewport.y + g.viewport.h - 1) - py};
}

Vec2 SdlInputFeeder::touchToScreen(float x, float y) const {
  const Geometry& g = m_geometry;
  return windowToScreen(x * g.windowWidth, y * g.windowHeight);
}

void SdlInputFeeder::handleEvent(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // Touches already arrive as touch events; SDL's mouse copies of them would double up.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      m_input.mouseMove(
          windowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      m_input.mouseButton(
          e.type == SDL_MOUSEBUTTONDOWN,
          windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Likewise the touch copies SDL can make of the mouse.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
      Vec2 p = touchToScreen(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN)
        m_input.touchDown(id, p);
      else if (e.type == SDL_FINGERMOTION)
        m_input.touchMove(id, p);
      else
        m_input.touchUp(id);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
        if (e.key.repeat) break;
        if (char* clip = SDL_GetClipboardText()) {
          m_input.paste(clip);
          SDL_free(clip);
        }
        break;
      }
      if (down && e.key.keysym.sym == SDLK_a && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
        m_input.selectAll();
        break;
      }
      std::optional<Key> k = mapKey(e.key.keysym.sym);
      if (!k) break;
      if (down && e.key.repeat && !repeats(*k)) break;
      m_input.key(*k, down);
      break;
    }
    case SDL_TEXTINPUT:
      // Committed text ends whatever the input method was composing.
      m_input.compose("");
      m_input.text(e.text.text);
      break;
    case SDL_TEXTEDITING:
      m_input.compose(e.edit.text);
      break;
    case SDL_DROPFILE:
      if (e.drop.file) {
        m_input.dropFile(e.drop.file);
        SDL_free(e.drop.file);
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
      openController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeController(e.cdevice.which);
      break;
    case SDL_WINDOWEVENT:
      // Releases would happen outside the window and never arrive.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m_input.releaseAll();
      break;
    default:
      break;
  }
}

void SdlInputFeeder::openController(int deviceIndex) {
  if (!m_subsystem || !SDL_IsGameController(deviceIndex)) return;
  int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || m_controllers.count(id)) return;
  if (SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex)) m_controllers[id] = gc;
}

void SdlInputFeeder::closeController(int32_t instanceId) {
  auto it = m_controllers.find(instanceId);
  if (it == m_controllers.end()) return;
  SDL_GameControllerClose(asController(it->second));
  m_controllers.erase(it);
}

void SdlInputFeeder::pollGamepads() {
  GamepadState merged;
  float strongest = 0;
  for (auto& [id, p] : m_controllers) {
    SDL_GameController* gc = asController(p);
    if (!SDL_GameControllerGetAttached(gc)) continue;
    merged.connected = true;
    Vec2 stick = readStick(gc);
    float magnitude = std::hypot(stick.x, stick.y);
    // With two pads the one pushed further steers; their buttons add up.
    if (magnitude > strongest) {
      strongest = magnitude;
      merged.leftStick = stick;
    }
    merged.buttonWest |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_X) != 0;
    merged.buttonSouth |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_A) != 0;
    merged.buttonEast |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_B) != 0;
    merged.buttonNorth |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_Y) != 0;
    merged.dpadUp |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
    merged.dpadDown |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
    merged.dpadLeft |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
    merged.dpadRight |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
    merged.buttonStart |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_START) != 0;
    merged.buttonBack |= SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_BACK) != 0;
  }
  m_input.setGamepad(merged);
}

}  // namespace peekshot::os
