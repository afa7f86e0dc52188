/*
 * Runs the picture codec over good, damaged and oversized PNG and JPEG data and checks pixels,
 * error reasons, memory use and leaks. Inputs come from generated noise, a small built-in JPEG,
 * fixture files and the PNG test suite; helpers patch sizes, rebuild pixel-data chunks and mend
 * checksums, so that a test can break one thing and leave the rest valid. Decoding is called in
 * two ways: with an error string, giving an optional bitmap, or with a budget, giving a result
 * that holds an image or a problem and its reason. The PNG tests also compare the whole-file
 * decoder with the streaming one.
 */
#include "engine/services/image_codec.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "os/image/png_whole_decode.h"
#include "os/image/tiny_jpeg.h"
#include "support/test_codec.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Chooses how leaks are found. The address sanitizer puts its own allocator in place of glibc's,
// so the malloc counters mean nothing there and its leak checker is asked instead.
#define PEEKSHOT_LSAN 1
#endif

namespace peekshot::os {

using namespace engine;
namespace {

using Bytes = std::vector<uint8_t>;

// The same seed gives the same picture on every run. Alpha is noise too, so a round trip also
// covers pixels that are partly transparent.
Bitmap patternImage(int w, int h, uint32_t seed) {
  Bitmap img{w, h, Bytes(static_cast<size_t>(w) * h * 4)};
  for (uint8_t& b : img.rgba) {
    seed = seed * 1664525u + 1013904223u;  // noise, so the PNG hardly compresses
    // The top byte is used because the low bits of such a generator repeat after a short period.
    b = static_cast<uint8_t>(seed >> 24);
  }
  return img;
}

// Writes the highest byte first, as PNG stores its numbers: 9000 is 0x2328 and becomes 00 00 23
// 28. The four bytes from `at` on must already exist.
void putBe32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A valid 4 x 4 PNG whose header claims another size. The header chunk's checksum is not mended,
// so the tests that use this expect the complaint about the size to come first.
Bytes pngWithSize(uint32_t w, uint32_t h) {
  Bytes png = peekshot::test::codec().encodePng(patternImage(4, 4, 1));
  // The signature takes 8 bytes, the chunk's length and type 8 more, so the width is at 16 and the
  // height at 20.
  putBe32(png, 16, w);
  putBe32(png, 20, h);
  return png;
}

Bytes jpegWithSize(uint16_t w, uint16_t h) {
  Bytes jpeg(std::begin(kTinyJpeg), std::end(kTinyJpeg));
  // The bound keeps i + 8, the last byte written below, inside the data.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {  // baseline frame header
      // After the two marker bytes come a two-byte length and one byte of precision, so the height
      // starts at offset 5. In JPEG it stands before the width.
      jpeg[i + 5] = h >> 8, jpeg[i + 6] = h & 0xff;
      jpeg[i + 7] = w >> 8, jpeg[i + 8] = w & 0xff;
      return jpeg;
    }
  ADD_FAILURE() << "test JPEG has no SOF0 marker";
  return jpeg;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndWritesACompleteFile) {
  // 300 x 200 of noise is far larger than any fixed first buffer, so a truncating writer
  // would show up as a failed decode or lost pixels.
  for (Bitmap original : {patternImage(3, 2, 7), patternImage(300, 200, 9)}) {
    Bytes png = peekshot::test::codec().encodePng(original);
    // Guards the iterator arithmetic below. The last chunk has 12 bytes: length, type and
    // checksum, so its type is found 8 bytes from the end.
    ASSERT_GT(png.size(), 12u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");

    std::string error;
    std::optional<Bitmap> decoded = peekshot::test::codec().decode(png, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, original.width);
    EXPECT_EQ(decoded->height, original.height);
    EXPECT_TRUE(decoded->rgba == original.rgba);
  }
}

TEST(ImageCodec, DecodesJpegToOpaqueRgbaTopRowFirst) {
  std::string error;
  std::optional<Bitmap> img = peekshot::test::codec().decode(kTinyJpeg, &error);
  ASSERT_TRUE(img) << error;
  ASSERT_EQ(img->width, 16);
  ASSERT_EQ(img->height, 8);
  ASSERT_EQ(img->rgba.size(), 16u * 8 * 4);
  // Both samples lie well away from the edge between the colours, and the bounds are loose,
  // because JPEG is lossy and blurs colour near an edge.
  auto px = [&](int x, int y) { return &img->rgba[(y * 16 + x) * 4]; };
  const uint8_t* red = px(2, 2);
  const uint8_t* blue = px(13, 5);
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[2], 60);
  EXPECT_GT(blue[2], 200);
  EXPECT_LT(blue[0], 60);
  EXPECT_EQ(red[3], 255);
  EXPECT_EQ(blue[3], 255);
}

TEST(ImageCodec, RejectsBadInputWithAReason) {
  Bytes png = peekshot::test::codec().encodePng(patternImage(16, 16, 3));
  Bytes noise = patternImage(8, 8, 5).rgba;
  noise[0] = 0x12;  // not a signature byte of either format
  Bytes jpegNoFrame = {0xff, 0xd8, 0xff, 0xd9};
  Bytes jpegCut(std::begin(kTinyJpeg), std::begin(kTinyJpeg) + 100);  // before its frame header
  // The reason is a part of the message that must appear, not the whole of it. 8193 is just one
  // over the longest side accepted; a picture of 8192 x 8192 decodes in a later test. The cut at
  // 20 bytes falls inside the header chunk, which ends at byte 33.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "no image data"},
      {"noise", noise, "neither"},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "neither"},
      {"png cut inside its header", Bytes(png.begin(), png.begin() + 20), "IHDR"},
      {"png cut inside its data", Bytes(png.begin(), png.begin() + png.size() / 2), "PNG"},
      {"png too wide", pngWithSize(9000, 10), "9000 x 10"},
      {"png too tall", pngWithSize(10, 8193), "10 x 8193"},
      {"png of zero width", pngWithSize(0, 10), "zero size"},
      {"jpeg too tall", jpegWithSize(10, 9000), "10 x 9000"},
      {"jpeg of zero height", jpegWithSize(10, 0), "zero size"},
      {"jpeg without a frame", jpegNoFrame, "frame header"},
      {"jpeg cut before its frame", jpegCut, "frame header"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(peekshot::test::codec().decode(c.bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ImageCodec, DecodeFileNamesTheFileInItsErrors) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path();
  fs::path good = dir / "peekshot-codec-good.png";
  fs::path bad = dir / "peekshot-codec-bad.png";
  Bytes png = peekshot::test::codec().encodePng(patternImage(5, 3, 11));
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is decoded.
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), png.size());
  std::ofstream(bad, std::ios::binary) << "not an image";

