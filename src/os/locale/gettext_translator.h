#pragma once

#include <string>

#include "engine/services/translator.h"

namespace peekshot::os {

// The player's language through gettext: the catalogues of the "peekshot" domain in
// `localeDir` (<lang>/LC_MESSAGES/peekshot.mo), chosen by the environment as every
// program does ($LANGUAGE, then $LC_ALL, $LC_MESSAGES, $LANG). Only the messages category
// of the locale is taken from the environment: numbers and the rest stay as they are.
class GettextTranslator : public engine::Translator {
 public:
  explicit GettextTranslator(const std::string& localeDir);
  std::string translate(std::string_view text) const override;
  // The language the catalogues were asked for (the messages locale), for the log.
  const std::string& locale() const { return m_locale; }

 private:
  std::string m_locale;
};

// Where the compiled catalogues are: $PEEKSHOT_LOCALEDIR, else the build tree's locale
// folder beside the binary, else the installed one (`installed`, relative to the binary's
// folder); the first that exists, or empty.
std::string findLocaleDir(const std::string& exeDir, const std::string& installed);

}  // namespace peekshot::os
