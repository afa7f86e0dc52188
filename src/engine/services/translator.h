#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace peekshot::engine {

class Services;

// The texts a player reads in the player's language. The game's texts (the scene files'
// and those the code sets) are written in English and are the keys: a text the catalogue
// does not know is shown as it is. The log stays English.
class Translator {
 public:
  virtual ~Translator() = default;
  virtual std::string translate(std::string_view text) const = 0;
};

// The null form: every text as it is.
class IdentityTranslator : public Translator {
 public:
  std::string translate(std::string_view text) const override { return std::string(text); }
};

// Marks a text the code shows as it is: the Text it goes into draws it translated. For
// scripts/extract-texts, like tr(); the text must be a literal.
constexpr const char* N_(const char* text) {
  return text;
}

// The player's form of a text the code shows. scripts/extract-texts collects the literal
// first arguments of tr() into the catalogues, so the text must be a literal.
std::string tr(const Services& services, std::string_view text);
// The same for a text with parts filled in: each "{}" in the translated text takes the
// next value, in order (a translation may not reorder them).
std::string tr(const Services& services, std::string_view text,
               std::initializer_list<std::string_view> values);

}  // namespace peekshot::engine