  std::string error;
  std::optional<Bitmap> img = peekshot::test::codec().decodeFile(good.string(), &error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(img->width, 5);

  // One file with the wrong content and one that does not exist. Their paths differ, so a message
  // left over from the first cannot satisfy the second.
  for (const fs::path& p : {bad, dir / "peekshot-codec-missing.png"}) {
    EXPECT_FALSE(peekshot::test::codec().decodeFile(p.string(), &error));
    EXPECT_NE(error.find(p.string()), std::string::npos) << error;
  }
  fs::remove(good);
  fs::remove(bad);
}

TEST(ImageCodec, EncodeRefusesAnImageWhosePixelsDoNotMatchItsSize) {
  // 4 x 4 pixels need 64 bytes and 63 are given. The second picture has as many bytes as its size
  // asks for, none, but a zero side is refused as well. An empty result is how the encoder reports
  // failure.
  EXPECT_TRUE(peekshot::test::codec().encodePng(Bitmap{4, 4, Bytes(4 * 4 * 4 - 1)}).empty());
  EXPECT_TRUE(peekshot::test::codec().encodePng(Bitmap{0, 4, {}}).empty());
}

Bytes readFixture(const std::string& name) {
  std::ifstream in(std::string(PEEKSHOT_FIXTURES) + "/images/" + name, std::ios::binary);
  // A missing fixture is recorded as a failure here, but the test goes on with empty bytes.
  EXPECT_TRUE(in) << name;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ImageCodec, ChunksClaimingMoreThanTheFileHoldsEndTheDecode) {
  // Each of these once kept the decoder reading past the end of the bytes forever.
  for (const char* name : {"gama_past_end.png", "text_past_end.png"}) {
    // That the call returns at all is half of the test; the other half is that the file is called
    // damaged.
    ImageCodec::Result r =
        peekshot::test::codec().decode(readFixture(name), DecodeBudget::shownAt(512, 512));
    EXPECT_FALSE(r.image) << name;
    EXPECT_EQ(r.problem, DecodeProblem::Damaged) << name << ": " << r.reason;
  }
}

// Reads one figure in KiB from the Linux process status. The name is passed with its colon; stoul
// skips the blanks after it and stops at the unit. A field that is not found gives 0.
size_t procStatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with(field)) return std::stoul(line.substr(std::strlen(field)));
  return 0;
}

