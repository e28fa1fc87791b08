// The run's builders of advertising objects.
#include "scenes/AdsObjects.h"

#include "ads/AdsSettings.h"
#include "ads/CrossPromotionManager.h"

void BuildCrossPromotionManagerObject(const AdsSettings& settings) {
    auto* manager =
        hh::GameObject::Create("CrossPromotionManager")->AddComponent<CrossPromotionManager>();
    // The object and its component must exist first, since the settings are written onto the live
    // manager.
    settings.ApplyTo(*manager);
}

AdsObjectBuilders& AdsObjectBuilders::Current() {
    // Made on the first call; every caller then shares this one instance.
    static AdsObjectBuilders builders;
    return builders;
}
