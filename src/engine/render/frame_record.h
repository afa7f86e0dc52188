#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/render_backend.h"

namespace peekshot::engine {

// The draws of one frame, kept as values, so that a frame can tell whether it draws
// exactly what the frame before drew: the same textures (by identity and version), the
// same places, tints and fills. A backend that keeps its picture then needs neither the
// drawing nor the present.
//
// A frame has two lists: the scene's, which endFrame draws into the target when it
// changed (while every texture it names is alive for certain), and the overlays drawn over
// the finished frame before present (an on-screen keyboard, an ad banner). Over a freshly
// drawn frame those go straight to the target; over a kept one they are held, and a read
// or the present draws them — with the frame again under them when they differ from the
// last frame's.
//
// A target that redraws its kept picture in parts gets only what changed: the places of the
// draws that came, went, moved or changed order, the changed part of a texture drawn in the
// same place, and the places of the overlays it shows.
class FrameRecord final : public RenderBackend {
 public:
  explicit FrameRecord(RenderBackend& target) : m_target(target) {}

  int width() const override { return m_target.width(); }
  int height() const override { return m_target.height(); }
  // Starts the frame's scene list.
  void beginFrame(Color clear) override;
  void draw(const QuadDraw& quad) override;
  void fillRect(Rect rect, Color color) override;
  bool readPixels(IntRect rect, std::vector<uint8_t>& rgba) override;
  // Presents the target, unless it shows this frame already.
  void present() override;
  // Everything the present would draw first is drawn and carried out now: the present that
  // follows only shows it.
  void flush() override;

  // Ends the scene list: draws it into the target unless the target keeps its picture
  // and that is this same list. Draws after this are overlays.
  void endFrame();
  // Whether the last present reached the target.
  bool presented() const { return m_presented; }

 private:
  struct Command {
    bool fill = false;
    QuadDraw quad;  // its texture is only dereferenced while the frame is drawn
    uint64_t textureSerial = 0, textureVersion = 0;
    int filter = 0;
    Rect rect;
    Color color;
    IntRect bounds;  // the output pixels it may touch
    IntRect covers;  // the output pixels it paints over whatever is below, for certain
    // The part of `bounds` that the scene's later draws do not paint over for certain (a
    // scene draw's; an overlay's is its bounds).
    IntRect visible;
    bool operator==(const Command& o) const;
    // The same draw in the same place; its texture may have changed since.
    bool sameDraw(const Command& o) const;
  };
  struct Frame {
    Color clear;
    int width = 0, height = 0;
    std::vector<Command> commands;
    bool operator==(const Frame& o) const;
  };
  enum class Phase { Scene, Overlay };

  static void add(std::vector<Command>& list, const QuadDraw& quad);
  // Finds the part of each large draw of the scene that its later draws leave showing.
  void findVisible();
  void send(const Command& c);
  // Makes the target show this frame, its scene and the overlays so far, for certain.
  void bringUpToDate();
  void drawScene();
  // Marks where this frame's scene differs from the one the target shows; false when the
  // whole frame is to be drawn (another size or clear colour, or most of it changed).
  bool findChanges(Damage& damage) const;
  // The change of a matched draw whose texture has a newer version than `was`.
  static void addTextureChange(Damage& damage, const Command& now, const Command& was);
  // Redraws the scene in the marked areas only, or in full when they are most of it.
  void drawChanges(const Damage& damage);

  RenderBackend& m_target;
  Phase m_phase = Phase::Overlay;
  Frame m_frame;                        // this frame's scene list
  Frame m_drawn;                        // the scene list the target shows
  bool m_drawnValid = false;            // false: the target shows no list we know
  std::vector<Command> m_overlay;       // this frame's overlays
  std::vector<Command> m_shownOverlay;  // the overlays the target shows over m_drawn
  bool m_fresh = false;                 // the target shows this frame's scene (and overlays)
  uint64_t m_texturesGoneAtEnd = 0;     // Texture::destroyedCount() when the scene list ended
  bool m_presented = true;
};

}  // namespace peekshot::engine
