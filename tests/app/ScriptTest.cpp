// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Script.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace hh;

TEST(ScriptParsing, ReadsStepsAndSkipsComments) {
    std::string error;
    auto steps = ParseScript("# a comment\nwait 1.5\n\nclick Canvas/Play # go\nkey Up 2\n"
                             "down Horn\nup Horn\ndump out.json\n",
                             error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 6u);
    EXPECT_EQ((*steps)[0].StepKind, ScriptStep::Kind::Wait);
    EXPECT_DOUBLE_EQ((*steps)[0].Seconds, 1.5);
    EXPECT_EQ((*steps)[1].Argument, "Canvas/Play");
    EXPECT_EQ((*steps)[1].Line, 4);
    EXPECT_EQ((*steps)[2].Argument, "Up");
    EXPECT_DOUBLE_EQ((*steps)[2].Seconds, 2.0);
}

TEST(ScriptParsing, NamesTheBadLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"wait\n", "script line 1"},
        {"wait 1\njump 2\n", "script line 2"},
        {"key Hyper 1\n", "unknown key"},
        {"click\n", "needs an object path"},
        {"wait -3\n", "number of seconds"},
        // Numbers that are none, or no usable amount: before, these runs never ended.
        {"wait inf\n", "from 0 to 1000000"},
        {"wait nan\n", "from 0 to 1000000"},
        {"wait 1e308\n", "from 0 to 1000000"},
        {"key W 1e308\n", "from 0 to 1000000"},
        {"key W -inf\n", "from 0 to 1000000"}};
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(ParseScript(text, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(ScriptParsing, EchoesABadLineWithoutItsTerminalEscapes) {
    std::string error;
    // Parsing stops at the first line, whose command word is not plain "click" because the control
    // bytes are attached to it. The [2J sought below occurs only in that line.
    EXPECT_FALSE(ParseScript("click\x1b[2J\x1b]0;title\x07 Play\njump\x1b[31m 1\n", error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_EQ(error.find('\x07'), std::string::npos) << error;
    EXPECT_NE(error.find("\\x1b[2J"), std::string::npos) << error;
}

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    // Parses the text and hands the runner to the engine, which then drives it. The steps are
    // dereferenced even after a failed expectation, so the text must be a valid script. The hooks
    // record into the fixture's vectors instead of clicking or writing a file.
    ScriptRunner& Run(const std::string& text) {
        std::string error;
        auto steps = ParseScript(text, error);
        EXPECT_TRUE(steps) << error;
        ScriptHooks hooks;
        hooks.Click = [this](GameObject& o) {
            clicked.push_back(o.Name);
            // An empty string from a hook means the step worked; other text is taken as the reason
            // it failed.
            return std::string();
        };
        hooks.Dump = [this](const std::string& f) {
            dumps.push_back(f);
            return dumpError;
        };
        return engine.AddSystem<ScriptRunner>(std::move(*steps), std::move(hooks));
    }
    Engine engine;
    std::vector<std::string> clicked;
    std::vector<std::string> dumps;
    std::string dumpError; // what the dump hook reports
};

TEST_F(ScriptRun, WaitsOnTheClockThenActs) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject::Create("Play", canvas);
    // "Play" lies under Canvas but is given by bare name, which is enough while only one object
    // has that name.
    ScriptRunner& s = Run("wait 1\nclick Play\ndump a.json\n");
    engine.Advance(0.9);
    EXPECT_TRUE(clicked.empty());
    // Brings the clock from 0.9 to 1.1 seconds, past the wait of 1.
    engine.Advance(0.2);
    EXPECT_EQ(clicked, std::vector<std::string>{"Play"});
    engine.Advance(0.1);
    EXPECT_EQ(dumps, std::vector<std::string>{"a.json"});
    EXPECT_TRUE(s.Finished());
    EXPECT_FALSE(s.Failed());
}

TEST_F(ScriptRun, ADumpThatIsNotWrittenFailsTheRunAtItsLine) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject::Create("Play", canvas);
    // The hook returns this text when the dump step runs, so it must be set before the engine
    // advances.
    dumpError = "cannot write the state dump: no space left";
    ScriptRunner& s = Run("wait 0.1\ndump /dev/full\nclick Play\n");
    engine.Advance(0.5);
    EXPECT_TRUE(s.Failed());
    // The hook supplies only the reason; the runner puts the script line in front of it.
    EXPECT_EQ(s.Error(), "script line 2: cannot write the state dump: no space left");
    EXPECT_TRUE(clicked.empty()) << "the steps after a failed one do not run";
}

TEST_F(ScriptRun, HoldsAKeyForItsTime) {
    Run("key W 0.5\n");
    // The key goes down in the first frame. About 0.42 seconds have passed at the second check,
    // still inside the 0.5 asked for, and about 0.62 at the last, when it must be up again.
    engine.Step(1.0 / 60);
    EXPECT_TRUE(Input::GetKey(Key::W));
    engine.Advance(0.4);
    EXPECT_TRUE(Input::GetKey(Key::W));
    engine.Advance(0.2);
    EXPECT_FALSE(Input::GetKey(Key::W));
}

TEST_F(ScriptRun, StopsWithAClearErrorOnAMissingInactiveOrAmbiguousPath) {
    GameObject* a = GameObject::Create("A");
    GameObject::Create("Pause", a);
    // A second "Pause" under another parent makes the bare name ambiguous, while A/Pause and
    // B/Pause remain distinct.
    GameObject::Create("Pause", GameObject::Create("B"));
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"click Nowhere", "no object named 'Nowhere'"},
        {"click A/Nope", "no object at path 'A/Nope'"},
        {"click Hidden", "'Hidden' is inactive"},
        {"click Pause", "give the full path"}};
    for (const auto& [step, expected] : cases) {
        std::string error;
        auto steps = ParseScript(step, error);
        // Runs outside the engine and without hooks, because every one of these steps must fail
        // while its object is being looked up, before a click would be made.
        ScriptRunner runner(std::move(*steps), {});
        // One frame with no time passed is enough, as a click does not wait on the clock.
        runner.FrameStart(0.0);
        EXPECT_TRUE(runner.Failed()) << step;
        EXPECT_NE(runner.Error().find(expected), std::string::npos) << runner.Error();
        EXPECT_NE(runner.Error().find("script line 1"), std::string::npos);
    }
}
