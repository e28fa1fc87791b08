// SPDX-License-Identifier: GPL-3.0-or-later
// "Heritage 45  2 / 6" under the showroom page's title: the machine's name and where it is in
// the catalog.
#pragma once

#include "engine/core/Component.h"

#include <functional>

class StandCaption : public hh::Component {
public:
    bool Trailers = false; // the trailer page's caption, else the tractor page's
    // The name a player sees for catalog item `index`; the scene that builds the models knows
    // it. Without one the caption says "Tractor" or "Trailer".
    std::function<const char*(int index)> NameOf;

    void LateUpdate() override;
};