TEST(ImageCodec, AHugePictureShownSmallNeverExistsAtFullSize) {
  Bytes png = readFixture("huge_8192.png");  // 8192 x 8192 grey, 65 KB
  ASSERT_LT(png.size(), 70000u);
  // The high-water mark of this process, reset; it then measures the decode alone.
  std::ofstream("/proc/self/clear_refs") << "5";
  size_t before = procStatusKb("VmRSS:");
  ImageCodec::Result r = peekshot::test::codec().decode(png, DecodeBudget::shownAt(512, 512));
  size_t peak = procStatusKb("VmHWM:");
  ASSERT_TRUE(r.image) << r.reason;
  EXPECT_EQ(r.image->width, 512);
  EXPECT_EQ(r.image->height, 512);
  // At full size the RGBA picture alone is 256 MiB.
  ASSERT_GT(before, 0u);
  // Taking the smaller value off keeps the unsigned result from wrapping when the peak is under
  // the start. The bound is 64 MiB, a quarter of the full-size picture.
  EXPECT_LT(peak - std::min(peak, before), 64u * 1024) << "KiB";

  // A budget that full size would pass but the shown size does not is still enough.
  DecodeBudget tight = DecodeBudget::shownAt(512, 512);
  // 8 MiB holds the 512 x 512 result, which takes 1 MiB, but not the 256 MiB of the full picture.
  tight.maxBytes = 8 << 20;
  EXPECT_TRUE(peekshot::test::codec().decode(png, tight).image);
  // With no size to fit, the decode is at full size, so the same budget now refuses it.
  tight.fitWidth = tight.fitHeight = 0;
  ImageCodec::Result full = peekshot::test::codec().decode(png, tight);
  EXPECT_FALSE(full.image);
  EXPECT_EQ(full.problem, DecodeProblem::TooLarge) << full.reason;
}

