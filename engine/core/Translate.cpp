// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Translate.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace hh {

namespace {

// Turns an English text and its context into the text the player sees. Tr only notes the two
// pointers; the lookup waits until Phrase::Resolve, which copies the language and catalogue in
// force out of one mutex-guarded state, picks a pattern and fills its places with arguments
// resolved in the same mode. Catalog keys its entries the way a .mo file does, so LoadMo, Add and
// Find meet on the same string. translation::Use swaps language and catalogue first and raises the
// generation afterwards, which tells holders of a Phrase to resolve it again.
struct InForce {
    std::mutex Lock;
    std::string Language = "en";
    // Null means no catalogue; Resolve then falls back to the English text.
    std::shared_ptr<const hh::Catalog> Current;
};

InForce& State() {
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static InForce state;
    return state;
}

std::atomic<uint64_t> generation{1};

// gettext joins a context and its text with an EOT byte.
std::string Key(std::string_view context, std::string_view english) {
    // An empty context still puts the EOT in front: Key("", "Home") is "\x04Home", not "Home".
    std::string key;
    key.reserve(context.size() + 1 + english.size());
    key.append(context);
    key.push_back('\x04');
    key.append(english);
    return key;
}

// The accented form of an ASCII letter, or nullptr to keep it. All are in Latin-1 or Latin
// Extended-A, which the font atlas holds.
const char* Accented(char c) {
    switch (c) {
    case 'a':
        return "á";
    case 'c':
        return "ç";
    case 'e':
        return "é";
    case 'g':
        return "ĝ";
    case 'h':
        return "ĥ";
    case 'i':
        return "í";
    case 'j':
        return "ĵ";
    case 'k':
        return "ķ";
    case 'l':
        return "ĺ";
    case 'n':
        return "ñ";
    case 'o':
        return "ö";
    case 'r':
        return "ŕ";
    case 's':
        return "š";
    case 't':
        return "ţ";
    case 'u':
        return "ü";
    case 'w':
        return "ŵ";
    case 'y':
        return "ý";
    case 'z':
        return "ž";
    case 'A':
        return "Å";
    case 'C':
        return "Ç";
    case 'E':
        return "É";
    case 'G':
        return "Ĝ";
    case 'H':
        return "Ĥ";
    case 'I':
        return "Í";
    case 'L':
        return "Ĺ";
    case 'N':
        return "Ñ";
    case 'O':
        return "Ö";
    case 'R':
        return "Ŕ";
    case 'S':
        return "Š";
    case 'T':
        return "Ţ";
    case 'U':
        return "Ü";
    case 'Y':
        return "Ý";
    case 'Z':
        return "Ž";
    default:
        return nullptr;
    }
}

} // namespace

// The order of the calls decides the place: the first Arg fills {0}, the second {1}. Returning the
// phrase lets calls be chained.
Phrase& Phrase::Arg(Phrase value) {
    args_.push_back(std::move(value));
    return *this;
}

Phrase& Phrase::Arg(std::string value) {
    return Arg(Literal(std::move(value)));
}

Phrase& Phrase::Arg(int value) {
    return Arg(Literal(std::to_string(value)));
}

std::string Phrase::Str() const {
    return Resolve(true);
}

std::string Phrase::English() const {
    return Resolve(false);
}

std::string Phrase::Resolve(bool translate) const {
    std::string pattern;
    if (!context_) {
        pattern = literal_;
    } else if (!translate) {
        pattern = id_;
    } else {
        // The lock covers just these copies. The shared_ptr keeps the catalogue alive through the
        // Find below, even if Use replaces it meanwhile.
        std::shared_ptr<const Catalog> catalog;
        std::string language;
        {
            std::lock_guard lock(State().Lock);
            catalog = State().Current;
            language = State().Language;
        }
        // The pseudo-language is made from the English id, so it needs no catalogue.
        if (language == translation::kPseudo)
            pattern = translation::Pseudo(id_);
        else if (const std::string* t = catalog ? catalog->Find(context_, id_) : nullptr)
            pattern = *t;
        else
            pattern = id_;
    }
    // Without arguments the pattern skips FillPlaces, so "{{" and "{0}" come out as written.
    if (args_.empty())
        return pattern;
    std::vector<std::string> values;
    values.reserve(args_.size());
    // Arguments follow the same mode: a nested Tr phrase is translated in Str() and stays English
    // in English().
    for (const Phrase& a : args_)
        values.push_back(a.Resolve(translate));
    return FillPlaces(pattern, values);
}

// The pointers are kept, not the characters, so both texts must outlive the phrase, as literals
// do. A null context becomes "", because a null context_ marks plain text.
Phrase Tr(const char* context, const char* english) {
    Phrase p;
    p.context_ = context ? context : "";
    p.id_ = english ? english : "";
    return p;
}

