#include "os/image/png_jpeg_codec.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "os/image/box_reducer.h"
#include "os/image/png_whole_decode.h"

namespace peekshot::os {

using namespace engine;

namespace {

enum class ImageKind { Png, Jpeg };

struct Header {
  ImageKind kind;
  uint32_t width = 0;
  uint32_t height = 0;
  bool progressive = false;  // JPEG only: its decoder holds every coefficient of the picture
};

using Result = ImageCodec::Result;

Result fail(DecodeProblem problem, std::string reason) {
  return {std::nullopt, problem, std::move(reason)};
}

uint32_t readBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t readBe16(const uint8_t* p) {
  return (uint32_t{p[0]} << 8) | p[1];
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Ancillary chunks are metadata we never show; a colour profile is the largest that a
// camera writes.
constexpr size_t kMaxChunkBytes = size_t{1} << 20;
constexpr size_t kMaxChunkCache = size_t{4} << 20;
constexpr int kMaxChunkCount = 256;

std::optional<Header> readPngHeader(std::span<const uint8_t> b, std::string& why) {
  // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0 || readBe32(&b[8]) != 13) {
    why = "PNG without a valid IHDR header";
    return std::nullopt;
  }
  return Header{ImageKind::Png, readBe32(&b[16]), readBe32(&b[20])};
}

bool isJpegFrameMarker(uint8_t m) {
  // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

std::optional<Header> readJpegHeader(std::span<const uint8_t> b, std::string& why) {
  size_t i = 2;  // past SOI
  while (i < b.size()) {
    if (b[i] != 0xff) {
      why = "JPEG with a broken marker sequence";
      return std::nullopt;
    }
    while (i < b.size() && b[i] == 0xff) ++i;  // fill bytes
    if (i >= b.size()) break;
    uint8_t marker = b[i++];
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no payload
    if (marker == 0xd9 || marker == 0xda) break;  // EOI or scan data before any frame
    if (i + 2 > b.size()) break;
    uint32_t length = readBe16(&b[i]);
    if (length < 2 || i + length > b.size()) break;
    if (isJpegFrameMarker(marker)) {
      // Segment: length, precision, height, width.
      if (length < 7) break;
      bool progressive = (marker & 0x03) == 0x02;  // SOF2, SOF6, SOF10, SOF14
      return Header{ImageKind::Jpeg, readBe16(&b[i + 5]), readBe16(&b[i + 3]), progressive};
    }
    i += length;
  }
  why = "JPEG without a frame header";
  return std::nullopt;
}

std::string sizeText(uint64_t w, uint64_t h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

std::string mib(size_t bytes) {
  return std::to_string((bytes + (size_t{1} << 20) - 1) >> 20) + " MiB";
}

Result overBudget(uint32_t w, uint32_t h, size_t need, const DecodeBudget& budget) {
  return fail(DecodeProblem::TooLarge, "a " + sizeText(w, h) + " picture needs about " + mib(need) +
                                           " to decode, over the budget of " +
                                           mib(budget.maxBytes));
}

// ---- PNG -------------------------------------------------------------------------------

struct SpngDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngDeleter>;

std::string spngText(int rc) {
  return spng_strerror(rc);
}

// Adam7: where each pass's pixels start and how far apart they lie on a row.
constexpr int kPassStartX[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassStepX[7] = {8, 8, 4, 4, 2, 2, 1};

Result decodePng(std::span<const uint8_t> bytes, const DecodeBudget& budget) {
  // The common picture inflates in one go, twice as fast as a stream; the streaming
  // decoder takes every other file, the largest and the damaged ones among them.
  if (std::optional<Bitmap> whole =
          decodePngWhole(bytes, budget, {kMaxChunkBytes, kMaxChunkCache, kMaxChunkCount}))
    return {std::move(*whole), DecodeProblem::None, {}};
  // Every IDAT chunk's CRC is checked (a mismatch is an error), so the stream's own Adler-32
  // over the inflated rows adds nothing but a fifth of a large picture's decode time.
  SpngContext ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
  if (!ctx) return fail(DecodeProblem::TooLarge, "no memory for a PNG decoder");
  spng_ctx* c = ctx.get();
  spng_set_image_limits(c, static_cast<uint32_t>(std::max(budget.maxWidth, 1)),
                        static_cast<uint32_t>(std::max(budget.maxHeight, 1)));
  spng_set_chunk_limits(c, kMaxChunkBytes, kMaxChunkCache);
  spng_set_option(c, SPNG_CHUNK_COUNT_LIMIT, kMaxChunkCount);
  // A damaged checksum in metadata costs nothing we show; in the pixel data it is an error.
  spng_set_crc_action(c, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
  spng_set_png_buffer(c, bytes.data(), bytes.size());

  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(c, &ihdr)) {
    if (rc == SPNG_EWIDTH || rc == SPNG_EHEIGHT || rc == SPNG_EUSER_WIDTH ||
        rc == SPNG_EUSER_HEIGHT)
      return fail(DecodeProblem::TooLarge, "PNG header: " + spngText(rc));
    return fail(DecodeProblem::Damaged, "PNG header: " + spngText(rc));
  }
  const uint32_t w = ihdr.width, h = ihdr.height;
  const int k = reductionFor(w, h, budget);
  const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
  const uint32_t outW = (w + k - 1) / k, outH = (h + k - 1) / k;
  // Plain 8-bit grey and RGB are read as they are stored, a quarter and three quarters of
  // the bytes an RGBA conversion would touch; everything else the decoder converts to RGBA.
  spng_trns trns{};
  const bool hasTrns = spng_get_trns(c, &trns) == 0;
  const int channels = ihdr.bit_depth != 8 || hasTrns                 ? 4
                       : ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE ? 1
                       : ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR ? 3
                                                                      : 4;
  const int format = channels == 4 ? SPNG_FMT_RGBA8 : SPNG_FMT_PNG;
  const size_t rowBytes = size_t{w} * 4;
  // Ours: the bitmap, an RGBA row and the sums. The decoder's: two scanlines of the widest
  // format (16-bit RGBA) and its inflate window.
  size_t need = size_t{outW} * outH * 4 + rowBytes +
                (k > 1 ? BoxReducer::workBytes(w, outW, outH, interlaced) : 0) +
                2 * (size_t{w} * 8 + 1) + (size_t{64} << 10) + kMaxChunkCache;
  if (need > budget.maxBytes) return overBudget(w, h, need, budget);

  if (int rc = spng_decode_image(c, nullptr, 0, format, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE))
    return fail(DecodeProblem::Damaged, "PNG: " + spngText(rc));

  Bitmap out{static_cast<int>(outW), static_cast<int>(outH),
             std::vector<uint8_t>(size_t{outW} * outH * 4)};
  // Full size, the rows go straight into the bitmap; an interlaced pass fills only its
  // columns of the row, so each row needs its earlier passes' pixels kept in place.
  std::vector<uint8_t> row(rowBytes);
  std::optional<BoxReducer> reducer;
  if (k > 1) reducer.emplace(w, h, k, interlaced, out);

  int rc = 0;
  while (rc == 0) {
    spng_row_info info{};
    rc = spng_get_row_info(c, &info);
    if (rc) break;
    if (info.row_num >= h || info.pass < 0 || info.pass > 6) {
      rc = SPNG_EINTERNAL;
      break;
    }
    uint8_t* outRow = &out.rgba[size_t{info.row_num} * rowBytes];
    const bool direct = k == 1 && channels == 4;
    rc = spng_decode_row(c, direct ? outRow : row.data(), size_t{w} * channels);
    if (rc != 0 && rc != SPNG_EOI) break;
    if (direct) continue;
    uint32_t x0 = interlaced ? kPassStartX[info.pass] : 0;
    uint32_t step = interlaced ? kPassStepX[info.pass] : 1;
    if (reducer) {
      if (channels == 1) reducer->addRow<1>(row.data(), info.row_num, x0, step);
      if (channels == 3) reducer->addRow<3>(row.data(), info.row_num, x0, step);
      if (channels == 4) reducer->addRow<4>(row.data(), info.row_num, x0, step);
      continue;
    }
    for (uint32_t x = x0; x < w; x += step) {
      const uint8_t* p = &row[size_t{x} * channels];
      if (channels == 1) BoxReducer::expand<1>(p, &outRow[size_t{x} * 4]);
      if (channels == 3) BoxReducer::expand<3>(p, &outRow[size_t{x} * 4]);
    }
  }
  // The rest of the file, through IEND: the last pixel data's checksum is only read there.
  if (rc == SPNG_EOI) rc = spng_decode_chunks(c);
  if (rc != 0) return fail(DecodeProblem::Damaged, "PNG: " + spngText(rc));
  if (reducer) reducer->finish();
  return {std::move(out), DecodeProblem::None, {}};
}

// ---- JPEG ------------------------------------------------------------------------------

struct TurboDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboHandle = std::unique_ptr<void, TurboDeleter>;

// Coefficient planes per luma pixel, by chroma subsampling; a progressive decode keeps all
// of them, two bytes each.
double planesPerPixel(int subsampling) {
  switch (subsampling) {
    case TJSAMP_GRAY:
      return 1;
    case TJSAMP_420:
    case TJSAMP_411:
      return 1.5;
    case TJSAMP_422:
    case TJSAMP_440:
      return 2;
    default:
      return 3;  // 4:4:4 and anything unknown, the most a three-component picture takes
  }
}

Result decodeJpeg(std::span<const uint8_t> bytes, const Header& header,
                  const DecodeBudget& budget) {
  TurboHandle tj(tjInitDecompress());
  if (!tj) return fail(DecodeProblem::TooLarge, "no memory for a JPEG decoder");
  int w = 0, h = 0, subsampling = -1, colorspace = -1;
  if (tjDecompressHeader3(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h,
                          &subsampling, &colorspace) != 0)
    return fail(DecodeProblem::Damaged, std::string("JPEG header: ") + tjGetErrorStr2(tj.get()));
  if (w <= 0 || h <= 0) return fail(DecodeProblem::Damaged, "JPEG of zero size");
  if (w > budget.maxWidth || h > budget.maxHeight)
    return fail(DecodeProblem::TooLarge, "picture is " + sizeText(w, h) +
                                             ", larger than the limit of " +
                                             sizeText(budget.maxWidth, budget.maxHeight));

  // The smallest scale that still covers the fit on both sides.
  tjscalingfactor chosen{1, 1};
  if (budget.fitWidth > 0 && budget.fitHeight > 0) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int n = 0; factors && n < count; ++n) {
      const tjscalingfactor& f = factors[n];
      if (f.num > f.denom) continue;
      if (TJSCALED(w, f) < budget.fitWidth || TJSCALED(h, f) < budget.fitHeight) continue;
      if (f.num * chosen.denom < chosen.num * f.denom) chosen = f;
    }
  }
  const int outW = TJSCALED(w, chosen), outH = TJSCALED(h, chosen);
  // The bitmap; a progressive picture's coefficients; the decoder's rows of blocks (a band
  // of 16 full-width rows per component, and their colour-converted copy).
  size_t need = size_t(outW) * outH * 4 + size_t(w) * 16 * 3 * 2 + size_t(outW) * 16 * 4 +
                (size_t{256} << 10);
  if (header.progressive)
    need += static_cast<size_t>((w + 15.0) * (h + 15.0) * 2 * planesPerPixel(subsampling));
  if (need > budget.maxBytes)
    return overBudget(static_cast<uint32_t>(w), static_cast<uint32_t>(h), need, budget);

  Bitmap out{outW, outH, std::vector<uint8_t>(size_t(outW) * outH * 4)};
  // A hostile progressive file can carry thousands of scans that each cost a pass over the
  // picture; the scan limit keeps every decode short.
  int rc = tjDecompress2(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                         out.rgba.data(), outW, 0, outH, TJPF_RGBA,
                         TJFLAG_LIMITSCANS | TJFLAG_FASTUPSAMPLE);
  // A warning (a file cut short, a stray marker) still fills the whole bitmap, the missing
  // part in grey, as viewers show it.
  if (rc != 0 && tjGetErrorCode(tj.get()) != TJERR_WARNING)
    return fail(DecodeProblem::Damaged, std::string("JPEG: ") + tjGetErrorStr2(tj.get()));
  return {std::move(out), DecodeProblem::None, {}};
}

}  // namespace

ImageCodec::Result PngJpegCodec::decode(std::span<const uint8_t> bytes,
                                        const DecodeBudget& budget) const {
  std::string why;
  std::optional<Header> header;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
    header = readPngHeader(bytes, why);
  } else if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
    header = readJpegHeader(bytes, why);
  } else {
    return fail(DecodeProblem::NotAPicture,
                bytes.empty() ? "no image data" : "neither a PNG nor a JPEG image");
  }
  if (!header) return fail(DecodeProblem::Damaged, why);
  if (header->width == 0 || header->height == 0)
    return fail(DecodeProblem::Damaged, "image has zero size");
  if (header->width > static_cast<uint32_t>(budget.maxWidth) ||
      header->height > static_cast<uint32_t>(budget.maxHeight))
    return fail(DecodeProblem::TooLarge, "image is " + sizeText(header->width, header->height) +
                                             ", larger than the limit of " +
                                             sizeText(budget.maxWidth, budget.maxHeight));
  // Decode as the kind the signature named, so a mislabelled file cannot reach another
  // decoder.
  return header->kind == ImageKind::Png ? decodePng(bytes, budget)
                                        : decodeJpeg(bytes, *header, budget);
}

std::vector<uint8_t> PngJpegCodec::encodePng(const Bitmap& image) const {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    return {};
  SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return {};
  spng_ctx* c = ctx.get();
  spng_set_option(c, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(image.width);
  ihdr.height = static_cast<uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (spng_set_ihdr(c, &ihdr)) return {};
  if (spng_encode_image(c, image.rgba.data(), image.rgba.size(), SPNG_FMT_PNG,
                        SPNG_ENCODE_FINALIZE))
    return {};
  size_t length = 0;
  int rc = 0;
  void* png = spng_get_png_buffer(c, &length, &rc);
  if (!png || rc) {
    std::free(png);
    return {};
  }
  std::vector<uint8_t> out(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + length);
  std::free(png);
  return out;
}

}  // namespace peekshot::os
