#pragma once

#include <string>
#include <vector>

namespace peekshot::os {

// Where ALSA would find something to play on: the device folder of the kernel's sound
// cards, and the configuration files that can define a device without a card (a plugin to
// a network or Bluetooth sink). Ordinarily /dev/snd, $ALSA_CONFIG_PATH, ~/.asoundrc,
// $XDG_CONFIG_HOME/alsa/asoundrc and /etc/asound.conf.
struct AlsaPlaces {
  std::string deviceFolder;
  std::vector<std::string> configFiles;
};
AlsaPlaces machineAlsaPlaces();

// Whether ALSA can have a device to open: the device folder holds a playback node
// (pcmC<card>D<device>p), or one of the configuration files exists. The packaged defaults
// only lead to a card or to the sound servers SDL tries on its own.
bool alsaMayPlay(const AlsaPlaces& places);

// The socket a PipeWire client would connect to: $PIPEWIRE_REMOTE when it is a path, else
// that name (or "pipewire-0") in $PIPEWIRE_RUNTIME_DIR or $XDG_RUNTIME_DIR. Empty when
// there is no runtime folder, so no client could connect either.
std::string machinePipewireSocket();
// Whether a PipeWire server can answer there: the socket exists. A remote named some
// other way (PIPEWIRE_REMOTE set, but not found) is given the benefit of the doubt.
bool pipewireMayAnswer(const std::string& socket);

// The audio drivers SDL is to try, comma-separated, in SDL's order: `available` (as SDL
// lists them) without ALSA when it cannot play, and without the ones that never play
// (disk, dummy), and without sndio, which plays on the same cards; without PipeWire too
// when its server is not there to answer, as loading its client takes a few milliseconds
// of the start. Empty: leave SDL to its own choice (ALSA may play). Starting ALSA with
// nothing to open costs nothing, but taking it down after the open failed waits up to a
// tenth of a second for its device watcher.
std::string audioDriversToTry(const std::vector<std::string>& available, bool alsaPlays,
                              bool pipewireAnswers = true);

}  // namespace peekshot::os
