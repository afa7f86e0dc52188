#include "app/prefs_command.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "os/store/sqlite_preference_store.h"

namespace peekshot::app {

using namespace engine;
using namespace os;

std::optional<int> parseStoredInteger(std::string_view text) {
  std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {

// All of `in`, at most kMaxValueFileBytes, without one final line break (what `base64 -w0`
// and editors leave). False when there is more.
bool readValue(std::istream& in, std::string& value) {
  value.clear();
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    value.append(buffer, static_cast<size_t>(in.gcount()));
    if (value.size() > kMaxValueFileBytes) return false;
  }
  if (!value.empty() && value.back() == '\n') value.pop_back();
  if (!value.empty() && value.back() == '\r') value.pop_back();
  return true;
}

}  // namespace

int runPrefsCommand(const PrefsOptions& options, std::ostream& out, std::ostream& err,
                    std::istream& in) {
  std::string path = preferenceStorePath(options.dataDir);

  // A value from a file is read whole before the store is touched.
  std::string value = options.value;
  if (options.action == PrefsAction::Set && !options.valueFile.empty()) {
    std::ifstream file;
    std::istream* source = &in;
    const bool stdinValue = options.valueFile == "-";
    if (!stdinValue) {
      file.open(options.valueFile, std::ios::binary);
      if (!file) {
        err << "peekshot: cannot read " << options.valueFile << "; nothing changed\n";
        return kExitFailure;
      }
      source = &file;
    }
    if (!readValue(*source, value)) {
      err << "peekshot: " << (stdinValue ? std::string("standard input") : options.valueFile)
          << " holds more than " << (kMaxValueFileBytes >> 20)
          << " MB, more than any value; nothing changed\n";
      return kExitFailure;
    }
    if (source->bad()) {
      err << "peekshot: cannot read " << options.valueFile << "; nothing changed\n";
      return kExitFailure;
    }
  }

  // Reading changes nothing: a file that does not read stays where it is, for the game's
  // next start to set aside (and say so) as it does with any damaged store.
  if (options.action == PrefsAction::Dump || options.action == PrefsAction::Get) {
    std::string problem;
    std::optional<std::vector<PreferenceStore::Entry>> entries =
        SqlitePreferenceStore::readSnapshot(path, problem);
    if (!entries) {
      err << "peekshot: cannot read the preference store " << path << " (" << problem
          << "); left it as it is\n";
      return kExitFailure;
    }
    if (options.action == PrefsAction::Dump) {
      nlohmann::json all = nlohmann::json::object();
      for (const PreferenceStore::Entry& e : *entries)
        std::visit([&](const auto& v) { all[e.key] = v; }, e.value);
      out << all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
      return kExitOk;
    }
    for (const PreferenceStore::Entry& e : *entries) {
      if (e.key != options.key) continue;
      std::visit([&](const auto& v) { out << v << '\n'; }, e.value);
      return kExitOk;
    }
    err << "peekshot: no key '" << options.key << "' in " << path << '\n';
    return kExitFailure;
  }

  Log log;  // the store's own complaints (a moved-aside file, a failed save) reach stderr
  std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::open(path, log);
  auto saveOrFail = [&]() {
    store->save();
    if (!store->hasStagedChanges()) return kExitOk;
    err << "peekshot: could not save the preference store " << path << " (" << store->saveFailure()
        << ")\n";
    return kExitFailure;
  };
  if (options.action == PrefsAction::Set) {
    if (std::optional<int> n = parseStoredInteger(value))
      store->setInt(options.key, *n);
    else
      store->setString(options.key, value);
    return saveOrFail();
  }
  store->deleteAll();
  return saveOrFail();
}

}  // namespace peekshot::app
