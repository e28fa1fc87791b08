// The run's front-end addresses.
#include "frontend/FrontEndLinks.h"

FrontEndLinks& FrontEndLinks::Current() {
    static FrontEndLinks links;
    return links;
}
