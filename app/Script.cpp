// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Script.h"

#include "app/Options.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <sstream>

namespace {

// Parses a script into steps and plays them against the running engine. ParseScript checks the
// whole text first, so a malformed line is refused before any step runs. Object paths are looked
// up only when their step is reached, because the objects may not exist earlier.
// ScriptRunner::FrameStart ends a wait that is due, then runs steps until one waits, acts on an
// object or fails; `next_`, `waiting_`, `waitUntil_` and `heldKey_` carry its place from frame to
// frame.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The leading :: reaches the function from app/Options.h, which this one's name hides here. On
// failure `out` is set to 0.
bool ParseSeconds(const std::string& s, double& out) {
    const auto seconds = ::ParseSeconds(s);
    out = seconds.value_or(0.0);
    return seconds.has_value();
}

} // namespace

std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error) {
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so that messages give the line number an editor
        // shows.
        ++lineNo;
        // A # starts a comment wherever it stands, so a path or file name in a script cannot
        // contain one.
        const size_t hash = raw.find('#');
        const std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (line.empty())
            continue;
        const size_t space = line.find_first_of(" \t");
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space));
        ScriptStep step;
        step.Line = lineNo;
        // Returns nullopt so that a caller can fill `error` and leave ParseScript in one
        // statement. The quoted line is the trimmed one, without its comment.
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + Printable(why) + ": '" +
                    Printable(line) + "'";
            return std::nullopt;
        };
        if (verb == "wait") {
            step.StepKind = ScriptStep::Kind::Wait;
            if (!ParseSeconds(rest, step.Seconds))
                return bad("wait needs a number of seconds from 0 to 1000000");
        } else if (verb == "click" || verb == "down" || verb == "up" || verb == "dump") {
            step.StepKind = verb == "click"  ? ScriptStep::Kind::Click
                            : verb == "down" ? ScriptStep::Kind::Down
                            : verb == "up"   ? ScriptStep::Kind::Up
                                             : ScriptStep::Kind::Dump;
            if (rest.empty())
                return bad(verb + " needs " + (verb == "dump" ? "a file" : "an object path"));
            step.Argument = rest;
        } else if (verb == "key") {
            step.StepKind = ScriptStep::Kind::Key;
            // Splitting at the last blank keeps a name with spaces whole: "a b 0.5" gives the name
            // "a b" and 0.5 seconds.
            const size_t sp = rest.find_last_of(" \t");
            if (sp == std::string::npos)
                return bad("key needs a key name and a number of seconds");
            step.Argument = Trim(rest.substr(0, sp));
            // FrameStart dereferences the result of the same lookup without a test, so an unknown
            // name has to be refused here.
            if (!hh::KeyFromName(step.Argument))
                return bad("unknown key '" + step.Argument + "'");
            if (!ParseSeconds(Trim(rest.substr(sp)), step.Seconds))
                return bad("key needs a number of seconds from 0 to 1000000");
        } else {
            return bad("unknown step '" + verb + "'");
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// A path with a slash is looked up directly, while a bare name must belong to exactly one object.
// Returns null with the reason in `error`; on success `error` is left untouched, which FrameStart
// relies on.
hh::GameObject* ResolveScriptPath(const std::string& path, std::string& error) {
    hh::Engine& engine = hh::Engine::Current();
    hh::GameObject* target = nullptr;
    if (path.find('/') != std::string::npos) {
        target = engine.Find(path, true);
        if (!target) {
            error = "no object at path '" + path + "'";
            return nullptr;
        }
    } else {
        const auto all = engine.FindAll(path, true);
        if (all.empty()) {
            error = "no object named '" + path + "'";
            return nullptr;
        }
        // Several matches are refused, not settled by taking the first, so a script cannot press
        // the wrong object unnoticed. The first match's path serves as the example.
        if (all.size() > 1) {
            error = "'" + path + "' names " + std::to_string(all.size()) +
                    " objects; give the full path, e.g. '" + all[0]->GetTransform().Path() + "'";
            return nullptr;
        }
        target = all[0];
    }
    if (!target->ActiveInHierarchy()) {
        error = "'" + target->GetTransform().Path() + "' is inactive";
        return nullptr;
    }
    return target;
}

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, ScriptHooks hooks)
    : steps_(std::move(steps)), hooks_(std::move(hooks)) {}

// Moving `next_` to the end stops the script for good. No key is still held here, since steps run
// only after the wait that releases it.
void ScriptRunner::Fail(const ScriptStep& step, const std::string& why) {
    error_ = "script line " + std::to_string(step.Line) + ": " + Printable(why);
    hh::Log::Error(error_);
    next_ = steps_.size();
    waiting_ = false;
}

void ScriptRunner::FrameStart(double) {
    hh::Engine& engine = hh::Engine::Current();
    if (waiting_) {
        // The small tolerance absorbs rounding in a clock summed from frame times, which could
        // otherwise fall just short and cost one more frame.
        if (engine.RealTime() + 1e-9 < waitUntil_)
            return;
        waiting_ = false;
        // Only a key step sets `heldKey_`; after a plain wait there is nothing to release.
        if (heldKey_) {
            hh::Input::SetKey(*heldKey_, false);
            heldKey_.reset();
        }
    }
    // Steps that take no time run back to back within this frame.
    while (!waiting_ && next_ < steps_.size()) {
        // `next_` moves on before the step runs, so the early returns below do not repeat it in
        // the next frame.
        const ScriptStep& step = steps_[next_++];
        switch (step.StepKind) {
        case ScriptStep::Kind::Wait:
            // This ends the loop, so even "wait 0" leaves the following steps to the next frame.
            waiting_ = true;
            waitUntil_ = engine.RealTime() + step.Seconds;
            break;
        case ScriptStep::Kind::Key:
            heldKey_ = hh::KeyFromName(step.Argument);
            hh::Input::SetKey(*heldKey_, true);
            waiting_ = true;
            waitUntil_ = engine.RealTime() + step.Seconds;
            break;
        case ScriptStep::Kind::Dump:
            // Without a Dump hook the step is passed over and does not count as a failure.
            if (hooks_.Dump) {
                // A dump that is not written fails the run, as --dump-state's does.
                if (const std::string error = hooks_.Dump(step.Argument); !error.empty()) {
                    Fail(step, error);
                    return;
                }
            }
            break;
        case ScriptStep::Kind::Click:
        case ScriptStep::Kind::Down:
        case ScriptStep::Kind::Up: {
            std::string error;
            hh::GameObject* target = ResolveScriptPath(step.Argument, error);
            const auto& hook = step.StepKind == ScriptStep::Kind::Click  ? hooks_.Click
                               : step.StepKind == ScriptStep::Kind::Down ? hooks_.Down
                                                                         : hooks_.Up;
            // A missing target has already left its reason in `error`. For a found one `error` is
            // still empty and is filled here or by the hook.
            if (target && !hook)
                error = "no UI toolkit to press '" + step.Argument + "' with";
            if (target && hook)
                error = hook(*target);
            if (!error.empty()) {
                Fail(step, error);
                return;
            }
            // One pointer action per frame, as a player's would be.
            return;
        }
        }
    }
}