TEST(ImageCodec, ReductionAveragesBlocksAndKeepsAtLeastTheShownSize) {
  // 10 x 7 of columns alternating 0 and 200, reduced by 3 to 4 x 3: whole blocks average
  // to a mix, the cut-off last column keeps its own value.
  Bitmap img{10, 7, Bytes(10 * 7 * 4)};
  // Red varies only by column and green only by row, so each direction can be checked alone.
  // Opaque alpha keeps transparency out of the averages.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      uint8_t* p = &img.rgba[(y * 10 + x) * 4];
      p[0] = x % 2 ? 200 : 0;
      p[1] = static_cast<uint8_t>(y * 30);
      p[3] = 255;
    }
  // 10 / 3 and 7 / 2 both allow a reduction by 3, which leaves no side under the fit. The cut-off
  // blocks count too, so 10 columns give 4 and 7 rows give 3.
  DecodeBudget fit = DecodeBudget::shownAt(3, 2);
  ImageCodec::Result r =
      peekshot::test::codec().decode(peekshot::test::codec().encodePng(img), fit);
  ASSERT_TRUE(r.image) << r.reason;
  ASSERT_EQ(r.image->width, 4);
  ASSERT_EQ(r.image->height, 3);
  auto px = [&](int x, int y) { return &r.image->rgba[(y * 4 + x) * 4]; };
  // 200 / 3 is 66.67 and rounds up to 67; the next block has 400 / 3, 133.33, and rounds down to
  // 133.
  EXPECT_EQ(px(0, 0)[0], 67);   // 0, 200, 0
  EXPECT_EQ(px(1, 0)[0], 133);  // 200, 0, 200
  // Divided by the one column that is there. Dividing by a full block of three would darken the
  // edge to 67.
  EXPECT_EQ(px(3, 0)[0], 200);  // column 9 alone
  EXPECT_EQ(px(0, 0)[1], 30);   // rows 0..2
  EXPECT_EQ(px(0, 2)[1], 180);  // row 6 alone
  EXPECT_EQ(px(2, 1)[3], 255);

  // Smaller than the fit: as it is.
  ImageCodec::Result small = peekshot::test::codec().decode(peekshot::test::codec().encodePng(img),
                                                            DecodeBudget::shownAt(512, 512));
  ASSERT_TRUE(small.image);
  EXPECT_TRUE(small.image->rgba == img.rgba);
}

TEST(ImageCodec, JpegDecodesStraightToAScaleNearTheShownSize) {
  std::string error;
  // Each case is the fit, then the expected size of the 16 x 8 picture. For 3 x 3, a scale of 2/8
  // gives 4 x 2, whose height is too small, so 3/8 gives 6 x 3. For 1 x 1 the result is 2 x 1, an
  // eighth of the picture.
  for (auto [fitW, fitH, w, h] :
       {std::tuple{16, 8, 16, 8}, {8, 4, 8, 4}, {2, 1, 2, 1}, {3, 3, 6, 3}, {1, 1, 2, 1}}) {
    ImageCodec::Result r =
        peekshot::test::codec().decode(kTinyJpeg, DecodeBudget::shownAt(fitW, fitH));
    ASSERT_TRUE(r.image) << r.reason;
    EXPECT_EQ(r.image->width, w) << fitW << "x" << fitH;
    EXPECT_EQ(r.image->height, h) << fitW << "x" << fitH;
    EXPECT_GT(r.image->rgba[0], 200) << "the left half stays red";
  }
}

// Lets the process go on after a leak is found, so it shows as a failed expectation. Without the
// sanitizer it is true whatever happened, and the caller's malloc count does the work.
bool leakCheckPasses() {
#ifdef PEEKSHOT_LSAN
  return __lsan_do_recoverable_leak_check() == 0;
#else
  return true;
#endif
}

TEST(ImageCodec, MalformedJpegsEndWithAReasonAndLeakNothing) {
  Bytes cut = readFixture("jpeg_cut_in_scan.jpg");
  Bytes huffman = readFixture("jpeg_bad_huffman.jpg");
  Bytes noComponents = readFixture("jpeg_no_components.jpg");
  // A file cut inside its scan still shows what arrived.
  EXPECT_TRUE(peekshot::test::codec().decode(cut, DecodeBudget::shownAt(16, 8)).image);
  for (const Bytes* bad : {&huffman, &noComponents}) {
    ImageCodec::Result r = peekshot::test::codec().decode(*bad, DecodeBudget::shownAt(16, 8));
    EXPECT_FALSE(r.image);
    EXPECT_EQ(r.problem, DecodeProblem::Damaged) << r.reason;
  }
  // Taken after each file has been decoded once, so memory that is allocated on first use and then
  // kept is already counted.
  size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 300; ++i)
    for (const Bytes* b : {&cut, &huffman, &noComponents})
      (void)peekshot::test::codec().decode(*b, DecodeBudget::shownAt(16, 8));
  size_t after = mallinfo2().uordblks;
#ifndef PEEKSHOT_LSAN
  // A leak of even a few bytes per decode shows over 900 of them.
  EXPECT_LT(after, before + 4096) << after - before << " bytes more in use";
#else
  (void)before, (void)after;
