#include "os/locale/gettext_translator.h"

#include <langinfo.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace peekshot::os {

namespace {
constexpr const char* kDomain = "peekshot";
}  // namespace

GettextTranslator::GettextTranslator(const std::string& localeDir) {
  // LC_MESSAGES alone (a decimal comma in LC_NUMERIC would change every number the game
  // formats, and LC_CTYPE does not matter with the catalogues' output fixed to UTF-8), and
  // only for this thread while it translates: set for the process, it would also turn
  // strerror's texts in SDL's, ALSA's and our own log lines into the player's language.
  m_messages = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(0));
  if (!m_messages) m_messages = newlocale(LC_MESSAGES_MASK, "C", static_cast<locale_t>(0));
  const char* chosen =
      m_messages ? nl_langinfo_l(NL_LOCALE_NAME(LC_MESSAGES), m_messages) : nullptr;
  m_locale = chosen ? chosen : "C";
  if (!localeDir.empty()) bindtextdomain(kDomain, localeDir.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
}

GettextTranslator::~GettextTranslator() {
  if (m_messages) freelocale(m_messages);
}

namespace {
// The player's messages locale for this thread, for as long as a text is translated.
class ThreadLocale {
 public:
  explicit ThreadLocale(locale_t messages)
      : m_before(messages ? uselocale(messages) : static_cast<locale_t>(0)) {}
  ~ThreadLocale() {
    if (m_before) uselocale(m_before);
  }
  ThreadLocale(const ThreadLocale&) = delete;
  ThreadLocale& operator=(const ThreadLocale&) = delete;

 private:
  locale_t m_before;
};
}  // namespace

std::string GettextTranslator::translate(std::string_view text) const {
  // The empty text is gettext's key of the catalogue's header.
  if (text.empty()) return {};
  ThreadLocale messages(m_messages);
  std::string key(text);
  const char* whole = dgettext(kDomain, key.c_str());
  if (key != whole || key.find('\n') == std::string::npos) return whole;
  // A text put together from lines of their own (a message and a note under it) is
  // translated line by line.
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = key.find('\n', start);
    std::string line = key.substr(start, end == std::string::npos ? end : end - start);
    out += line.empty() ? line : std::string(dgettext(kDomain, line.c_str()));
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

std::string findLocaleDir(const std::string& exeDir, const std::string& installed) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* dir = std::getenv("PEEKSHOT_LOCALEDIR"); dir && *dir) return dir;
  for (const fs::path& dir : {fs::path(exeDir) / "locale", fs::path(exeDir) / installed})
    if (!exeDir.empty() && fs::is_directory(dir, ec)) return fs::weakly_canonical(dir, ec).string();
  return {};
}

}  // namespace peekshot::os
