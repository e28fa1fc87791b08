// SPDX-License-Identifier: GPL-3.0-or-later
// The --script runner: plain-text steps, one a line, run one after another on the game's own
// clock. `#` starts a comment.
//   wait S        let S seconds pass
//   click PATH    press and release the button at that object path
//   down PATH     pointer press on the element at PATH
//   up PATH       pointer release on the element at PATH
//   key NAME S    hold a key for S seconds
//   dump FILE     write the state dump to FILE
// PATH is a full object path ("Canvas/PlayPanel/Pause") or a name unique among loaded objects.
#pragma once

#include "engine/core/Engine.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ScriptStep {
    enum class Kind { Wait, Click, Down, Up, Key, Dump };
    Kind StepKind = Kind::Wait;
    std::string Argument;
    double Seconds = 0.0;
    int Line = 0;
};

// Parses a whole script; on a bad line returns nothing and names the line in `error`.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error);

// What the steps act on. Pointer actions return an empty string on success, else why not.
struct ScriptHooks {
    std::function<std::string(hh::GameObject&)> Click;
    std::function<std::string(hh::GameObject&)> Down;
    std::function<std::string(hh::GameObject&)> Up;
    // Empty on success, else why the dump could not be written (the run then fails).
    std::function<std::string(const std::string& file)> Dump;
};

// Finds the object a script names: a full path, or a bare name unique among loaded objects.
// Fills `error` when there is none, more than one, or it is inactive.
hh::GameObject* ResolveScriptPath(const std::string& path, std::string& error);

// Runs the steps at the start of each frame, before the game's updates.
class ScriptRunner : public hh::System {
public:
    hh::SystemStage Stage() const override { return hh::SystemStage::Input; }
    ScriptRunner(std::vector<ScriptStep> steps, ScriptHooks hooks);

    void FrameStart(double unscaledDt) override;

    bool Finished() const { return next_ >= steps_.size() && !waiting_; }
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    void Fail(const ScriptStep& step, const std::string& why);

    std::vector<ScriptStep> steps_;
    ScriptHooks hooks_;
    size_t next_ = 0;
    bool waiting_ = false;
    double waitUntil_ = 0.0;
    std::optional<hh::Key> heldKey_;
    std::string error_;
};
