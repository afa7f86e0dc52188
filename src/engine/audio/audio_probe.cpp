/*
 * Works out how long a WAV or Ogg clip plays by walking its container structure in memory. The
 * path entry point reads the whole file into a string and passes it to the byte entry point, which
 * picks a parser by the leading tags. The WAV parser hops from chunk to chunk and the Ogg parser
 * from page to page, both through little-endian readers that leave bounds checks to their callers.
 * A failure travels back as an empty optional plus a reason, and the path entry point adds the
 * file name.
 */
#include "engine/audio/audio_probe.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace peekshot::engine {

namespace {

// The caller must have checked that both bytes exist. Going through unsigned char keeps bytes of
// 0x80 and up from sign-extending: 0x44 0xAC gives 0xAC44, or 44100.
uint16_t u16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

uint32_t u32(const std::string& b, size_t at) {
  // The upper half is widened before the shift, since a uint16_t would promote to int and 0x8000
  // or more shifted by 16 would overflow it.
  return static_cast<uint32_t>(u16(b, at)) | static_cast<uint32_t>(u16(b, at + 2)) << 16;
}

uint64_t u64(const std::string& b, size_t at) {
  return static_cast<uint64_t>(u32(b, at)) | static_cast<uint64_t>(u32(b, at + 4)) << 32;
}

bool startsWith(const std::string& b, size_t at, const char* tag) {
  size_t n = std::strlen(tag);
  // The length test comes first, so a tag running past the end is a mismatch and compare never
  // gets a position beyond the string.
  return at + n <= b.size() && b.compare(at, n, tag) == 0;
}

std::optional<AudioFileInfo> fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

std::optional<AudioFileInfo> probeWav(const std::string& b, std::string* error) {
  constexpr uint16_t kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;
  bool haveFormat = false, haveData = false, haveFact = false;
  uint16_t format = 0, channels = 0, blockAlign = 0;
  uint32_t rate = 0, byteRate = 0, factFrames = 0;
  uint64_t dataSize = 0;

  // Chunks start after the 12 bytes of RIFF tag, RIFF size and WAVE tag.
  size_t at = 12;
  while (at + 8 <= b.size()) {
    uint64_t size = u32(b, at + 4);
    size_t body = at + 8;
    uint64_t left = b.size() - body;
    if (startsWith(b, at, "fmt ")) {
      if (size < 16 || size > left) return fail(error, "WAV format chunk is cut short");
      format = u16(b, body);
      channels = u16(b, body + 2);
      rate = u32(b, body + 4);
      byteRate = u32(b, body + 8);
      blockAlign = u16(b, body + 12);
      // The real format of an extensible header is the first two bytes of its GUID.
      if (format == kExtensible && size >= 40) format = u16(b, body + 24);
      haveFormat = true;
    } else if (startsWith(b, at, "fact") && size >= 4 && size <= left) {
      factFrames = u32(b, body);
      haveFact = true;
    } else if (startsWith(b, at, "data")) {
      haveData = true;
      // Streamed recordings leave the size at 0 or ~0: the samples run to the end.
      if (size == 0 || size > left) {
        dataSize = left;
        break;
      }
      dataSize = size;
    }
    // Chunks are padded to an even length that the size leaves out: a body at 20 with size 5 puts
    // the next header at 26. Walking on past the data lets a later fact chunk count too.
    at = body + size + (size & 1);
  }
  if (!haveFormat) return fail(error, "WAV file has no format chunk");
  if (!haveData) return fail(error, "WAV file has no data chunk");
  if (rate == 0 || channels == 0) return fail(error, "WAV file has no sample rate or channels");

  AudioFileInfo info;
  info.sampleRate = static_cast<int>(rate);
  info.channels = channels;
  if (format == kPcm || format == kFloat || format == kALaw || format == kMuLaw) {
    if (blockAlign == 0) return fail(error, "WAV file has a block size of 0");
    // A block is one sample for every channel, so 176400 bytes in blocks of 4 are 44100 frames.
    info.frames = static_cast<int64_t>(dataSize / blockAlign);
  } else if (haveFact) {
    info.frames = factFrames;
  } else if (byteRate > 0) {
    // Estimated from the average byte rate, multiplying first to keep precision: 40000 bytes at
    // rate 22050 and 11025 bytes per second give 80000 frames.
    info.frames = static_cast<int64_t>(dataSize * rate / byteRate);
  } else {
    return fail(error, "WAV file in format " + std::to_string(format) + " has no length");
  }
  return info;
}

std::optional<AudioFileInfo> probeOgg(const std::string& b, std::string* error) {
  constexpr uint64_t kNoGranule = ~uint64_t{0};
  AudioFileInfo info;
  bool haveStream = false, haveGranule = false;
  uint32_t serial = 0;
  int64_t preSkip = 0;
  uint64_t lastGranule = 0;

  size_t at = 0;
  while (at + 27 <= b.size()) {
    if (!startsWith(b, at, "OggS")) {
      // Damaged bytes between pages: find the next capture pattern.
      size_t next = b.find("OggS", at + 1);
      if (next == std::string::npos) break;
      at = next;
      continue;
    }
    size_t segments = static_cast<unsigned char>(b[at + 26]);
    if (at + 27 + segments > b.size()) break;
    size_t bodySize = 0;
    // The body length is the sum of the segment table: entries 255, 255 and 10 make 520 bytes.
    for (size_t i = 0; i < segments; ++i) bodySize += static_cast<unsigned char>(b[at + 27 + i]);
    size_t body = at + 27 + segments;
    if (body + bodySize > b.size()) break;  // a last page cut short tells nothing
    uint64_t granule = u64(b, at + 6);
    uint32_t pageSerial = u32(b, at + 14);

    if (!haveStream) {
      // The first page holds the codec's identification header.
      if (bodySize >= 16 && b[body] == 1 && startsWith(b, body + 1, "vorbis")) {
        info.channels = static_cast<unsigned char>(b[body + 11]);
        info.sampleRate = static_cast<int>(u32(b, body + 12));
      } else if (bodySize >= 19 && startsWith(b, body, "OpusHead")) {
        info.channels = static_cast<unsigned char>(b[body + 9]);
        preSkip = u16(b, body + 10);
        info.sampleRate = 48000;  // Opus positions count 48 kHz samples whatever the input
      } else {
        return fail(error, "Ogg file holds neither Vorbis nor Opus audio");
      }
      if (info.sampleRate <= 0) return fail(error, "Ogg stream has a sample rate of 0");
      serial = pageSerial;
      // Later pages count only if they carry this serial, so other streams multiplexed into the
      // file do not affect the length.
      haveStream = true;
    } else if (pageSerial == serial && granule != kNoGranule) {
      // Positions are running totals, so the last one stands for the whole stream. The all-ones
      // value marks a page on which no packet ends and is passed over.
      lastGranule = granule;
      haveGranule = true;
    }
    at = body + bodySize;
  }
  if (!haveStream) return fail(error, "not an Ogg file");
  if (!haveGranule) return fail(error, "Ogg file has no audio pages");
  // Opus positions include the pre-skip, which is not played: 96312 less 312 is 96000 frames, 2
  // seconds. For Vorbis it stays 0.
  info.frames = std::max<int64_t>(0, static_cast<int64_t>(lastGranule) - preSkip);
  return info;
}

}  // namespace

std::optional<AudioFileInfo> probeAudioFile(const std::string& bytes, std::string* error) {
  if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) return probeWav(bytes, error);
  if (startsWith(bytes, 0, "OggS")) return probeOgg(bytes, error);
  return fail(error, "neither a WAV nor an Ogg file");
}

std::optional<AudioFileInfo> probeAudioPath(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open audio clip '" + path + "'";
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  std::optional<AudioFileInfo> info = probeAudioFile(bytes, &why);
  if (!info && error) *error = "cannot load audio clip '" + path + "': " + why;
  return info;
}

}  // namespace peekshot::engine
