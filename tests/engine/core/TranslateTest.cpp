// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Translate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using hh::Catalog;
using hh::Phrase;
using hh::Tr;
namespace translation = hh::translation;

// A .mo as msgfmt writes it: header, the two tables, then the texts.
std::string MakeMo(const std::vector<std::pair<std::string, std::string>>& sorted,
                   bool bigEndian = false) {
    // Appends four bytes by shifting, so the result does not depend on the byte order of the
    // machine running the test. The value 28 gives 1C 00 00 00, or 00 00 00 1C when bigEndian is
    // set.
    auto word = [&](std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? (3 - i) * 8 : i * 8;
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    };
    const uint32_t n = static_cast<uint32_t>(sorted.size());
    // The header is seven words, 28 bytes, and each table entry is two words, a length and an
    // offset. With four entries the tables start at 28 and 60 and the texts at 92.
    const uint32_t originals = 28, translations = originals + n * 8, texts = translations + n * 8;
    std::string head, tables, body;
    // Written in the same byte order as everything else, which is how a reader can tell the order
    // of the file.
    word(head, 0x950412de);
    word(head, 0);
    word(head, n);
    word(head, originals);
    word(head, translations);
    word(head, 0);
    word(head, 0);
    std::string o, t;
    // Offsets count from the start of the file. This one runs on through both loops, so the texts
    // must be appended to the body in the same order as the entries are written.
    uint32_t at = texts;
    for (const auto& [k, v] : sorted) {
        // The stored length leaves out the closing zero byte, but the offset steps over it: a text
        // of 3 bytes at 44 puts the next one at 48.
        word(o, static_cast<uint32_t>(k.size()));
        word(o, at);
        body += k + '\0';
        at += static_cast<uint32_t>(k.size()) + 1;
    }
    for (const auto& [k, v] : sorted) {
        word(t, static_cast<uint32_t>(v.size()));
        word(t, at);
        body += v + '\0';
        at += static_cast<uint32_t>(v.size()) + 1;
    }
    return head + o + t + body;
}

class Translations : public ::testing::Test {
protected:
    // The language in force is shared by the whole program. Resetting it here, which also happens
    // after a failed ASSERT, keeps one test's catalogue out of the next.
    void TearDown() override { translation::Use("en", nullptr); }
};

TEST_F(Translations, MoFilesOfEitherByteOrderGiveTheirTextsByContext) {
    // Only the words in the header and tables differ between the two orders, so the same
    // expectations serve both.
    for (bool big : {false, true}) {
        Catalog c;
        ASSERT_TRUE(c.LoadMo(MakeMo({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                     {"level end\x04Home", "Menü"},
                                     {"pause\x04Home", "Hauptmenü"},
                                     {"plural\x04one\0many", std::string("eins\0viele", 10)}},
                                    big)))
            << big;
        EXPECT_EQ(c.Size(), 3u); // the header is no text
        // Find gives null for a missing text, so this has to stop the test before the next line
        // dereferences it.
        ASSERT_NE(c.Find("level end", "Home"), nullptr);
        EXPECT_EQ(*c.Find("level end", "Home"), "Menü");
        EXPECT_EQ(*c.Find("pause", "Home"), "Hauptmenü");
        EXPECT_EQ(c.Find("", "Home"), nullptr); // another context is another text
    }
}

TEST_F(Translations, BrokenMoFilesAreRefusedWhole) {
    // One entry makes 50 bytes: the header, the tables at 28 and 36, and the texts from 44. The
    // edits below count on these positions.
    const std::string good = MakeMo({{"a\x04x", "y"}});
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string pastTheEnd = good;
    // Changes the low byte of the offset from 44 to 127, past the 50 bytes there are.
    pastTheEnd[28 + 4] = '\x7f'; // the first text's offset points outside the file
    std::string tableOutside = good;
    tableOutside[12] = '\xf0'; // the originals table starts past the end
    // The last case cuts the file to 47 bytes, so the translation's offset of 48 lies outside
    // while the header and both tables are still whole.
    const std::string cases[] = {"",         good.substr(0, 20), wrongMagic,
                                 pastTheEnd, tableOutside,       good.substr(0, good.size() - 3)};
    for (const std::string& bytes : cases) {
        Catalog c;
        // An entry from before the load shows that a refused file leaves the catalogue empty
        // instead of keeping the old texts.
        c.Add("keep", "me", "not");
        EXPECT_FALSE(c.LoadMo(bytes)) << bytes.size();
        EXPECT_EQ(c.Size(), 0u);
    }
}

