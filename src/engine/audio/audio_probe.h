#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace peekshot::engine {

// What a clip's headers say about its length.
struct AudioFileInfo {
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;  // samples per channel
  double duration() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// Reads the length of a WAV (RIFF/WAVE) or Ogg (Vorbis or Opus) file from its headers
// alone, without decoding a sample. Null and a reason in `error` when the bytes are
// neither, or are cut short.
std::optional<AudioFileInfo> probeAudioFile(const std::string& bytes, std::string* error = nullptr);

// The same for a file; null and a reason naming the file when it cannot be read or probed.
std::optional<AudioFileInfo> probeAudioPath(const std::string& path, std::string* error = nullptr);

}  // namespace peekshot::engine
