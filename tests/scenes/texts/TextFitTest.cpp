// SPDX-License-Identifier: GPL-3.0-or-later
// Every label of every scene, in every shipped language, the pseudo-language (40 % longer,
// accented) and at the largest text size: the text fits its box (no line wider, no word broken,
// the lines no taller), shrinking no further than its floor. And every label the player can read
// as words comes from the translation call. A failure prints the table of what does not fit.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Translate.h"
#include "engine/platform/Locale.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/GamePlayScene.h"
#include "state/LevelMode.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace hh;

namespace {

constexpr Vec2 kCanvas{1920.0f, 1080.0f};

// The box a label is laid out in, from its anchors up to the canvas, as the layout does it.
Vec2 BoxOf(GameObject& o) {
    auto* rect = o.GetComponent<RectTransform>();
    if (!rect)
        return kCanvas;
    Transform* parent = o.GetTransform().Parent();
    const Vec2 outer = parent ? BoxOf(parent->Owner()) : kCanvas;
    return (rect->AnchorMax - rect->AnchorMin) * outer + rect->SizeDelta;
}

std::string PathOf(GameObject& o) {
    std::string path = o.Name;
    for (Transform* t = o.GetTransform().Parent(); t; t = t->Parent())
        path = t->Owner().Name + "/" + path;
    return path;
}

void EachText(GameObject& o, const std::function<void(GameObject&, Text&)>& visit) {
    if (auto* t = o.GetComponent<Text>())
        visit(o, *t);
    for (Transform* c : o.GetTransform().Children())
        EachText(c->Owner(), visit);
}

// Words, not a number, a key's name or a sign: two letters in a row.
bool ReadsAsWords(const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(s[i])) &&
            std::isalpha(static_cast<unsigned char>(s[i + 1])))
            return true;
    }
    return false;
}

struct SceneCase {
    const char* Name;
    std::function<void(test::GameHarness&)> Open;
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.Name;
}

class TextFit : public ::testing::TestWithParam<SceneCase> {
protected:
    void TearDown() override {
        locale::Apply("en");
        Text::SetTextScale(1.0f);
    }
};

TEST_P(TextFit, EveryLabelFitsItsBoxInEveryLanguageAndTextSize) {
    test::GameHarness game;
    GetParam().Open(game);
    std::vector<std::string> languages = {"en", translation::kPseudo};
    for (const std::string& code : locale::Installed())
        languages.push_back(code);
    ASSERT_GE(languages.size(), 10u) << "the catalogues are built into <build>/share/locale";
    std::ostringstream table;
    int labels = 0, misfits = 0;
    for (float scale : {1.0f, 2.0f}) {
        Text::SetTextScale(scale);
        for (const std::string& code : languages) {
            ASSERT_EQ(locale::Apply(code), code);
            for (GameObject* root : game.GetEngine().RootObjects()) {
                EachText(*root, [&](GameObject& o, Text& t) {
                    if (t.GetText().empty())
                        return;
                    ++labels;
                    const Vec2 box = BoxOf(o);
                    const Text::Fitting f = t.FitIn(box);
                    if (f.Fits)
                        return;
                    ++misfits;
                    char line[160];
                    std::snprintf(line, sizeof line,
                                  "%-9s %3.0f%%  %6.0f x %-4.0f in %5.0f x %-4.0f %2d line(s)  ",
                                  code.c_str(), scale * 100.0f, f.Width, f.Height, box.x, box.y,
                                  f.Lines);
                    table << line << PathOf(o) << "  \"" << t.GetText() << "\"\n";
                });
            }
        }
    }
    EXPECT_GT(labels, 0);
    EXPECT_EQ(misfits, 0) << "language  size  text (w x h)  box (w x h)  label\n" << table.str();
}

TEST_P(TextFit, EveryLabelInWordsComesFromTheTranslationCall) {
    test::GameHarness game;
    GetParam().Open(game);
    std::ostringstream table;
    for (GameObject* root : game.GetEngine().RootObjects()) {
        EachText(*root, [&](GameObject& o, Text& t) {
            const std::string& s = t.GetText();
            // Names are names in every language: the game's and the machines'.
            if (!ReadsAsWords(s) || t.GetPhrase().Translatable() || s == "HitchHaul" || s == "II" ||
                o.Name == "KeyHint" || o.Name == "TractorCaption" || o.Name == "TrailerCaption")
                return;
            table << PathOf(o) << "  \"" << s << "\"\n";
        });
    }
    EXPECT_EQ(table.str(), "");
}

const SceneCase kScenes[] = {
    {"Loading",
     [](test::GameHarness& g) {
         g.Load("LoadingKVZ");
         g.Step();
     }},
    {"MainMenu",
     [](test::GameHarness& g) {
         g.Load("LoadingKVZ");
         g.Step();
         g.Load("MainMenuKVZ");
         g.Step();
     }},
    {"Driving",
     [](test::GameHarness& g) {
         g.Load("LoadingKVZ");
         g.Step();
         ASSERT_TRUE(SelectLevelForPlay({LevelMode::Hill, 1}, 0, 0));
         g.GetEngine().LoadScene("GamePlayKVZ");
         g.Step();
         g.Step();
     }},
};

INSTANTIATE_TEST_SUITE_P(Scenes, TextFit, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
