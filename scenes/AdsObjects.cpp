// The run's builders of advertising objects.
#include "scenes/AdsObjects.h"

AdsObjectBuilders& AdsObjectBuilders::Current() {
    static AdsObjectBuilders builders;
    return builders;
}
