#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace peekshot::engine::audio_test {

struct WavLayout {
  int rate = 22050;
  int channels = 1;
  int bits = 16;
  int frames = 0;
  uint16_t format = 1;          // 1 PCM, 3 float, 0xFFFE extensible
  bool junkChunkFirst = false;  // an odd-sized chunk before the format (needs padding)
};

inline void putLe(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The bytes of a silent WAV file.
inline std::string wavBytes(const WavLayout& s) {
  int blockAlign = s.channels * s.bits / 8;
  std::string fmt;
  putLe(fmt, s.format, 2);
  putLe(fmt, s.channels, 2);
  putLe(fmt, s.rate, 4);
  putLe(fmt, static_cast<uint64_t>(s.rate) * blockAlign, 4);
  putLe(fmt, blockAlign, 2);
  putLe(fmt, s.bits, 2);
  if (s.format == 0xFFFE) {
    putLe(fmt, 22, 2);      // extension size
    putLe(fmt, s.bits, 2);  // valid bits
    putLe(fmt, 0, 4);       // channel mask
    putLe(fmt, 1, 2);       // PCM sub-format GUID: 0001 0000 0010 8000 00AA00389B71
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string body = "WAVE";
  if (s.junkChunkFirst) {
    body += "LIST";
    putLe(body, 3, 4);
    body += std::string("abc\0", 4);  // 3 bytes and a pad byte
  }
  body += "fmt ";
  putLe(body, fmt.size(), 4);
  body += fmt;
  std::string data(static_cast<size_t>(s.frames) * blockAlign, '\0');
  body += "data";
  putLe(body, data.size(), 4);
  body += data;
  std::string out = "RIFF";
  putLe(out, body.size(), 4);
  return out + body;
}

// Test processes may run side by side: each writes into a folder of its own.
inline std::string writeFile(const std::string& name, const std::string& bytes) {
  auto dir = std::filesystem::temp_directory_path() /
             ("peekshot-audio-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(dir);
  auto path = dir / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

inline std::string writeWav(const std::string& name, const WavLayout& s) {
  return writeFile(name, wavBytes(s));
}

// The Ogg Vorbis fixture: 0.25 s of a 440 Hz tone, 22050 Hz mono (5512 samples).
inline std::string oggFixture() {
  return (std::filesystem::path(PEEKSHOT_FIXTURES).parent_path() / "engine" / "audio" / "data" /
          "tone_0_25s.ogg")
      .string();
}

}  // namespace peekshot::engine::audio_test
