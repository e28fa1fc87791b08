// SPDX-License-Identifier: GPL-3.0-or-later
// One configured banner slot: its ad unit, place and size on the screen, and the SDK banner view
// that currently serves it. A slot's view is created, starts loading and is hidden at once;
// showing it later only makes it visible.
#pragma once

#include "engine/adsdk/AdSdk.h"

#include <cstdint>
#include <memory>
#include <string>

enum class BannerSamplePositions : int32_t {
    TopCentre = 0,
    TopRight = 1,
    TopLeft = 2,
    BottomCentre = 3,
    BottomRight = 4,
    BottomLeft = 5,
    ScreenCentre = 6,
};

enum class BannerSampleSizes : int32_t {
    StandardBanner320x50_Phone_Tablets = 0,
    LargeBanner320x100_Phone_Tablets = 1,
    MediumRectangle300x250_Phone_Tablets = 2,
    AdaptiveBannerFullWidth = 3,
};

class BannerClass {
public:
    std::string Name; // a label for the configuration; nothing reads it
    std::string Id;   // ad unit
    BannerSamplePositions Banner_Sample_Position = BannerSamplePositions::TopCentre;
    bool UseBannerSampleSize = false;
    BannerSampleSizes Banner_Sample_Sizes = BannerSampleSizes::StandardBanner320x50_Phone_Tablets;
    int32_t BannerWidth = 0;
    int32_t BannerHeight = 0;

    // A new view for the slot, loading with the consent in force now, hidden.
    void InitBanner();
    // Creates the view first if the slot has none.
    void ShowBanner();
    void HideBanner();
    // Destroys the view and puts a fresh hidden one in its place; nothing without a view.
    void DestroyBanner();

    const std::shared_ptr<hh::BannerView>& BannerView() const { return bannerView_; }

private:
    hh::AdSize BannerSize() const;
    hh::AdPosition BannerPosition() const;

    std::shared_ptr<hh::BannerView> bannerView_;
};
