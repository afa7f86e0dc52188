/*
 * Supplies a camera that opens for whatever name and size is asked, never plays, and shows one 16
 * x 16 texture.
 */
#include "engine/services/camera_service.h"

namespace peekshot::engine {

namespace {

class NullCameraTexture : public CameraTexture {
 public:
  // Must agree with width() and height() below, which state the size as constants.
  NullCameraTexture() : m_texture(std::make_shared<Texture>(16, 16)) {}
  void play() override {}
  void stop() override {}
  bool isPlaying() const override { return false; }
  int width() const override { return 16; }
  int height() const override { return 16; }
  TextureRef texture() const override { return m_texture; }

 private:
  TextureRef m_texture;
};

}  // namespace

std::unique_ptr<CameraTexture> NullCameraService::open(const std::string&, int, int) {
  return std::make_unique<NullCameraTexture>();
}

}  // namespace peekshot::engine
