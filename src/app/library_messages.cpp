#include "app/library_messages.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace peekshot::app {

namespace {

std::atomic<engine::LogSink*> g_sink{nullptr};

void writeLine(const char* library, const char* text) {
  if (engine::LogSink* sink = g_sink.load()) sink->write(std::string(library) + ": " + text);
}

void onSdlMessage(void*, int, SDL_LogPriority, const char* message) {
  writeLine("SDL", message ? message : "");
}

// The sound library's error handler, as its header declares it; the library is the one SDL
// opens itself, looked up at run time so that nothing links against it.
using AlsaHandler = void (*)(const char* file, int line, const char* function, int err,
                             const char* format, ...);
using AlsaSetHandler = int (*)(AlsaHandler);

void onAlsaMessage(const char*, int, const char* function, int, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  writeLine("ALSA", (std::string(function ? function : "") + ": " + text).c_str());
}

void* g_alsa = nullptr;

void setAlsaHandler(AlsaHandler handler) {
  if (!g_alsa) g_alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!g_alsa) return;
  if (auto set = reinterpret_cast<AlsaSetHandler>(dlsym(g_alsa, "snd_lib_error_set_handler")))
    set(handler);
}

}  // namespace

LibraryMessages::LibraryMessages(engine::LogSink& sink) {
  g_sink = &sink;
  SDL_LogSetOutputFunction(onSdlMessage, nullptr);
  setAlsaHandler(onAlsaMessage);
}

LibraryMessages::~LibraryMessages() {
  // SDL's handler stays (it drops lines from here on); ALSA gets its own back.
  g_sink = nullptr;
  setAlsaHandler(nullptr);
}

}  // namespace peekshot::app