// One pass from left to right, so "{1} of {0}" with {"9", "3"} gives "3 of 9". Inserted values are
// not scanned again: a value that contains "{0}" is shown as it is.
std::string FillPlaces(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        if (c == '{') {
            size_t j = i + 1;
            size_t index = 0;
            // Reads at most three digits, which bounds index to 999. "{1234}" stops at the 4,
            // finds no "}" there and stays as written, as does "{}".
            while (j < pattern.size() && j - i <= 3 && pattern[j] >= '0' && pattern[j] <= '9')
                index = index * 10 + static_cast<size_t>(pattern[j++] - '0');
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && index < values.size()) {
                out += values[index];
                i = j;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

bool Catalog::LoadMo(std::string_view bytes) {
    entries_.clear();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint64_t size = bytes.size();
    if (size < 28)
        return false;
    // Copied with memcpy because the offset may be unaligned. The caller checks that four bytes
    // exist at that position.
    auto word = [&](uint64_t at, bool swap) -> uint32_t {
        uint32_t v = 0;
        std::memcpy(&v, data + at, 4);
        if (swap)
            v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
        return v;
    };
    const uint32_t magic = word(0, false);
    bool swap = false;
    if (magic == 0xde120495u)
        swap = true;
    else if (magic != 0x950412deu)
        return false;
    if ((word(4, swap) >> 16) != 0) // major revision 0 is the only one
        return false;
    // Widened to 64 bits so that the sums and products in the range checks cannot wrap around.
    const uint64_t count = word(8, swap), originals = word(12, swap), translations = word(16, swap);
    if (originals + count * 8 > size || translations + count * 8 > size)
        return false;
    // Each table row is a length followed by an offset, eight bytes in all. The view points into
    // `bytes`, so it is copied before it goes into the map.
    auto text = [&](uint64_t table, uint64_t i, std::string_view& out) {
        const uint64_t length = word(table + i * 8, swap);
        const uint64_t offset = word(table + i * 8 + 4, swap);
        if (offset + length > size)
            return false;
        out = std::string_view(bytes.data() + offset, static_cast<size_t>(length));
        return true;
    };
    for (uint64_t i = 0; i < count; ++i) {
        std::string_view original, translated;
        // One bad row discards the rows already read, so a failed load leaves no half-filled
        // catalogue.
        if (!text(originals, i, original) || !text(translations, i, translated)) {
            entries_.clear();
            return false;
        }
        if (original.empty()) // the header
            continue;
        // Plural entries hold their forms after NULs: the first is the singular.
        original = original.substr(0, original.find('\0'));
        translated = translated.substr(0, translated.find('\0'));
        // The original already holds context, EOT and text, the form Key builds. emplace keeps the
        // first of two equal originals, whereas Add overwrites.
        if (!translated.empty())
            entries_.emplace(std::string(original), std::string(translated));
    }
    return true;
}

// The pointer leads into the map and holds until its entry goes, for instance when LoadMo clears
// the map.
const std::string* Catalog::Find(const char* context, std::string_view english) const {
    const auto it = entries_.find(Key(context ? context : "", english));
    return it == entries_.end() ? nullptr : &it->second;
}

void Catalog::Add(std::string_view context, std::string_view english, std::string translation) {
    if (!translation.empty())
        entries_[Key(context, english)] = std::move(translation);
}

namespace translation {

void Use(std::string language, std::shared_ptr<const Catalog> catalog) {
    if (language.empty())
        language = "en";
    {
        std::lock_guard lock(State().Lock);
        State().Language = std::move(language);
        State().Current = std::move(catalog);
    }
    // Raised after the swap, so whoever sees the new number and then resolves a phrase gets the
    // new catalogue.
    generation.fetch_add(1);
}

// Refers to the stored string itself, so it reads differently after Use; copy it to compare across
// a change.
const std::string& Language() {
    // Written only from the main thread, between frames.
    return State().Language;
}

uint64_t Generation() {
    return generation.load(std::memory_order_relaxed);
}

std::string Pseudo(std::string_view english) {
    std::string out;
    out.reserve(english.size() * 3);
    size_t wordLength = 0;
    auto pad = [&] {
        // 40 % more letters, rounded up, at the end of each word.
        for (size_t k = 0; k < (wordLength * 2 + 4) / 5; ++k)
            out += (k % 2 == 0) ? "ē" : "ŵ";
        wordLength = 0;
    };
    for (size_t i = 0; i < english.size(); ++i) {
        const char c = english[i];
        if (c == '{') { // keep a place whole
            const size_t end = english.find('}', i);
            if (end != std::string_view::npos) {
                out.append(english.substr(i, end - i + 1));
                i = end;
                continue;
            }
        }
        // Digits count towards the word length but have no accented form. Bytes of non-ASCII
        // characters are not letters here: they end the word and are copied unchanged.
        const bool letter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (letter) {
            const char* accented = Accented(c);
            if (accented)
                out += accented;
            else
                out.push_back(c);
            ++wordLength;
            continue;
        }
        if (wordLength)
            pad();
        out.push_back(c);
    }
    if (wordLength)
        pad();
    // Spaces and marks count too: top the last word up to 40 % more than the English.
    auto points = [](std::string_view t) {
        size_t n = 0;
        for (unsigned char ch : t)
            n += (ch & 0xC0) != 0x80;
        return n;
    };
    // Rounded up: "OK!!" has 4 points and wants (56 + 9) / 10 = 6. Word padding gave "ÖKē!!", 5
    // points, so one more "ē" follows.
    const size_t want = (points(english) * 14 + 9) / 10;
    for (size_t have = points(out); have < want; ++have)
        out += "ē";
    return out;
}

} // namespace translation

} // namespace hh
