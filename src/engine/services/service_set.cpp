/*
 * Assembles a complete set of services from null forms and lets the caller replace them one by
 * one. The constructor points every slot of m_set at an object inside Nulls, and each setter then
 * redirects one slot to a borrowed service. Setters can be chained, and the last call for a slot
 * wins. Replaced null forms stay alive until the ServiceSet goes, and mainThread() is the one
 * setter that also rebuilds a null form.
 */
#include "engine/services/service_set.h"

#include <optional>

#include "engine/audio/simulated_audio_backend.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/data/asset_store.h"
#include "engine/services/ads_client.h"
#include "engine/services/app_control.h"
#include "engine/services/camera_service.h"
#include "engine/services/file_service.h"
#include "engine/services/gallery.h"
#include "engine/services/http_client.h"
#include "engine/services/image_codec.h"
#include "engine/services/local_clock.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/screen_keyboard.h"
#include "engine/services/service_script.h"
#include "engine/services/share_sheet.h"
#include "engine/services/text_rasterizer.h"
#include "engine/services/translator.h"

namespace peekshot::engine {

// The null forms. Those that answer later (permissions, downloads) post to the queue of
// the set, whichever queue it holds by then; the null workers are an inline pool on that
// queue; the empty asset store decodes clips with the silent mixer.
struct ServiceSet::Nulls {
  // The set is not constructed yet when this runs, since m_nulls is declared before m_set. Binding
  // the reference is fine, but nothing here may read a service through it.
  explicit Nulls(const Services& set) : permissions(set), http(set) {}
  MemoryPreferenceStore store;
  SimulatedAudioBackend audio;
  MainThreadQueue mainThread;
  // Declared after mainThread, because members are built in declaration order and the pool takes
  // that queue. The optional lets mainThread() replace the pool in place.
  std::optional<WorkerPool> workers{std::in_place, mainThread, WorkerPool::kInline};
  GrantingPermissions permissions;
  NullImageCodec image;
  NullTextRasterizer text;
  // Tied to the null audio and image above, which must stay declared before it; giving the set
  // other ones does not redirect this store.
  AssetStore assets{"", &audio, &image};
  AppControl app;
  NullCameraService camera;
  NullHttpClient http;
  NullScreenKeyboard keyboard;
  NullFileService files;
  NullGallery gallery;
  NullShareSheet share;
  NullAdsClient ads;
  FixedLocalClock clock;
  ServiceScript script;
  IdentityTranslator translator;
};

ServiceSet::ServiceSet() : m_nulls(std::make_unique<Nulls>(m_set)) {
  Nulls& n = *m_nulls;
  m_set.m_store = &n.store;
  m_set.m_audio = &n.audio;
  m_set.m_permissions = &n.permissions;
  m_set.m_assets = &n.assets;
  m_set.m_image = &n.image;
  m_set.m_text = &n.text;
  m_set.m_app = &n.app;
  m_set.m_mainThread = &n.mainThread;
  // The address of the pool inside the optional, which stays the same when the pool is made anew.
  m_set.m_workers = &*n.workers;
  m_set.m_camera = &n.camera;
  m_set.m_http = &n.http;
  m_set.m_keyboard = &n.keyboard;
  m_set.m_files = &n.files;
  m_set.m_gallery = &n.gallery;
  m_set.m_share = &n.share;
  m_set.m_ads = &n.ads;
  m_set.m_clock = &n.clock;
  m_set.m_script = &n.script;
  m_set.m_translator = &n.translator;
}

// Defined here because deleting the unique_ptr's object needs the full definition of Nulls, which
// the header only declares.
ServiceSet::~ServiceSet() = default;

// clang-format off
ServiceSet& ServiceSet::store(PreferenceStore& s) { m_set.m_store = &s; return *this; }
ServiceSet& ServiceSet::audio(AudioBackend& s) { m_set.m_audio = &s; return *this; }
ServiceSet& ServiceSet::permissions(Permissions& s) { m_set.m_permissions = &s; return *this; }
ServiceSet& ServiceSet::assets(AssetStore& s) { m_set.m_assets = &s; return *this; }
ServiceSet& ServiceSet::image(const ImageCodec& s) { m_set.m_image = &s; return *this; }
ServiceSet& ServiceSet::text(const TextRasterizer& s) { m_set.m_text = &s; return *this; }
ServiceSet& ServiceSet::app(AppControl& s) { m_set.m_app = &s; return *this; }
ServiceSet& ServiceSet::workers(WorkerPool& s) { m_set.m_workers = &s; return *this; }
// clang-format on

ServiceSet& ServiceSet::mainThread(MainThreadQueue& s) {
  // The order of mainThread() and workers() does not matter: a pool given earlier fails the
  // comparison below and is left alone, and one given later simply takes the slot. When the null
  // pool is rebuilt, m_workers needs no update because the new pool occupies the same storage.
  m_set.m_mainThread = &s;
  // An inline pool holds no job: it is made anew on the set's queue.
  if (m_set.m_workers == &*m_nulls->workers) m_nulls->workers.emplace(s, WorkerPool::kInline);
  return *this;
}

// clang-format off
ServiceSet& ServiceSet::camera(CameraService& s) { m_set.m_camera = &s; return *this; }
// Requests already started on the previous client are not moved; only later calls through the set
// reach the new one.
ServiceSet& ServiceSet::http(HttpClient& s) { m_set.m_http = &s; return *this; }
ServiceSet& ServiceSet::keyboard(ScreenKeyboard& s) { m_set.m_keyboard = &s; return *this; }
ServiceSet& ServiceSet::files(FileService& s) { m_set.m_files = &s; return *this; }
ServiceSet& ServiceSet::gallery(Gallery& s) { m_set.m_gallery = &s; return *this; }
ServiceSet& ServiceSet::share(ShareSheet& s) { m_set.m_share = &s; return *this; }
ServiceSet& ServiceSet::ads(AdsClient& s) { m_set.m_ads = &s; return *this; }
ServiceSet& ServiceSet::clock(LocalClock& s) { m_set.m_clock = &s; return *this; }
ServiceSet& ServiceSet::script(ServiceScript& s) { m_set.m_script = &s; return *this; }
ServiceSet& ServiceSet::translator(const Translator& s) { m_set.m_translator = &s; return *this; }
// clang-format on

}  // namespace peekshot::engine
