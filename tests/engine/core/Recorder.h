// SPDX-License-Identifier: GPL-3.0-or-later
// A component that writes every callback it receives into a shared journal, so tests can check
// the order in which the engine calls things.
#pragma once

#include "engine/core/Engine.h"

#include <string>
#include <vector>

namespace hh::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
public:
    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& what) { journal_.push_back(label_ + "." + what); }

private:
    Journal& journal_;
    std::string label_;
};

// Counts without journaling, for long runs.
class Counter : public Component {
public:
    int Fixed = 0;
    int Updates = 0;
    void FixedUpdate() override { ++Fixed; }
    void Update() override { ++Updates; }
};

} // namespace hh::test
