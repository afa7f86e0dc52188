#pragma once

#include <memory>

#include "engine/services/services.h"

namespace peekshot::engine {

// Builds a service set: every slot holds the null form of its service until it is given
// a real one, so a set is complete from the start. The null forms live here, as long as
// the ServiceSet does: keep it alive longer than any engine built on it. Given services
// are borrowed.
class ServiceSet {
 public:
  ServiceSet();
  ~ServiceSet();
  ServiceSet(const ServiceSet&) = delete;
  ServiceSet& operator=(const ServiceSet&) = delete;

  ServiceSet& store(PreferenceStore& s);
  ServiceSet& audio(AudioBackend& s);
  ServiceSet& permissions(Permissions& s);
  ServiceSet& assets(AssetStore& s);
  ServiceSet& image(const ImageCodec& s);
  ServiceSet& text(const TextRasterizer& s);
  ServiceSet& app(AppControl& s);
  // Until workers are given, the set runs its jobs inline, delivering to this queue.
  ServiceSet& mainThread(MainThreadQueue& s);
  ServiceSet& workers(WorkerPool& s);
  ServiceSet& camera(CameraService& s);
  ServiceSet& http(HttpClient& s);
  ServiceSet& keyboard(ScreenKeyboard& s);
  ServiceSet& files(FileService& s);
  ServiceSet& gallery(Gallery& s);
  ServiceSet& share(ShareSheet& s);
  ServiceSet& ads(AdsClient& s);
  ServiceSet& clock(LocalClock& s);
  ServiceSet& script(ServiceScript& s);
  ServiceSet& translator(const Translator& s);

  const Services& services() const { return m_set; }
  operator const Services&() const { return m_set; }

 private:
  struct Nulls;
  std::unique_ptr<Nulls> m_nulls;
  Services m_set;
};

}  // namespace peekshot::engine