#endif
  EXPECT_TRUE(leakCheckPasses());
}

TEST(ImageCodec, DecodesFromManyThreadsAtOnce) {
  Bytes png = readFixture("gradient_interlaced_33x17.png");
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  // The threads only count successes; the expectation is made after the join. 6 threads x 50
  // rounds x 2 pictures give the 600.
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        if (peekshot::test::codec().decode(png, DecodeBudget::shownAt(8, 8)).image) ++good;
        if (peekshot::test::codec().decode(kTinyJpeg, DecodeBudget::shownAt(8, 4)).image) ++good;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 600);
}

// The PNG test suite as Debian ships it; install-deps installs the package. Files whose name
// starts with "x" are broken on purpose.
const char* const kPngSuite = "/usr/share/doc/libsixel-examples/examples/images/pngsuite";

TEST(ImageCodec, PngSuiteBrokenFilesFailAndValidFilesDecode) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::is_directory(kPngSuite)) << "run scripts/install-deps (libsixel-examples)";
  // Keyed by file name alone, so a name that appears in several folders is tested once, and the
  // first letter of the key tells broken from valid.
  std::map<std::string, fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kPngSuite))
    if (entry.path().extension() == ".png") files[entry.path().filename().string()] = entry.path();
  // An empty or partial folder would otherwise let the loop pass with little or nothing tested.
  ASSERT_GT(files.size(), 150u);
  int broken = 0;
  for (const auto& [name, path] : files) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator matter: without them this line declares a
    // function.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Once at full size and once reduced, since a broken file must fail, and a valid one decode,
    // either way.
    for (DecodeBudget budget : {DecodeBudget{}, DecodeBudget::shownAt(8, 8)}) {
      ImageCodec::Result r = peekshot::test::codec().decode(bytes, budget);
      if (name[0] == 'x') {
        EXPECT_FALSE(r.image) << name;
        EXPECT_NE(r.problem, DecodeProblem::None) << name;
      } else {
        ASSERT_TRUE(r.image) << name << ": " << r.reason;
        EXPECT_EQ(r.image->rgba.size(), size_t(r.image->width) * r.image->height * 4) << name;
      }
    }
    broken += name[0] == 'x';
  }
  EXPECT_GE(broken, 14);
}

TEST(ImageCodec, InterlacedPngSuiteFilesMatchTheirPlainTwins) {
  namespace fs = std::filesystem;
  auto load = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  int pairs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kPngSuite)) {
    std::string name = entry.path().filename().string();
    // Interlaced files begin with "basi" and their plain twins with "basn"; the rest of the name
    // is the same, as in basi0g01.png and basn0g01.png.
    if (name.size() < 4 || name.compare(0, 4, "basi") != 0) continue;
    fs::path twin;
    for (const auto& other : fs::recursive_directory_iterator(kPngSuite))
      if (other.path().filename().string() == "basn" + name.substr(4)) twin = other.path();
    // A file with no twin is passed over, which is why the pairs are counted and a minimum is
    // required at the end.
    if (twin.empty()) continue;
    for (DecodeBudget budget : {DecodeBudget{}, DecodeBudget::shownAt(5, 5)}) {
      ImageCodec::Result a = peekshot::test::codec().decode(load(entry.path()), budget);
      ImageCodec::Result b = peekshot::test::codec().decode(load(twin), budget);
      ASSERT_TRUE(a.image && b.image) << name;
      EXPECT_EQ(a.image->width, b.image->width) << name;
      EXPECT_TRUE(a.image->rgba == b.image->rgba) << name << " reduced to " << budget.fitWidth;
    }
    ++pairs;
  }
  EXPECT_GE(pairs, 10);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts from all ones and is inverted
// at the end. In a chunk it covers the type and the data, not the length.
uint32_t crc32Of(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return ~c;
}

