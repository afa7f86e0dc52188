#include "os/video/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/turned_quad.h"
#include "os/video/scaled_copies.h"

namespace peekshot::os {

using namespace engine;

namespace {

uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
SDL_Color toSdl(Color c) {
  return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

// Owns the renderer (and the surface a software renderer draws into). Texture deleters
// hold it weakly: once it is gone SDL has freed every texture of the renderer already,
// so a texture that outlives its backend must not free its SDL copy again.
struct RendererHandle {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;
  ~RendererHandle() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

struct SdlTextureDeleter {
  std::weak_ptr<RendererHandle> owner;
  void operator()(void* texture) const {
    // Holding the handle keeps the renderer alive until the texture is gone.
    if (std::shared_ptr<RendererHandle> alive = owner.lock())
      SDL_DestroyTexture(static_cast<SDL_Texture*>(texture));
  }
};

class SdlBackend final : public WindowRenderBackend {
 public:
  SdlBackend(std::shared_ptr<RendererHandle> handle, bool window)
      : m_handle(std::move(handle)), m_renderer(m_handle->renderer), m_window(window) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_viewport = {0, 0, w, h};
    m_area = m_viewport;
    SDL_RenderSetViewport(m_renderer, &m_viewport);
    SDL_RendererInfo info;
    m_software =
        SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // A window shows the game at its own size: what is drawn scaled is kept scaled.
    if (m_window && m_software) m_scaled = std::make_unique<ScaledCopies>(m_renderer);
    // Turned pictures are resampled in the byte order the output keeps (X11: B, G, R, X),
    // so that SDL copies them without converting every pixel.
    SDL_Window* shown = m_window ? SDL_RenderGetWindow(m_renderer) : nullptr;
    Uint32 format = shown ? SDL_GetWindowPixelFormat(shown) : Uint32{SDL_PIXELFORMAT_RGBA32};
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)
      m_turnedOrder = PixelOrder::BGRA;
    if (m_software && (m_turnedOrder == PixelOrder::BGRA || format == SDL_PIXELFORMAT_RGBA32))
      m_straightFormat = format;
  }

  int width() const override { return m_viewport.w; }
  int height() const override { return m_viewport.h; }

  void setViewport(int x, int y, int w, int h) override {
    SDL_Rect viewport{x, y, std::max(0, w), std::max(0, h)};
    if (!SDL_RectEquals(&viewport, &m_viewport)) m_kept = false;
    m_viewport = viewport;
    if (!m_inArea) m_area = {0, 0, m_viewport.w, m_viewport.h};
    SDL_RenderSetViewport(m_renderer, &m_viewport);
  }

  void loseFrame() override { m_kept = false; }

  // The software renderer draws into the window's surface, which keeps the last frame; a
  // GPU renderer's back buffer is undefined after a present. Off-screen (headless) every
  // frame is drawn, so a run takes the same time whatever its frames show.
  bool keepsFrame() const override { return m_window && m_software && m_kept; }

  // The software renderer draws into the window's surface, and SDL can show parts of that.
  bool drawsAreas() const override { return m_window && m_software; }

  void beginArea(IntRect area, Color clear, bool covered) override {
    SDL_Rect r{area.x, area.y, area.w, area.h};
    SDL_Rect all{0, 0, m_viewport.w, m_viewport.h};
    if (!SDL_IntersectRect(&r, &all, &r)) r = {0, 0, 0, 0};
    m_inArea = true;
    m_area = r.w > 0 ? r : SDL_Rect{0, 0, 0, 0};
    if (r.w <= 0) return;  // nothing of it is drawn (an empty clip would clip nothing)
    m_shown.push_back(r);
    SDL_RenderSetClipRect(m_renderer, &m_area);
    if (covered) return;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_Color c = toSdl(clear);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(m_renderer, &r);
  }

  void endAreas() override {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_inArea = false;
    m_area = {0, 0, m_viewport.w, m_viewport.h};
  }

  void limitNextDraw(IntRect visible) override {
    SDL_Rect r{visible.x, visible.y, visible.w, visible.h};
    SDL_Rect all{0, 0, m_viewport.w, m_viewport.h};
    if (!SDL_IntersectRect(&r, &all, &r)) r = {0, 0, 0, 0};
    m_limit = r;
    m_limited = true;
  }

  // Outside the areas of a partly drawn frame a draw shows wherever it lands.
  void shown(float x0, float y0, float x1, float y1) {
    if (m_whole || m_inArea) return;
    SDL_Rect r{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    r.w = static_cast<int>(std::ceil(x1)) + 1 - r.x;
    r.h = static_cast<int>(std::ceil(y1)) + 1 - r.y;
    SDL_Rect all{0, 0, m_viewport.w, m_viewport.h};
    if (SDL_IntersectRect(&r, &all, &r)) m_shown.push_back(r);
  }

  void beginFrame(Color clear) override {
    m_whole = true;
    m_shown.clear();
    m_inArea = false;
    m_area = {0, 0, m_viewport.w, m_viewport.h};
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderSetViewport(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_Color c = toSdl(clear);
    if (m_window) {
      SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
      SDL_RenderClear(m_renderer);
      SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(m_renderer, &m_viewport);
    } else {
      SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
      SDL_RenderClear(m_renderer);
    }
    // SDL resets the viewport when the window changes size, so it is set again every frame.
    SDL_RenderSetViewport(m_renderer, &m_viewport);
  }

  void draw(const QuadDraw& quad) override {
    Limit limit(*this);
    if (!quad.texture || limit.empty()) return;
    if (!m_whole) {
      Vec2 br = quad.topRight + quad.bottomLeft - quad.topLeft;
      shown(std::min({quad.topLeft.x, quad.topRight.x, quad.bottomLeft.x, br.x}),
            std::min({quad.topLeft.y, quad.topRight.y, quad.bottomLeft.y, br.y}),
            std::max({quad.topLeft.x, quad.topRight.x, quad.bottomLeft.x, br.x}),
            std::max({quad.topLeft.y, quad.topRight.y, quad.bottomLeft.y, br.y}));
    }
    if (m_software && (quad.topLeft.y != quad.topRight.y || quad.topLeft.x != quad.bottomLeft.x)) {
      drawTurnedOnCpu(quad, limit.block);
      return;
    }
    if (m_scaled && drawScaledCopy(quad)) return;
    Texture& tex = *quad.texture;
    SDL_Texture* sdlTex = prepare(tex);
    if (!sdlTex) return;
    SDL_SetTextureScaleMode(
        sdlTex, tex.filter() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(sdlTex, quad.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);

    float u0 = static_cast<float>(quad.src.x) / tex.width();
    float v0 = static_cast<float>(quad.src.y) / tex.height();
    float u1 = static_cast<float>(quad.src.x + quad.src.w) / tex.width();
    float v1 = static_cast<float>(quad.src.y + quad.src.h) / tex.height();
    Vec2 bottomRight = quad.topRight + quad.bottomLeft - quad.topLeft;
    SDL_Color tint = toSdl(quad.tint);
    SDL_Vertex v[4] = {
        {{quad.topLeft.x, quad.topLeft.y}, tint, {u0, v0}},
        {{quad.topRight.x, quad.topRight.y}, tint, {u1, v0}},
        {{quad.bottomLeft.x, quad.bottomLeft.y}, tint, {u0, v1}},
        {{bottomRight.x, bottomRight.y}, tint, {u1, v1}},
    };
    // Split along the top-left to bottom-right diagonal: SDL's software renderer turns an
    // axis-aligned quad in this order into an exact copy, in others into a rasterised
    // triangle pair that can skip or repeat texels.
    static constexpr int kIndices[6] = {0, 1, 3, 0, 3, 2};
    if (SDL_RenderGeometry(m_renderer, sdlTex, v, 4, kIndices, 6) != 0)
      warnOnce(m_warnedDraw, "draw");
  }

  // An upright quad drawn at another size than its region: its copy at that size, 1:1.
  bool drawScaledCopy(const QuadDraw& quad) {
    if (quad.topLeft.y != quad.topRight.y || quad.topLeft.x != quad.bottomLeft.x) return false;
    int w = static_cast<int>(std::lround(quad.topRight.x - quad.topLeft.x));
    int h = static_cast<int>(std::lround(quad.bottomLeft.y - quad.topLeft.y));
    if (w <= 0 || h <= 0 || (w == quad.src.w && h == quad.src.h)) return false;
    SDL_Texture* copy = m_scaled->copy(*quad.texture, quad.src, w, h);
    if (!copy) return false;
    SDL_Color tint = toSdl(quad.tint);
    SDL_SetTextureBlendMode(copy, quad.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(copy, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(copy, tint.a);
    SDL_Rect to{static_cast<int>(std::lround(quad.topLeft.x)),
                static_cast<int>(std::lround(quad.topLeft.y)), w, h};
    if (SDL_RenderCopy(m_renderer, copy, nullptr, &to) != 0) warnOnce(m_warnedDraw, "draw");
    return true;
  }

  // The software renderer's triangle filler is slow for large turned quads and reads
  // outside the texture for big ones (SDL 2.26): they are resampled on the CPU
  // (turned_quad.h) into a scratch texture that is copied as a plain rectangle. A texture
  // whose producer has already turned its picture this way (a camera's, TurnedCopy) is
  // copied from that.
  //
  // The block is the quad's pixels within `within` (the part of the output the draw may
  // touch, whatever area is being redrawn), so that the picture keeps its turned copy
  // while the frame is redrawn in parts; only its part in the area is copied.
  void drawTurnedOnCpu(const QuadDraw& quad, SDL_Rect within) {
    IntRect r = turnedQuadBounds(quad, {within.x, within.y, within.w, within.h});
    if (r.empty()) return;
    const IntRect part = intersection(r, {m_area.x, m_area.y, m_area.w, m_area.h});
    if (part.empty()) return;
    const size_t skip = (static_cast<size_t>(part.y - r.y) * r.w + (part.x - r.x)) * 4;
    Texture& tex = *quad.texture;
    TurnedShape shape = turnedShapeOf(quad, r, m_turnedOrder);
    // A picture drawn in the same shape twice running (an overlay, a camera's frame before
    // its producer follows a turn) keeps its turned pixels for as long as it stays so.
    const bool again = tex.turnedShape() == shape;
    tex.noteTurnedShape(shape);
    const size_t row = static_cast<size_t>(r.w) * 4;
    const TurnedCopy* copy = tex.turnedCopyFor(shape);
    if (!copy && again) {
      m_turnedSpare.resize(row * r.h);
      bool inside = resampleTurnedQuad(shape, {tex.data(), tex.width(), tex.height()},
                                       m_turnedSpare.data(), static_cast<int>(row));
      tex.swapTurnedCopy(shape, m_turnedSpare, inside);
      // A picture with see-through parts (an overlay) is drawn only where it shows.
      if (tex.format() != TextureFormat::RGB24)
        tex.setTurnedCopyParts(
            visibleParts(tex.turnedCopyFor(shape)->pixels.data(), r.w, r.h,
                         m_straightFormat == SDL_PIXELFORMAT_UNKNOWN ? kPartBand : 1));
      copy = tex.turnedCopyFor(shape);
    }
    SDL_Color tint = toSdl(quad.tint);
    const bool opaquePicture = tint.a == 255 && tex.format() == TextureFormat::RGB24;
    const bool untinted = tint.r == 255 && tint.g == 255 && tint.b == 255;
    // A kept copy that covers its whole block opaquely goes straight onto the output.
    if (copy && copy->covered && opaquePicture && untinted &&
        copyStraight(copy->pixels.data() + skip, static_cast<int>(row), part))
      return;
    // One that covers part of it: its rows' inside spans go straight onto the output.
    if (copy && !copy->hasParts && opaquePicture && untinted && srcInside(quad) &&
        copyInsideStraight(*copy, part))
      return;
    // A see-through picture (an overlay) is blended straight onto the output where it
    // shows, from its kept copy or from a resample made for this draw.
    if (tex.format() != TextureFormat::RGB24 && straightTarget(part)) {
      const uint8_t* pixels = copy ? copy->pixels.data() : nullptr;
      if (!copy) {
        m_turnedOnce.resize(row * r.h);
        resampleTurnedQuad(shape, {tex.data(), tex.width(), tex.height()}, m_turnedOnce.data(),
                           static_cast<int>(row));
        pixels = m_turnedOnce.data();
      }
      const IntRect inArea{part.x - r.x, part.y - r.y, part.w, part.h};
      SDL_RenderFlush(m_renderer);
      if (copy && copy->hasParts) {
        // The parts are short runs on rows a page apart: read from one packed run of
        // pixels, and the output a few parts on fetched while these are blended.
        const std::vector<IntRect>& parts = copy->parts;
        const std::vector<uint8_t>& packed = packedParts(tex, *copy);
        size_t at = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
          const IntRect& whole = parts[k];
          if (k + kAhead < parts.size())
            prefetchOutput(r.x + parts[k + kAhead].x, r.y + parts[k + kAhead].y);
          if (IntRect p = intersection(whole, inArea); !p.empty())
            blendStraight(packed.data() + at +
                              (static_cast<size_t>(p.y - whole.y) * whole.w + (p.x - whole.x)) * 4,
                          static_cast<size_t>(whole.w) * 4, {r.x + p.x, r.y + p.y, p.w, p.h}, tint);
          at += static_cast<size_t>(whole.w) * whole.h * 4;
        }
      } else {
        blendStraight(pixels + row * inArea.y + static_cast<size_t>(inArea.x) * 4, row, part, tint);
      }
      return;
    }
    if (!m_scratch || m_scratchW < r.w || m_scratchH < r.h) {
      if (m_scratch) SDL_DestroyTexture(m_scratch);
      m_scratchW = std::max(m_scratchW, r.w);
      m_scratchH = std::max(m_scratchH, r.h);
      m_scratch = SDL_CreateTexture(
          m_renderer,
          m_turnedOrder == PixelOrder::BGRA ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
          SDL_TEXTUREACCESS_STREAMING, m_scratchW, m_scratchH);
      if (!m_scratch) {
        warnOnce(m_warnedCreate, "create texture");
        return;
      }
    }
    SDL_Rect block{0, 0, r.w, r.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_scratch, &block, &pixels, &pitch) != 0) {
      warnOnce(m_warnedUpload, "upload");
      return;
    }
    auto* out = static_cast<uint8_t*>(pixels);
    bool covered = false;
    // Parts of the block, top-left at the block's: what of it lies in the area.
    const IntRect inArea{part.x - r.x, part.y - r.y, part.w, part.h};
    if (copy && copy->hasParts) {
      m_parts.clear();
      for (const IntRect& whole : copy->parts)
        if (IntRect p = intersection(whole, inArea); !p.empty()) m_parts.push_back(p);
      for (const IntRect& p : m_parts)
        for (int y = p.y; y < p.y + p.h; ++y)
          std::memcpy(out + static_cast<size_t>(y) * pitch + static_cast<size_t>(p.x) * 4,
                      copy->pixels.data() + row * y + static_cast<size_t>(p.x) * 4,
                      static_cast<size_t>(p.w) * 4);
      SDL_UnlockTexture(m_scratch);
      SDL_SetTextureColorMod(m_scratch, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(m_scratch, tint.a);
      SDL_SetTextureBlendMode(m_scratch, SDL_BLENDMODE_BLEND);
      for (const IntRect& p : m_parts) {
        SDL_Rect from{p.x, p.y, p.w, p.h}, to{r.x + p.x, r.y + p.y, p.w, p.h};
        if (SDL_RenderCopy(m_renderer, m_scratch, &from, &to) != 0) warnOnce(m_warnedDraw, "draw");
      }
      return;
    }
    if (copy) {
      // Only the part in the area: the clip keeps the rest of the scratch off the output.
      for (int y = inArea.y; y < inArea.y + inArea.h; ++y)
        std::memcpy(out + static_cast<size_t>(y) * pitch + static_cast<size_t>(inArea.x) * 4,
                    copy->pixels.data() + row * y + static_cast<size_t>(inArea.x) * 4,
                    static_cast<size_t>(inArea.w) * 4);
      covered = copy->covered;
    } else {
      covered = resampleTurnedQuad(shape, {tex.data(), tex.width(), tex.height()}, out, pitch);
    }
    SDL_UnlockTexture(m_scratch);
    SDL_SetTextureColorMod(m_scratch, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(m_scratch, tint.a);
    // An opaque picture that fills its whole block is copied without blending; one that
    // fills only part of it (a turn that is not a quarter) is copied without blending
    // where it does, and blended only along its edges.
    if (opaquePicture && !covered && srcInside(quad)) {
      copyInsideSpans(shape);
      return;
    }
    SDL_SetTextureBlendMode(m_scratch,
                            opaquePicture && covered ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect to{r.x, r.y, r.w, r.h};
    if (SDL_RenderCopy(m_renderer, m_scratch, &block, &to) != 0) warnOnce(m_warnedDraw, "draw");
  }

  // Copies a block of pixels in the output's own format onto the output, once what was
  // drawn before it is there, as the software renderer copies an unblended texture; it
  // saves copying a large picture into a texture first. False when the output is not a
  // surface of that format.
  bool copyStraight(const uint8_t* pixels, int pitch, IntRect to) {
    if (m_straightFormat == SDL_PIXELFORMAT_UNKNOWN) return false;
    SDL_Window* shown = m_window ? SDL_RenderGetWindow(m_renderer) : nullptr;
    SDL_Surface* target = shown ? SDL_GetWindowSurface(shown) : m_handle->surface;
    if (!target || target->format->format != m_straightFormat) return false;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), to.w, to.h,
                                                           32, pitch, m_straightFormat);
    if (!from) return false;
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_RenderFlush(m_renderer);
    SDL_Rect clip = m_viewport;
    SDL_SetClipRect(target, &clip);
    SDL_Rect dst{m_viewport.x + to.x, m_viewport.y + to.y, to.w, to.h};
    const bool ok = SDL_BlitSurface(from, nullptr, target, &dst) == 0;
    SDL_SetClipRect(target, nullptr);
    SDL_FreeSurface(from);
    return ok;
  }

  // Copies the pixels of a kept turned copy of an opaque picture that lie inside its quad
  // straight onto the output, row by row, within `part` (viewport pixels): the same as
  // blending the block, whose pixels are opaque inside and wholly transparent outside,
  // without a texture between. False as copyStraight, or when the output is smaller than
  // the viewport (a resize the renderer has not seen yet).
  bool copyInsideStraight(const TurnedCopy& copy, IntRect part) {
    if (m_straightFormat == SDL_PIXELFORMAT_UNKNOWN) return false;
    SDL_Window* shown = m_window ? SDL_RenderGetWindow(m_renderer) : nullptr;
    SDL_Surface* target = shown ? SDL_GetWindowSurface(shown) : m_handle->surface;
    if (!target || target->format->format != m_straightFormat || !target->pixels) return false;
    if (m_viewport.x + part.x + part.w > target->w || m_viewport.y + part.y + part.h > target->h ||
        m_viewport.x + part.x < 0 || m_viewport.y + part.y < 0)
      return false;
    const IntRect r = copy.shape.block;
    turnedRowSpans(copy.shape, m_spanLo, m_spanHi);
    SDL_RenderFlush(m_renderer);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    auto* to = static_cast<uint8_t*>(target->pixels);
    const size_t row = static_cast<size_t>(r.w) * 4;
    for (int y = part.y; y < part.y + part.h; ++y) {
      const int by = y - r.y;
      const int lo = std::max(part.x, r.x + m_spanLo[by]);
      const int hi = std::min(part.x + part.w, r.x + m_spanHi[by]);
      if (hi <= lo) continue;
      std::memcpy(to + static_cast<size_t>(m_viewport.y + y) * target->pitch +
                      static_cast<size_t>(m_viewport.x + lo) * 4,
                  copy.pixels.data() + row * by + static_cast<size_t>(lo - r.x) * 4,
                  static_cast<size_t>(hi - lo) * 4);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
  }

  // The output surface when draws can go straight into it, in its own format, over `part`
  // (viewport pixels); null when not (another format, or a window smaller than the
  // viewport while a resize is on its way).
  SDL_Surface* straightTarget(IntRect part) {
    if (m_straightFormat == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
    SDL_Window* shown = m_window ? SDL_RenderGetWindow(m_renderer) : nullptr;
    SDL_Surface* target = shown ? SDL_GetWindowSurface(shown) : m_handle->surface;
    if (!target || target->format->format != m_straightFormat || !target->pixels ||
        SDL_MUSTLOCK(target))
      return nullptr;
    if (m_viewport.x + part.x < 0 || m_viewport.y + part.y < 0 ||
        m_viewport.x + part.x + part.w > target->w || m_viewport.y + part.y + part.h > target->h)
      return nullptr;
    return target;
  }

  // The pixels of a kept see-through copy's parts one after the other, in the order of its
  // parts, made once for each copy (one kept: the view has one overlay).
  const std::vector<uint8_t>& packedParts(const Texture& tex, const TurnedCopy& copy) {
    if (m_packedSerial == tex.serial() && m_packedVersion == copy.version &&
        m_packedShape == copy.shape)
      return m_packed;
    m_packed.clear();
    const size_t row = static_cast<size_t>(copy.shape.block.w) * 4;
    for (const IntRect& p : copy.parts)
      for (int y = p.y; y < p.y + p.h; ++y) {
        const uint8_t* from = copy.pixels.data() + row * y + static_cast<size_t>(p.x) * 4;
        m_packed.insert(m_packed.end(), from, from + static_cast<size_t>(p.w) * 4);
      }
    m_packedSerial = tex.serial(), m_packedVersion = copy.version, m_packedShape = copy.shape;
    return m_packed;
  }

  // Blends a block of turned pixels (`row` bytes a row, in the output's byte order) onto the
  // output surface at `to` (viewport pixels), tinted, as SDL blends a tinted texture: the
  // colour and alpha scaled by the tint, the colour then by the alpha, and what was there
  // by what the alpha leaves. Clear pixels are skipped. The caller has flushed the renderer.
  void blendStraight(const uint8_t* pixels, size_t row, IntRect to, SDL_Color tint) {
    SDL_Surface* target = straightTarget(to);
    if (!target) return;
    // The tint in the block's byte order.
    const bool bgra = m_turnedOrder == PixelOrder::BGRA;
    const unsigned t0 = bgra ? tint.b : tint.r, t1 = tint.g, t2 = bgra ? tint.r : tint.b,
                   ta = tint.a;
    auto* out = static_cast<uint8_t*>(target->pixels);
    for (int y = 0; y < to.h; ++y) {
      const uint8_t* src = pixels + row * y;
      uint8_t* dst = out + static_cast<size_t>(m_viewport.y + to.y + y) * target->pitch +
                     static_cast<size_t>(m_viewport.x + to.x) * 4;
      for (int x = 0; x < to.w; ++x, src += 4, dst += 4) {
        // Runs of clear pixels four at a time.
        while (x + 4 <= to.w && !(loadAlphas(src) & kAlphas)) x += 4, src += 16, dst += 16;
        if (x >= to.w) break;
        unsigned a = src[3] * ta / 255;
        if (a == 0) continue;
        unsigned c0 = src[0] * t0 / 255, c1 = src[1] * t1 / 255, c2 = src[2] * t2 / 255;
        if (a < 255) c0 = c0 * a / 255, c1 = c1 * a / 255, c2 = c2 * a / 255;
        const unsigned keep = 255 - a;
        dst[0] = static_cast<uint8_t>(c0 + keep * dst[0] / 255);
        dst[1] = static_cast<uint8_t>(c1 + keep * dst[1] / 255);
        dst[2] = static_cast<uint8_t>(c2 + keep * dst[2] / 255);
        dst[3] = static_cast<uint8_t>(a + keep * dst[3] / 255);
      }
    }
  }

  // Asks for the output's pixel at (x, y) (viewport pixels) kAhead parts before it is
  // blended.
  static constexpr size_t kAhead = 8;
  void prefetchOutput(int x, int y) {
    SDL_Window* shown = m_window ? SDL_RenderGetWindow(m_renderer) : nullptr;
    SDL_Surface* target = shown ? SDL_GetWindowSurface(shown) : m_handle->surface;
    if (!target || !target->pixels || m_viewport.y + y >= target->h ||
        m_viewport.x + x >= target->w)
      return;
    __builtin_prefetch(static_cast<uint8_t*>(target->pixels) +
                           static_cast<size_t>(m_viewport.y + y) * target->pitch +
                           static_cast<size_t>(m_viewport.x + x) * 4,
                       1);
  }

  // Four pixels' bytes or-ed into eight, so that the alpha bytes of all four are tested at
  // once.
  static constexpr uint64_t kAlphas = 0xff000000ff000000ull;
  static uint64_t loadAlphas(const uint8_t* p) {
    uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    return a | b;
  }

  static bool srcInside(const QuadDraw& q) {
    return q.src.x >= 0 && q.src.y >= 0 && q.src.w > 0 && q.src.h > 0 &&
           q.src.x + q.src.w <= q.texture->width() && q.src.y + q.src.h <= q.texture->height();
  }

  // The scratch's block of a turned opaque picture drawn in bands of rows: the part of a
  // band that is inside on every row copied as it is, the rest of the band blended (its
  // pixels outside the picture are transparent).
  void copyInsideSpans(const TurnedShape& shape) {
    constexpr int kBand = 16;
    const IntRect r = shape.block;
    turnedRowSpans(shape, m_spanLo, m_spanHi);
    m_edges.clear();
    SDL_SetTextureBlendMode(m_scratch, SDL_BLENDMODE_NONE);
    for (int y0 = 0; y0 < r.h; y0 += kBand) {
      const int y1 = std::min(r.h, y0 + kBand);
      int innerL = 0, innerR = r.w, outerL = r.w, outerR = 0;
      for (int y = y0; y < y1; ++y) {
        if (m_spanHi[y] <= m_spanLo[y]) {
          innerL = r.w, innerR = 0;
          continue;
        }
        innerL = std::max(innerL, m_spanLo[y]), innerR = std::min(innerR, m_spanHi[y]);
        outerL = std::min(outerL, m_spanLo[y]), outerR = std::max(outerR, m_spanHi[y]);
      }
      if (outerR <= outerL) continue;
      const int h = y1 - y0;
      if (innerR > innerL) {
        SDL_Rect from{innerL, y0, innerR - innerL, h};
        SDL_Rect to{r.x + innerL, r.y + y0, innerR - innerL, h};
        if (SDL_RenderCopy(m_renderer, m_scratch, &from, &to) != 0) warnOnce(m_warnedDraw, "draw");
        if (innerL > outerL) m_edges.push_back({outerL, y0, innerL - outerL, h});
        if (outerR > innerR) m_edges.push_back({innerR, y0, outerR - innerR, h});
      } else {
        m_edges.push_back({outerL, y0, outerR - outerL, h});
      }
    }
    SDL_SetTextureBlendMode(m_scratch, SDL_BLENDMODE_BLEND);
    for (const SDL_Rect& from : m_edges) {
      SDL_Rect to{r.x + from.x, r.y + from.y, from.w, from.h};
      if (SDL_RenderCopy(m_renderer, m_scratch, &from, &to) != 0) warnOnce(m_warnedDraw, "draw");
    }
  }

  void fillRect(Rect rect, Color color) override {
    Limit limit(*this);
    SDL_Color c = toSdl(color);
    if (c.a == 0 || limit.empty()) return;
    if (!m_whole) shown(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
    // An opaque fill is a plain store; blending it would only cost time.
    SDL_SetRenderDrawBlendMode(m_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(m_renderer, &r);
  }

  bool readPixels(IntRect rect, std::vector<uint8_t>& rgba) override {
    if (rect.empty() || rect.x < 0 || rect.y < 0 || rect.x + rect.w > m_viewport.w ||
        rect.y + rect.h > m_viewport.h)
      return false;
    rgba.resize(static_cast<size_t>(rect.w) * rect.h * 4);
    // SDL takes the rectangle in target pixels and silently skips what lies outside its
    // current viewport, so read with no viewport and offset by ours.
    SDL_RenderSetViewport(m_renderer, nullptr);
    SDL_Rect r{m_viewport.x + rect.x, m_viewport.y + rect.y, rect.w, rect.h};
    bool ok =
        SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, rgba.data(), rect.w * 4) == 0;
    SDL_RenderSetViewport(m_renderer, &m_viewport);
    return ok;
  }

  // SDL keeps the draws in a queue until the present; they are carried out here.
  void flush() override { SDL_RenderFlush(m_renderer); }

  void present() override {
    if (!m_window) {
      SDL_RenderFlush(m_renderer);
    } else if (m_whole || !m_software) {
      SDL_RenderPresent(m_renderer);
    } else {
      // A frame drawn in parts: only they go to the screen, in window pixels.
      SDL_RenderFlush(m_renderer);
      for (SDL_Rect& r : m_shown) {
        r.x += m_viewport.x;
        r.y += m_viewport.y;
      }
      if (!m_shown.empty() &&
          SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(m_renderer), m_shown.data(),
                                       static_cast<int>(m_shown.size())) != 0) {
        // The surface went with a resize the renderer has not seen yet: drawn again in full.
        SDL_RenderPresent(m_renderer);
        m_shown.clear();
        m_whole = false;
        m_kept = false;
        if (m_scaled) m_scaled->endFrame();
        return;
      }
    }
    m_shown.clear();
    m_whole = false;
    m_kept = true;
    if (m_scaled) m_scaled->endFrame();
  }

 private:
  // The limit of one draw (limitNextDraw), taken as the draw starts: `block` is where the
  // draw may touch the output, and the renderer's clip is the part of that in the area
  // being drawn until the draw ends.
  struct Limit {
    SdlBackend& to;
    SDL_Rect block, clip;
    bool clipped = false;
    explicit Limit(SdlBackend& backend) : to(backend) {
      block = to.m_limited ? to.m_limit : SDL_Rect{0, 0, to.m_viewport.w, to.m_viewport.h};
      if (!SDL_IntersectRect(&block, &to.m_area, &clip)) clip = {0, 0, 0, 0};
      if (to.m_limited && clip.w > 0 && !SDL_RectEquals(&clip, &to.m_area)) {
        SDL_RenderSetClipRect(to.m_renderer, &clip);
        clipped = true;
      }
      to.m_limited = false;
    }
    ~Limit() {
      if (clipped) SDL_RenderSetClipRect(to.m_renderer, to.m_inArea ? &to.m_area : nullptr);
    }
    bool empty() const { return clip.w <= 0 || clip.h <= 0; }
  };

  // The texture's SDL copy, made or brought up to date with the pending rectangle.
  SDL_Texture* prepare(Texture& tex) {
    if (tex.width() <= 0 || tex.height() <= 0) return nullptr;
    auto* deleter = std::get_deleter<SdlTextureDeleter>(tex.backendData);
    bool ours =
        deleter && !deleter->owner.owner_before(m_handle) && !m_handle.owner_before(deleter->owner);
    if (!ours || tex.backendSizeChanged) {
      tex.backendData.reset();
      SDL_Texture* created =
          SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                            tex.width(), tex.height());
      if (!created) {
        warnOnce(m_warnedCreate, "create texture");
        return nullptr;
      }
      SDL_SetTextureBlendMode(created, SDL_BLENDMODE_BLEND);
      tex.backendData = std::shared_ptr<void>(created, SdlTextureDeleter{m_handle});
      tex.backendSizeChanged = false;
      // A new copy starts empty, whatever the texture says is pending.
      upload(tex, created, {0, 0, tex.width(), tex.height()});
      return created;
    }
    auto* sdlTex = static_cast<SDL_Texture*>(tex.backendData.get());
    IntRect r = tex.uploadRect();
    int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    int x1 = std::min(tex.width(), r.x + r.w), y1 = std::min(tex.height(), r.y + r.h);
    if (x1 > x0 && y1 > y0) upload(tex, sdlTex, {x0, y0, x1 - x0, y1 - y0});
    tex.clearUpload();
    return sdlTex;
  }

  void upload(Texture& tex, SDL_Texture* sdlTex, IntRect r) {
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    const uint8_t* first = tex.data() + (static_cast<size_t>(r.y) * tex.width() + r.x) * 4;
    if (SDL_UpdateTexture(sdlTex, &rect, first, tex.width() * 4) != 0)
      warnOnce(m_warnedUpload, "upload");
    tex.uploadedPixels += static_cast<uint64_t>(r.w) * r.h;
    tex.backendVersion = tex.version();
    tex.clearUpload();
  }

  // One line per kind of failure: a broken draw repeats every frame.
  static void warnOnce(bool& warned, const char* what) {
    if (warned) return;
    warned = true;
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render backend cannot %s: %s", what, SDL_GetError());
  }

  std::shared_ptr<RendererHandle> m_handle;
  SDL_Renderer* m_renderer;
  bool m_window;
  SDL_Rect m_viewport{};
  bool m_warnedDraw = false;
  bool m_warnedCreate = false;
  bool m_warnedUpload = false;
  bool m_software = false;
  bool m_kept = false;    // the output shows the last frame presented
  bool m_whole = false;   // beginFrame drew the whole output since the present
  bool m_inArea = false;  // between beginArea and endAreas
  SDL_Rect m_area{};      // where draws land now (viewport pixels)
  SDL_Rect m_limit{};     // where the next draw may land, if m_limited
  bool m_limited = false;
  std::vector<SDL_Rect> m_shown;           // what a partly drawn frame presents
  SDL_Texture* m_scratch = nullptr;        // freed with the renderer
  std::unique_ptr<ScaledCopies> m_scaled;  // a software window's; gone before the renderer
  int m_scratchW = 0, m_scratchH = 0;
  PixelOrder m_turnedOrder = PixelOrder::RGBA;  // of the scratch texture
  // Rows of a see-through copy's parts when SDL copies them; blended straight onto the
  // output (blendStraight) they are the runs of each row, so that only what shows is read.
  static constexpr int kPartBand = 16;
  Uint32 m_straightFormat = SDL_PIXELFORMAT_UNKNOWN;  // the output's, if copies can go there
  std::vector<uint8_t> m_turnedSpare;                 // the buffer of the next turned copy kept
  std::vector<uint8_t> m_turnedOnce;                  // a turned block drawn without a copy
  std::vector<uint8_t> m_packed;                      // packedParts, of this copy:
  uint64_t m_packedSerial = 0, m_packedVersion = 0;
  TurnedShape m_packedShape;
  std::vector<int> m_spanLo, m_spanHi;  // a turned block's inside pixels, by row
  std::vector<SDL_Rect> m_edges;        // its bands' blended parts
  std::vector<IntRect> m_parts;         // a see-through copy's parts in the area
};

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::unique_ptr<RenderBackend> createSoftwareBackend(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) {
    setError(error, "software backend needs a positive size, got " + std::to_string(width) + " x " +
                        std::to_string(height));
    return nullptr;
  }
  auto handle = std::make_shared<RendererHandle>();
  handle->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (handle->surface) handle->renderer = SDL_CreateSoftwareRenderer(handle->surface);
  if (!handle->renderer) {
    setError(error, std::string("cannot create the software renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlBackend>(std::move(handle), false);
}

std::unique_ptr<WindowRenderBackend> createWindowBackend(void* sdlWindow, bool software,
                                                         std::string* error) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  if (!window) {
    setError(error, "window backend needs a window");
    return nullptr;
  }
  auto handle = std::make_shared<RendererHandle>();
  if (!software) handle->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!handle->renderer) handle->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!handle->renderer) {
    setError(error, std::string("cannot create a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlBackend>(std::move(handle), true);
}

bool preferSoftwareWindowRendering() {
#if defined(__linux__)
  if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && *driver) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* node : {"/dev/dri", "/dev/nvidiactl", "/dev/nvidia0"})
    if (fs::exists(node, ec)) return false;
  // Read when the software renderer asks for the window's surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
#else
  return false;
#endif
}

}  // namespace peekshot::os
