#pragma once

#include <locale.h>

#include <string>

#include "engine/services/translator.h"

namespace peekshot::os {

// The player's language through gettext: the catalogues of the "peekshot" domain in
// `localeDir` (<lang>/LC_MESSAGES/peekshot.mo), chosen by the environment as every
// program does ($LANGUAGE, then $LC_ALL, $LC_MESSAGES, $LANG). The player's messages
// locale is used only while a text is translated: the process keeps the "C" locale, so
// numbers stay as they are and the system's error texts in the log stay in English.
class GettextTranslator : public engine::Translator {
 public:
  explicit GettextTranslator(const std::string& localeDir);
  ~GettextTranslator() override;
  GettextTranslator(const GettextTranslator&) = delete;
  GettextTranslator& operator=(const GettextTranslator&) = delete;
  std::string translate(std::string_view text) const override;
  // The language the catalogues were asked for (the messages locale), for the log.
  const std::string& locale() const { return m_locale; }

 private:
  std::string m_locale;
  locale_t m_messages = nullptr;
};

// Where the compiled catalogues are: $PEEKSHOT_LOCALEDIR, else the build tree's locale
// folder beside the binary, else the installed one (`installed`, relative to the binary's
// folder); the first that exists, or empty.
std::string findLocaleDir(const std::string& exeDir, const std::string& installed);

}  // namespace peekshot::os