// The file with its pixel data cut into IDAT chunks of `piece` bytes, checksums correct.
Bytes splitPixelData(const Bytes& png, size_t piece) {
  Bytes out(png.begin(), png.begin() + 8), data;
  size_t pos = 8, idatAt = 0;
  // Steps from chunk to chunk: 12 bytes of length, type and checksum, plus the data. The input
  // must be a well-formed PNG, because the stated lengths are followed as they are.
  while (pos + 12 <= png.size()) {
    uint32_t length = (uint32_t{png[pos]} << 24) | (uint32_t{png[pos + 1]} << 16) |
                      (uint32_t{png[pos + 2]} << 8) | png[pos + 3];
    bool idat = std::memcmp(&png[pos + 4], "IDAT", 4) == 0;
    if (idat) {
      // Remembers the place in the output, not in the input, so the new chunks go where the first
      // old one stood, after the header and before the end chunk.
      if (data.empty()) idatAt = out.size();
      data.insert(data.end(), png.begin() + pos + 8, png.begin() + pos + 8 + length);
    } else {
      out.insert(out.end(), png.begin() + pos, png.begin() + pos + 12 + length);
    }
    pos += 12 + length;
  }
  Bytes chunks;
  // The last chunk takes what is left: 20 bytes in pieces of 7 become 7, 7 and 6.
  for (size_t at = 0; at < data.size(); at += piece) {
    size_t n = std::min(piece, data.size() - at);
    Bytes c(8 + n + 4);
    putBe32(c, 0, static_cast<uint32_t>(n));
    std::memcpy(&c[4], "IDAT", 4);
    std::memcpy(&c[8], &data[at], n);
    // From the type on, so n + 4 bytes. The checksum is computed last, once type and data are in
    // place.
    putBe32(c, 8 + n, crc32Of(&c[4], n + 4));
    chunks.insert(chunks.end(), c.begin(), c.end());
  }
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(idatAt), chunks.begin(), chunks.end());
  return out;
}

// The file with a wrong Adler-32 at the end of its pixel data (the chunk's checksum
// mended): the streaming decoder does not read it, the whole-file one declines the file.
Bytes withWrongAdler(const Bytes& png) {
  Bytes out = splitPixelData(png, 1 << 30);  // one IDAT
  size_t idat = 8;
  // Skips whole chunks instead of searching for the letters, which could also occur inside a
  // chunk's data.
  while (idat + 12 <= out.size() && std::memcmp(&out[idat + 4], "IDAT", 4) != 0)
    idat += 12 + ((size_t{out[idat]} << 24) | (size_t{out[idat + 1]} << 16) |
                  (size_t{out[idat + 2]} << 8) | out[idat + 3]);
  uint32_t length = (uint32_t{out[idat]} << 24) | (uint32_t{out[idat + 1]} << 16) |
                    (uint32_t{out[idat + 2]} << 8) | out[idat + 3];
  // The Adler-32 is the last four bytes of the zlib stream, so this changes its lowest byte.
  // Flipping a bit makes it wrong whatever it was.
  out[idat + 8 + length - 1] ^= 1;
  putBe32(out, idat + 8 + length, crc32Of(&out[idat + 4], length + 4));
  return out;
}

