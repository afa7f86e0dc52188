#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render/render_backend.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace peekshot::os {

// Copies of texture regions resampled once to the size they are drawn at, so that a frame
// draws them 1:1 — a plain copy for SDL's software renderer, where a scaled blit costs
// several times as much and, blended, goes through a scratch surface. A copy follows its
// texture's changes (only the changed part is resampled again) and goes once it has not
// been drawn for a while.
class ScaledCopies {
 public:
  explicit ScaledCopies(SDL_Renderer* renderer) : m_renderer(renderer) {}
  ~ScaledCopies();
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // The copy of `src` (top-down texture pixels) of `texture` at w x h pixels, brought up
  // to date; null when this draw is better left to SDL (the cache is full, SDL failed).
  SDL_Texture* copy(const engine::Texture& texture, engine::IntRect src, int w, int h);
  // After each present: copies unused for a second go.
  void endFrame();

 private:
  struct Key {
    uint64_t serial;
    int sx, sy, sw, sh, w, h;
    bool point;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
  };
  void resample(const engine::Texture& texture, const Key& key, engine::IntRect dst,
                SDL_Texture* out);

  SDL_Renderer* m_renderer;
  std::unordered_map<Key, Entry, KeyHash> m_entries;
  uint64_t m_frame = 0;
  size_t m_pixels = 0;  // in all copies
};

}  // namespace peekshot::os
