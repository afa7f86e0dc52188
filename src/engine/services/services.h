#pragma once

namespace peekshot::engine {

class AdsClient;
class AppControl;
class AssetStore;
class AudioBackend;
class CameraService;
class LocalClock;
class FileService;
class Gallery;
class HttpClient;
class ImageCodec;
class MainThreadQueue;
class Permissions;
class PreferenceStore;
class ScreenKeyboard;
class ServiceScript;
class ShareSheet;
class TextRasterizer;
class Translator;
class WorkerPool;

// The services an engine and its components run on: every operating-system service the
// game uses, each behind its interface. Every slot is always filled, so nothing ever
// tests a service for null: a set is made only by ServiceSet
// (engine/services/service_set.h), which puts the null form of a service (always safe
// to call, answering "nothing there") into every slot it is not given. The services are
// borrowed: whoever built the set keeps them alive longer than the engine.
class Services {
 public:
  PreferenceStore& store() const { return *m_store; }
  AudioBackend& audio() const { return *m_audio; }
  Permissions& permissions() const { return *m_permissions; }
  AssetStore& assets() const { return *m_assets; }
  // PNG encode and PNG/JPEG decode; safe on any thread.
  const ImageCodec& image() const { return *m_image; }
  // Text into textures, for the UI and the drawn overlays.
  const TextRasterizer& text() const { return *m_text; }
  AppControl& app() const { return *m_app; }
  // Where other threads hand work to the main thread; the engine drains it each frame.
  MainThreadQueue& mainThread() const { return *m_mainThread; }
  // The run's worker threads: every piece of work that must not cost a frame runs there.
  WorkerPool& workers() const { return *m_workers; }
  CameraService& camera() const { return *m_camera; }
  HttpClient& http() const { return *m_http; }
  ScreenKeyboard& keyboard() const { return *m_keyboard; }
  FileService& files() const { return *m_files; }
  Gallery& gallery() const { return *m_gallery; }
  ShareSheet& share() const { return *m_share; }
  AdsClient& ads() const { return *m_ads; }
  // The local date and time.
  LocalClock& clock() const { return *m_clock; }
  // The player's language for the texts the game shows (engine/services/translator.h).
  const Translator& translator() const { return *m_translator; }
  // How scripted input (and tests) reach the services: one interface for all of them.
  ServiceScript& script() const { return *m_script; }

 private:
  friend class ServiceSet;
  Services() = default;

  PreferenceStore* m_store = nullptr;
  AudioBackend* m_audio = nullptr;
  Permissions* m_permissions = nullptr;
  AssetStore* m_assets = nullptr;
  const ImageCodec* m_image = nullptr;
  const TextRasterizer* m_text = nullptr;
  AppControl* m_app = nullptr;
  MainThreadQueue* m_mainThread = nullptr;
  WorkerPool* m_workers = nullptr;
  CameraService* m_camera = nullptr;
  HttpClient* m_http = nullptr;
  ScreenKeyboard* m_keyboard = nullptr;
  FileService* m_files = nullptr;
  Gallery* m_gallery = nullptr;
  ShareSheet* m_share = nullptr;
  AdsClient* m_ads = nullptr;
  LocalClock* m_clock = nullptr;
  ServiceScript* m_script = nullptr;
  const Translator* m_translator = nullptr;
};

}  // namespace peekshot::engine