// A picture that fits in memory is inflated whole, the others stream: both must give the
// same pixels, under every row filter and every kind of pixel, whole size and reduced by
// 2, 3, 4 and 6 (the last two with narrower blocks at the edges), however the data is
// chunked.
TEST(ImageCodec, TheWholeFileAndTheStreamingDecoderAgreeOnEveryRowFilter) {
  auto load = [](const std::string& name) {
    std::ifstream in(std::string(kPngSuite) + "/" + name + ".png", std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const PngDecodeLimits limits{1 << 20, 4 << 20, 256, kWholeInflateMaxRawBytes};
  std::vector<std::string> names = {"basic/basn4a08", "basic/basn6a08"};  // grey + alpha, RGBA
  for (const char* kind : {"n0g08", "n2c08"})
    for (const char* filter : {"f00", "f01", "f02", "f03", "f04"})
      names.push_back("filter/" + std::string(filter) + kind);
  for (const std::string& name : names) {
    Bytes file = load(name);
    // The loader does not check that the file opened; a missing one comes back empty and is caught
    // here.
    ASSERT_FALSE(file.empty()) << name;
    Bytes streamed = withWrongAdler(file);
    // These two lines prove what the comparison rests on: the whole-file decoder takes the
    // original and declines the altered file, so the codec has to stream the latter.
    EXPECT_TRUE(decodePngWhole(file, DecodeBudget{}, limits)) << name;
    EXPECT_FALSE(decodePngWhole(streamed, DecodeBudget{}, limits)) << name;
    for (DecodeBudget budget :
         {DecodeBudget{}, DecodeBudget::shownAt(16, 16), DecodeBudget::shownAt(10, 10),
          DecodeBudget::shownAt(8, 8), DecodeBudget::shownAt(5, 5)}) {
      ImageCodec::Result whole = peekshot::test::codec().decode(file, budget);
      ImageCodec::Result pieces = peekshot::test::codec().decode(splitPixelData(file, 7), budget);
      ImageCodec::Result stream = peekshot::test::codec().decode(streamed, budget);
      // A row at a time, as a picture over the one-call limit is inflated.
      PngDecodeLimits byRows = limits;
      // With a limit of 0 no picture is small enough for the single call, so even these small ones
      // go row by row.
      byRows.wholeInflateMaxRawBytes = 0;
      std::optional<Bitmap> rows = decodePngWhole(splitPixelData(file, 5), budget, byRows);
      ASSERT_TRUE(whole.image && pieces.image && stream.image && rows) << name;
      EXPECT_TRUE(whole.image->rgba == stream.image->rgba) << name << " at " << budget.fitWidth;
      EXPECT_TRUE(whole.image->rgba == pieces.image->rgba) << name << " at " << budget.fitWidth;
      EXPECT_TRUE(whole.image->rgba == rows->rgba) << name << " at " << budget.fitWidth;
    }
  }
}

// A damaged file reads as damaged whichever decoder looks at it first.
TEST(ImageCodec, DamagedPixelDataIsAnErrorEvenWithItsChecksumMended) {
  Bytes png = peekshot::test::codec().encodePng(patternImage(64, 48, 3));
  ASSERT_TRUE(peekshot::test::codec().decode(png, DecodeBudget{}).image);
  // Byte 2 is the first after the two-byte zlib header; the others lie deeper in the data. Noise
  // hardly compresses, so the 12288 bytes of pixels leave well over 400.
  for (size_t at : {size_t{2}, size_t{40}, size_t{400}}) {
    Bytes bad = splitPixelData(png, 1 << 20);
    // 8 bytes of signature and 25 of header chunk, 12 plus 13 of data. The next line checks that
    // the encoder puts nothing in between.
    size_t idat = 33;  // one IDAT right after the header chunk
    ASSERT_EQ(std::memcmp(&bad[idat + 4], "IDAT", 4), 0);
    uint32_t length = (uint32_t{bad[idat]} << 24) | (uint32_t{bad[idat + 1]} << 16) |
                      (uint32_t{bad[idat + 2]} << 8) | bad[idat + 3];
    ASSERT_LT(at, length);
    bad[idat + 8 + at] ^= 0x5a;
    Bytes mended = bad;
    putBe32(mended, idat + 8 + length, crc32Of(&mended[idat + 4], length + 4));
    // The first copy keeps the old checksum, which no longer matches; in the second it matches
    // again, so only the inflating itself can find the damage.
    for (const Bytes& file : {bad, mended}) {
      ImageCodec::Result r = peekshot::test::codec().decode(file, DecodeBudget{});
      if (r.image) {
        // A flipped byte inside a stored run can still inflate: then it is only a pixel.
        EXPECT_EQ(r.image->width, 64);
      } else {
        EXPECT_EQ(r.problem, DecodeProblem::Damaged) << at << ": " << r.reason;
      }
    }
    // With the stale checksum there is no choice of outcome: the file must be refused even where
    // the changed bytes would still inflate.
    EXPECT_FALSE(peekshot::test::codec().decode(bad, DecodeBudget{}).image)
        << "checksum not checked at " << at;
  }
}

}  // namespace
}  // namespace peekshot::os
