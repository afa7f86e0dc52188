/*
 * Assembles a full set of platform services from inert defaults and lets a caller swap in real
 * ones one at a time. The constructor allocates a single Nulls block and points m_set at its
 * members; each setter then overwrites one pointer and returns the set, so calls can be chained.
 * Replacements are borrowed, not owned, so they must live as long as anything uses the set. A
 * default that has been replaced stays alive in the block until the set itself goes.
 */
#include "platform/services/service_set.h"

#include "platform/ads/ads_client.h"
#include "platform/audio/simulated_audio_backend.h"
#include "platform/camera/camera_service.h"
#include "platform/core/app_control.h"
#include "platform/core/main_thread_queue.h"
#include "platform/data/asset_store.h"
#include "platform/files/clock.h"
#include "platform/files/file_service.h"
#include "platform/files/gallery.h"
#include "platform/keyboard/screen_keyboard.h"
#include "platform/net/http_client.h"
#include "platform/services/permissions.h"
#include "platform/services/service_script.h"
#include "platform/share/share_sheet.h"
#include "platform/store/preference_store.h"

namespace peekshot::platform {

// The null forms. Those that answer later (permissions, downloads) post to the queue of
// the set, whichever queue it holds by then; the empty asset store decodes clips with the
// silent mixer.
struct ServiceSet::Nulls {
  // Both members receive the set before the constructor body has filled in its pointers, so
  // neither may ask it for a service while being built.
  explicit Nulls(const Services& set) : permissions(set), http(set) {}
  MemoryPreferenceStore store;
  // Must stay above assets, which takes its address: members are built in this order and destroyed
  // in reverse, so the mixer outlives the store that decodes with it.
  SimulatedAudioBackend audio;
  MainThreadQueue mainThread;
  GrantingPermissions permissions;
  AssetStore assets{"", &audio};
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
};

ServiceSet::ServiceSet() : m_nulls(std::make_unique<Nulls>(m_set)) {
  Nulls& n = *m_nulls;
  m_set.m_store = &n.store;
  m_set.m_audio = &n.audio;
  m_set.m_permissions = &n.permissions;
  m_set.m_assets = &n.assets;
  m_set.m_app = &n.app;
  m_set.m_mainThread = &n.mainThread;
  m_set.m_camera = &n.camera;
  m_set.m_http = &n.http;
  m_set.m_keyboard = &n.keyboard;
  m_set.m_files = &n.files;
  m_set.m_gallery = &n.gallery;
  m_set.m_share = &n.share;
  m_set.m_ads = &n.ads;
  m_set.m_clock = &n.clock;
  m_set.m_script = &n.script;
}

// Defined here because Nulls is complete only in this file, and unique_ptr needs the complete type
// to delete it.
ServiceSet::~ServiceSet() = default;

// clang-format off
ServiceSet& ServiceSet::store(PreferenceStore& s) { m_set.m_store = &s; return *this; }
// Redirects this one pointer only. The default asset store was built with the silent mixer's
// address, so replacing the audio backend does not change what that store decodes with; pass a
// matching store to assets() as well.
ServiceSet& ServiceSet::audio(AudioBackend& s) { m_set.m_audio = &s; return *this; }
ServiceSet& ServiceSet::permissions(Permissions& s) { m_set.m_permissions = &s; return *this; }
ServiceSet& ServiceSet::assets(AssetStore& s) { m_set.m_assets = &s; return *this; }
ServiceSet& ServiceSet::app(AppControl& s) { m_set.m_app = &s; return *this; }
// Moves nothing from the previous queue: what was already posted there still has to be run there.
ServiceSet& ServiceSet::mainThread(MainThreadQueue& s) { m_set.m_mainThread = &s; return *this; }
ServiceSet& ServiceSet::camera(CameraService& s) { m_set.m_camera = &s; return *this; }
ServiceSet& ServiceSet::http(HttpClient& s) { m_set.m_http = &s; return *this; }
ServiceSet& ServiceSet::keyboard(ScreenKeyboard& s) { m_set.m_keyboard = &s; return *this; }
ServiceSet& ServiceSet::files(FileService& s) { m_set.m_files = &s; return *this; }
ServiceSet& ServiceSet::gallery(Gallery& s) { m_set.m_gallery = &s; return *this; }
ServiceSet& ServiceSet::share(ShareSheet& s) { m_set.m_share = &s; return *this; }
ServiceSet& ServiceSet::ads(AdsClient& s) { m_set.m_ads = &s; return *this; }
ServiceSet& ServiceSet::clock(LocalClock& s) { m_set.m_clock = &s; return *this; }
ServiceSet& ServiceSet::script(ServiceScript& s) { m_set.m_script = &s; return *this; }
// clang-format on

}  // namespace peekshot::platform
