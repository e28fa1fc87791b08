// The stand-in of EngineSeams.h.
#include "gameplay/EngineSeams.h"

namespace seam {

// Looks up by view first, so a std::string is built only for a new name.
void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    // A name not stored reads as false, and asking adds no entry for Describe to list.
    return it != bools_.end() && it->second;
}

void Animator::Describe(hh::StateList& out) const {
    for (const auto& [name, value] : bools_)
        out.push_back({name, value});
}

} // namespace seam
