// SPDX-License-Identifier: GPL-3.0-or-later
// The player's language: every text the player reads is written in English in the code as
// hh::Tr("context", "English text") and looked up in the catalogue in force (a gettext .mo of the
// "hitchhaul" domain). The context tells translators where the text shows and keeps two uses of
// one English word apart ("Home" the button, "Home" a place).
//
// Tr returns a Phrase, not a string: a label keeps the Phrase and looks it up again when the
// catalogue changes, so switching the language shows at once on every open page.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// An English text with its context, and the values for its {0}, {1}... places (themselves
// Phrases or plain text such as numbers). Cheap to copy: the texts are string literals.
class Phrase {
public:
    Phrase() = default;
    // Plain text, shown as it is in every language (numbers, names, a key's name, "X").
    Phrase(std::string text) : literal_(std::move(text)) {}
    Phrase(const char* text) : literal_(text ? text : "") {}
    static Phrase Literal(std::string text) { return Phrase(std::move(text)); }

    // Fills the next {n} place.
    Phrase& Arg(Phrase value);
    Phrase& Arg(std::string value);
    Phrase& Arg(int value);

    // The text in the language in force.
    std::string Str() const;
    // The English text with its places filled: what logs and scripts use.
    std::string English() const;

    bool Empty() const { return !context_ && literal_.empty(); }
    // True for a text of Tr (looked up in the catalogue), false for plain text.
    bool Translatable() const { return context_ != nullptr; }
    const char* Context() const { return context_; }
    const char* Id() const { return id_; }

private:
    friend Phrase Tr(const char* context, const char* english);
    std::string Resolve(bool translate) const;

    const char* context_ = nullptr; // null: a literal
    const char* id_ = nullptr;
    std::string literal_;
    std::vector<Phrase> args_;
};

// The one translation call. Both arguments are string literals (xgettext reads them).
Phrase Tr(const char* context, const char* english);

// Replaces {0}, {1}... in `pattern` by `values`; "{{" is a lone "{". A place with no value, or a
// pattern that does not parse, stays as written, so a faulty translation shows, never crashes.
std::string FillPlaces(std::string_view pattern, const std::vector<std::string>& values);

// A message catalogue: context + English -> translation.
class Catalog {
public:
    // Reads a gettext .mo file's bytes (either byte order). False, and the catalogue left empty,
    // for bytes that are no .mo or point outside themselves.
    bool LoadMo(std::string_view bytes);
    // The translation, or nullptr when there is none (empty translations count as none).
    const std::string* Find(const char* context, std::string_view english) const;
    size_t Size() const { return entries_.size(); }
    void Add(std::string_view context, std::string_view english, std::string translation);

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

namespace translation {

// The pseudo-language's code: every text accented and 40 % longer, for testing layouts.
inline constexpr const char* kPseudo = "en@pseudo";

// Puts `catalog` in force under the language code `language` ("" or "en": English). Every label
// showing a Phrase looks it up again.
void Use(std::string language, std::shared_ptr<const Catalog> catalog);
// The code of the language in force ("en" for English).
const std::string& Language();
// Counts catalogue changes, so labels know when to look their text up again.
uint64_t Generation();
// The pseudo-language's form of an English text: letters accented, a tail of padding that makes
// it 40 % longer, and the {n} places left whole.
std::string Pseudo(std::string_view english);

} // namespace translation

} // namespace hh
