// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StateDump.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hh;

namespace {
// Builds a small scene, dumps its state as JSON and reads the values back from the parsed
// document. Label stands in for a game component: its Describe adds one name and value pair, which
// the dump must place under the component's type name. The test changes the clock, log and active
// flag before calling DumpState, so defaults alone cannot satisfy the checks.
class Label : public Component {
public:
    std::string Text = "04:09";
    void Describe(StateList& out) const override { out.push_back({"text", Text}); }
};
} // namespace

TEST(StateDump, HoldsSceneClockPrefsLogAndObjectsByPath) {
    Log::SetEcho(false);
    Log::Clear();
    Engine engine;
    engine.RegisterScene("S", [] {
        GameObject* canvas = GameObject::Create("Canvas");
        GameObject* label = GameObject::Create("TimeLeft", canvas);
        label->GetTransform().SetLocalPosition({-4000, 0, 0});
        label->AddComponent<Label>();
        label->SetActive(false);
    });
    engine.LoadSceneNow("S");
    engine.SetTimeScale(0.0);
    Log::Write("Unlocked");
    // The byte 0xff never occurs in valid UTF-8, and the JSON parser throws on invalid text, so an
    // unrepaired line would fail the parse below.
    Log::Write("bad \xff byte");
    const auto doc =
        nlohmann::json::parse(DumpState({{"Curreny", 100}, {"Gdpr", std::string("ShowRelevant")}}));
    EXPECT_EQ(doc["scene"], "S");
    EXPECT_EQ(doc["timeScale"], 0.0);
    EXPECT_EQ(doc["prefs"]["Curreny"], 100);
    EXPECT_EQ(doc["prefs"]["Gdpr"], "ShowRelevant");
    EXPECT_EQ(doc["log"][0], "Unlocked");
    EXPECT_EQ(doc["log"].size(), 2u) << "a line with a stray byte is kept, repaired";
    ASSERT_EQ(doc["objects"].size(), 2u);
    // The parent comes first in the list, so index 1 is the child, listed although it is inactive.
    const auto& label = doc["objects"][1];
    EXPECT_EQ(label["path"], "Canvas/TimeLeft");
    EXPECT_EQ(label["active"], false);
    EXPECT_EQ(label["localPosition"][0], -4000.0);
    EXPECT_EQ(label["components"]["(anonymous namespace)::Label"]["text"], "04:09");
}
