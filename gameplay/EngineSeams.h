// A narrow stand-in for an engine piece the driving scene needs that is not built yet: an
// animator with bool parameters (the gates' "GateOpen"). Game code names it only through
// `seam::`, so it is swapped for the real module in this one file once that lands.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace seam {

class Animator : public hh::Component {
public:
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void Describe(hh::StateList& out) const override;

private:
    std::map<std::string, bool, std::less<>> bools_;
};

} // namespace seam