TEST_F(Translations, PhrasesFollowTheCatalogueInForce) {
    // Built before any catalogue is in force, and its argument is a phrase too. Both must be
    // looked up when Str is called, not here, for the German check below to hold.
    const Phrase title = Tr("levels", "{0}: choose a level").Arg(Tr("mode", "Hill"));
    EXPECT_EQ(title.Str(), "Hill: choose a level");
    auto de = std::make_shared<Catalog>();
    de->Add("levels", "{0}: choose a level", "{0}: Level wählen");
    de->Add("mode", "Hill", "Hügel");
    const uint64_t before = translation::Generation();
    translation::Use("de", de);
    EXPECT_GT(translation::Generation(), before);
    EXPECT_EQ(title.Str(), "Hügel: Level wählen");
    EXPECT_EQ(title.English(), "Hill: choose a level");
    EXPECT_EQ(Tr("mode", "City").Str(), "City"); // untranslated: the English shows
    EXPECT_EQ(Phrase("12 500").Str(), "12 500");
    EXPECT_FALSE(Phrase("x").Translatable());
    // No catalogue has this text: being translatable depends on how the phrase was made, not on
    // whether a translation exists.
    EXPECT_TRUE(Tr("a", "x").Translatable());
}

TEST_F(Translations, PlacesAreFilledByNumberAndFaultyOnesShowAsWritten) {
    // There are two values, so {2} is out of range and stays as written, as does a number too
    // large for 32 bits. A doubled opening brace becomes a single literal one, while the closing
    // pair is left alone.
    const struct {
        const char* Pattern;
        const char* Want;
    } cases[] = {
        {"{0}: {1}", "A: B"},
        {"{1} before {0}", "B before A"},
        {"{{0}} and {0}", "{0}} and A"},
        {"{2} has no value", "{2} has no value"},
        {"{x} {0", "{x} {0"},
        {"{}", "{}"},
        {"{99999999999} long", "{99999999999} long"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hh::FillPlaces(c.Pattern, {"A", "B"}), c.Want) << c.Pattern;
}

TEST_F(Translations, PseudoLanguageIsAccentedLongerAndKeepsPlaces) {
    const struct {
        const char* English;
    } cases[] = {{"Settings"},
                 {"Reverse onto the trailer's hitch"},
                 {"{0}: choose a level"},
                 {"PLAY"},
                 {"+100 coins!"}};
    for (const auto& c : cases) {
        const std::string english = c.English;
        const std::string pseudo = translation::Pseudo(english);
        const size_t a = english.size();
        EXPECT_NE(pseudo, english);
        // Code points, not bytes: 40 % more, rounded up per word.
        size_t points = 0;
        // Skips UTF-8 continuation bytes, whose top two bits are 10, so an accented letter of two
        // bytes counts once.
        for (unsigned char ch : pseudo)
            points += (ch & 0xC0) != 0x80;
        // The factor 1.4 in whole numbers: the 4 letters of PLAY need at least 6 code points, as
        // 60 reaches 56 and 50 does not.
        EXPECT_GE(points * 10, a * 14) << pseudo;
        EXPECT_EQ(pseudo.find("{0}") != std::string::npos,
                  english.find("{0}") != std::string::npos);
    }
    // The pseudo language works without a catalogue, as its texts are made from the English.
    translation::Use(translation::kPseudo, nullptr);
    EXPECT_EQ(Tr("x", "Play").Str(), translation::Pseudo("Play"));
}

} // namespace
