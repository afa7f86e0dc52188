#include "os/image/png_whole_decode.h"

#include <libdeflate.h>
#include <zlib.h>

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "os/image/box_reducer.h"
#include "os/image/png_unfilter.h"

namespace peekshot::os {

using namespace engine;

namespace {

uint32_t readBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// A decompressor is about 10 KB of tables.
constexpr size_t kDecompressorBytes = size_t{16} << 10;
// zlib's inflate state with its 32 KB window.
constexpr size_t kInflateStateBytes = size_t{48} << 10;

struct InflateEnd {
  void operator()(z_stream* z) const {
    inflateEnd(z);
    delete z;
  }
};
// Rows are read 4 bytes at a time: the buffers carry this much past their last row.
constexpr size_t kRowSlack = 8;

struct Layout {
  uint32_t width = 0, height = 0;
  int channels = 0;
  std::vector<std::span<const uint8_t>> pixelData;  // the IDAT chunks, in order
  size_t pixelDataBytes = 0;
};

bool isLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool crcMatches(const uint8_t* chunk, uint32_t length) {
  // The checksum covers the type and the data.
  return libdeflate_crc32(0, chunk + 4, size_t{length} + 4) == readBe32(chunk + 8 + length);
}

// Walks the chunks; null for anything this decoder leaves to the streaming one.
std::optional<Layout> readLayout(std::span<const uint8_t> b, const PngDecodeLimits& limits) {
  Layout layout;
  size_t pos = 8;  // past the signature, which the caller checked
  size_t cached = 0;
  int count = 0;
  bool header = false, idatDone = false, end = false;
  while (!end) {
    if (b.size() - pos < 12) return std::nullopt;
    const uint8_t* chunk = b.data() + pos;
    const uint32_t length = readBe32(chunk);
    if (length > 0x7fffffffu || length > b.size() - pos - 12) return std::nullopt;
    const uint8_t* type = chunk + 4;
    if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
      return std::nullopt;
    const uint8_t* data = chunk + 8;
    auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
    // Pixel data comes in as many chunks as the encoder likes; the rest are counted.
    if (!is("IDAT") && ++count > limits.maxCount) return std::nullopt;
    if (!header) {
      if (!is("IHDR") || length != 13 || !crcMatches(chunk, length)) return std::nullopt;
      const uint8_t depth = data[8], colour = data[9];
      if (depth != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) return std::nullopt;
      layout.width = readBe32(data);
      layout.height = readBe32(data + 4);
      layout.channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
      if (layout.channels == 0 || layout.width == 0 || layout.height == 0 ||
          layout.width > 0x7fffffffu || layout.height > 0x7fffffffu)
        return std::nullopt;
      header = true;
    } else if (is("IDAT")) {
      if (idatDone || !crcMatches(chunk, length)) return std::nullopt;
      layout.pixelData.emplace_back(data, length);
      layout.pixelDataBytes += length;
    } else {
      if (!layout.pixelData.empty()) idatDone = true;
      if (is("IEND")) {
        end = true;
      } else if (is("IHDR") || is("tRNS")) {
        return std::nullopt;
      } else if (is("PLTE")) {
        // A suggested palette of a truecolour picture; grey has none.
        if (layout.channels < 3 || !layout.pixelData.empty()) return std::nullopt;
      } else if (type[0] & 0x20) {
        // Ancillary metadata, not shown: only bounded, as the streaming decoder bounds it.
        cached += length;
        if (length > limits.maxChunkBytes || cached > limits.maxCacheBytes) return std::nullopt;
      } else {
        return std::nullopt;  // a critical chunk we do not know
      }
    }
    pos += size_t{length} + 12;
  }
  if (layout.pixelData.empty()) return std::nullopt;
  return layout;
}

template <int C>
void expandRow(const uint8_t* row, uint8_t* out, uint32_t w) {
  if constexpr (C == 3 && std::endian::native == std::endian::little) {
    // A pixel's three bytes are read as a word (the fourth is the next pixel's, the next
    // row's filter byte or the buffer's slack) and written with an opaque alpha.
    for (uint32_t x = 0; x < w; ++x, row += 3, out += 4) {
      uint32_t v;
      std::memcpy(&v, row, 4);
      v |= 0xff000000u;
      std::memcpy(out, &v, 4);
    }
    return;
  }
  for (uint32_t x = 0; x < w; ++x, row += C, out += 4) {
    out[0] = row[0];
    out[1] = C >= 3 ? row[1] : row[0];
    out[2] = C >= 3 ? row[2] : row[0];
    out[3] = C == 4 ? row[3] : C == 2 ? row[1] : 255;
  }
}

}  // namespace

std::optional<Bitmap> decodePngWhole(std::span<const uint8_t> bytes, const DecodeBudget& budget,
                                     const PngDecodeLimits& limits) {
  std::optional<Layout> layout = readLayout(bytes, limits);
  if (!layout) return std::nullopt;
  const uint32_t w = layout->width, h = layout->height;
  const int channels = layout->channels;
  if (w > static_cast<uint32_t>(budget.maxWidth) || h > static_cast<uint32_t>(budget.maxHeight))
    return std::nullopt;
  const size_t rowBytes = size_t{w} * channels;
  const size_t stride = rowBytes + 1;  // each row starts with its filter byte
  // Up to the limit the rows are inflated at once, past it a row at a time.
  const bool whole = h <= limits.wholeInflateMaxRawBytes / stride;
  const size_t raw = whole ? stride * h : 0;

  const int k = reductionFor(w, h, budget);
  const uint32_t outW = (w + k - 1) / k, outH = (h + k - 1) / k;
  const bool joined = whole && layout->pixelData.size() > 1;
  size_t need =
      size_t{outW} * outH * 4 + rowBytes + kRowSlack +
      (k > 1 ? BoxReducer::workBytes(w, outW, outH, false) : 0) +
      (whole ? raw + kRowSlack + (joined ? layout->pixelDataBytes : 0) + kDecompressorBytes
             : 2 * (stride + kRowSlack) + kInflateStateBytes);
  if (need > budget.maxBytes) return std::nullopt;

  // Not cleared first: the inflater writes every byte of the rows (clearing a picture's
  // worth would cost a tenth of its decode); only the slack after them is cleared.
  std::unique_ptr<uint8_t[]> rows;
  std::unique_ptr<z_stream, InflateEnd> stream;
  if (whole) {
    // One stream for the inflater: the chunks' data side by side when there are several.
    std::vector<uint8_t> joinedData;
    std::span<const uint8_t> data = layout->pixelData.front();
    if (joined) {
      joinedData.reserve(layout->pixelDataBytes);
      for (std::span<const uint8_t> part : layout->pixelData)
        joinedData.insert(joinedData.end(), part.begin(), part.end());
      data = joinedData;
    }
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) return std::nullopt;
    rows = std::make_unique_for_overwrite<uint8_t[]>(raw + kRowSlack);
    std::memset(rows.get() + raw, 0, kRowSlack);
    size_t inflated = 0;
    if (libdeflate_zlib_decompress(inflater.get(), data.data(), data.size(), rows.get(), raw,
                                   &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != raw)
      return std::nullopt;
  } else {
    rows = std::make_unique<uint8_t[]>(2 * (stride + kRowSlack));
    stream.reset(new z_stream{});
    if (inflateInit(stream.get()) != Z_OK) {
      stream.reset();
      return std::nullopt;
    }
    // The chunks' checksums are checked; the stream's own one is not (as streaming
    // decoders do): it adds a twentieth to the decode.
    inflateValidate(stream.get(), 0);
  }
  size_t nextChunk = 0;
  // Inflates `n` bytes into `to`; false when the stream is damaged or ends early.
  auto inflateInto = [&](uint8_t* to, size_t n) {
    z_stream& z = *stream;
    z.next_out = to;
    z.avail_out = static_cast<uInt>(n);
    while (z.avail_out > 0) {
      if (z.avail_in == 0) {
        if (nextChunk == layout->pixelData.size()) return false;
        std::span<const uint8_t> part = layout->pixelData[nextChunk++];
        z.next_in = const_cast<Bytef*>(part.data());
        z.avail_in = static_cast<uInt>(part.size());
        continue;
      }
      int rc = inflate(&z, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) return z.avail_out == 0;
      if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
    }
    return true;
  };

  Bitmap out{static_cast<int>(outW), static_cast<int>(outH),
             std::vector<uint8_t>(size_t{outW} * outH * 4)};
  std::optional<BoxReducer> reducer;
  if (k > 1) reducer.emplace(w, h, k, false, out);
  const std::vector<uint8_t> zeroRow(rowBytes + kRowSlack, 0);
  const uint8_t* prev = zeroRow.data();
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row;
    if (whole) {
      row = &rows[size_t{y} * stride + 1];
    } else {
      row = &rows[(y & 1) * (stride + kRowSlack) + 1];
      if (!inflateInto(row - 1, stride)) return std::nullopt;
    }
    if (!unfilterPngRow(row, prev, rowBytes, row[-1], channels)) return std::nullopt;
    prev = row;
    if (reducer && whole) {
      // The band's rows are all in the buffer: the band is reduced once it is unfiltered.
      if (y % k != static_cast<uint32_t>(k - 1) && y != h - 1) continue;
      const uint32_t by = y / k;
      const uint8_t* first = &rows[size_t{by} * k * stride + 1];
      switch (channels) {
        case 1:
          reducer->reduceBand<1>(first, stride, by);
          break;
        case 2:
          reducer->reduceBand<2>(first, stride, by);
          break;
        case 3:
          reducer->reduceBand<3>(first, stride, by);
          break;
        default:
          reducer->reduceBand<4>(first, stride, by);
          break;
      }
      continue;
    }
    if (reducer) {
      switch (channels) {
        case 1:
          reducer->addRow<1>(row, y, 0, 1);
          break;
        case 2:
          reducer->addRow<2>(row, y, 0, 1);
          break;
        case 3:
          reducer->addRow<3>(row, y, 0, 1);
          break;
        default:
          reducer->addRow<4>(row, y, 0, 1);
          break;
      }
      continue;
    }
    uint8_t* outRow = &out.rgba[size_t{y} * w * 4];
    switch (channels) {
      case 1:
        expandRow<1>(row, outRow, w);
        break;
      case 2:
        expandRow<2>(row, outRow, w);
        break;
      case 3:
        expandRow<3>(row, outRow, w);
        break;
      default:
        std::memcpy(outRow, row, rowBytes);
        break;
    }
  }
  if (stream) {
    // The stream must end with the last row: more data is a picture of another size.
    uint8_t extra = 0;
    for (;;) {
      z_stream& z = *stream;
      z.next_out = &extra;
      z.avail_out = 1;
      int rc = inflate(&z, Z_NO_FLUSH);
      if (rc == Z_STREAM_END && z.avail_out == 1) break;
      if (z.avail_out == 0 || (rc != Z_OK && rc != Z_BUF_ERROR)) return std::nullopt;
      if (z.avail_in == 0) {
        if (nextChunk == layout->pixelData.size()) return std::nullopt;
        std::span<const uint8_t> part = layout->pixelData[nextChunk++];
        z.next_in = const_cast<Bytef*>(part.data());
        z.avail_in = static_cast<uInt>(part.size());
      }
    }
  }
  return out;
}

}  // namespace peekshot::os
