#include "os/audio/audio_drivers.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace peekshot::os {

AlsaPlaces machineAlsaPlaces() {
  AlsaPlaces places;
  places.deviceFolder = "/dev/snd";
  if (const char* path = std::getenv("ALSA_CONFIG_PATH"); path && *path)
    places.configFiles.push_back(path);
  const char* home = std::getenv("HOME");
  if (home && *home) places.configFiles.push_back(std::string(home) + "/.asoundrc");
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    places.configFiles.push_back(std::string(config) + "/alsa/asoundrc");
  else if (home && *home)
    places.configFiles.push_back(std::string(home) + "/.config/alsa/asoundrc");
  places.configFiles.push_back("/etc/asound.conf");
  return places;
}

bool alsaMayPlay(const AlsaPlaces& places) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string& file : places.configFiles)
    if (fs::exists(file, ec)) return true;
  fs::directory_iterator it(places.deviceFolder, ec);
  if (ec) return false;
  for (const fs::directory_entry& entry : it) {
    std::string name = entry.path().filename().string();
    // pcmC0D0p: card 0, device 0, playback (a "c" at the end is a capture device).
    if (name.size() > 4 && std::string_view(name).substr(0, 4) == "pcmC" && name.back() == 'p')
      return true;
  }
  return false;
}

std::string machinePipewireSocket() {
  const char* remote = std::getenv("PIPEWIRE_REMOTE");
  std::string name = remote && *remote ? remote : "pipewire-0";
  if (name.front() == '/') return name;
  for (const char* variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"})
    if (const char* dir = std::getenv(variable); dir && *dir) return std::string(dir) + "/" + name;
  return {};
}

bool pipewireMayAnswer(const std::string& socket) {
  std::error_code ec;
  if (!socket.empty() && std::filesystem::exists(socket, ec)) return true;
  const char* remote = std::getenv("PIPEWIRE_REMOTE");
  return remote && *remote;
}

std::string audioDriversToTry(const std::vector<std::string>& available, bool alsaPlays,
                              bool pipewireAnswers) {
  if (alsaPlays) return {};
  std::string list;
  for (const std::string& name : available) {
    // sndio plays on the same cards, or through its server, which needs them too; it also
    // writes its own complaint to stderr when it finds none.
    if (name == "alsa" || name == "sndio" || name == "disk" || name == "dummy") continue;
    if (name == "pipewire" && !pipewireAnswers) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  // No other driver: SDL then finds no device, as it would have found none with ALSA.
  return list.empty() ? std::string("none") : list;
}

}  // namespace peekshot::os
