// "Tractor 2 / 6" under the showroom page's title: which item of the catalog is on the stand.
#pragma once

#include "engine/core/Component.h"

class StandCaption : public hh::Component {
public:
    bool Trailers = false; // the trailer page's caption, else the tractor page's

    void LateUpdate() override;
};
