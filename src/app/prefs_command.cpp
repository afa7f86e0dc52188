#include "app/prefs_command.h"

#include <charconv>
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

int runPrefsCommand(const PrefsOptions& options, std::ostream& out, std::ostream& err) {
  std::string path = preferenceStorePath(options.dataDir);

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
    err << "peekshot: could not save the preference store " << path << '\n';
    return kExitFailure;
  };
  if (options.action == PrefsAction::Set) {
    if (std::optional<int> n = parseStoredInteger(options.value))
      store->setInt(options.key, *n);
    else
      store->setString(options.key, options.value);
    return saveOrFail();
  }
  store->deleteAll();
  return saveOrFail();
}

}  // namespace peekshot::app
