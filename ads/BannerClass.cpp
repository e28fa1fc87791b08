// SPDX-License-Identifier: GPL-3.0-or-later
// Banner slot operations.
#include "ads/BannerClass.h"

#include "ads/ConsentAdRequest.h"

// Turns a slot's settings into a network banner and looks after its view. The size is either the
// custom width and height or one of the sample sizes. InitBanner makes, loads and hides a view;
// ShowBanner calls it when there is none, and DestroyBanner calls it to refill the slot.
hh::AdSize BannerClass::BannerSize() const {
    if (!UseBannerSampleSize)
        return {BannerWidth, BannerHeight, false};
    switch (Banner_Sample_Sizes) {
    case BannerSampleSizes::StandardBanner320x50_Phone_Tablets:
        return hh::AdSize::Banner();
    case BannerSampleSizes::LargeBanner320x100_Phone_Tablets:
        return hh::AdSize::LargeBanner();
    case BannerSampleSizes::MediumRectangle300x250_Phone_Tablets:
        return hh::AdSize::MediumRectangle();
    case BannerSampleSizes::AdaptiveBannerFullWidth:
        return hh::AdSize::FullWidthAdaptive();
    }
    return {}; // not one of the four: no size, so the banner takes no room
}

hh::AdPosition BannerClass::BannerPosition() const {
    switch (Banner_Sample_Position) {
    case BannerSamplePositions::TopCentre:
        return hh::AdPosition::Top;
    case BannerSamplePositions::TopRight:
        return hh::AdPosition::TopRight;
    case BannerSamplePositions::TopLeft:
        return hh::AdPosition::TopLeft;
    case BannerSamplePositions::BottomCentre:
        return hh::AdPosition::Bottom;
    case BannerSamplePositions::BottomRight:
        return hh::AdPosition::BottomRight;
    case BannerSamplePositions::BottomLeft:
        return hh::AdPosition::BottomLeft;
    // Takes ScreenCentre and also a number from the settings file that matches no enumerator.
    default:
        return hh::AdPosition::Center;
    }
}

void BannerClass::InitBanner() {
    // Overwrites the held pointer without calling Destroy on the old view, which is why
    // DestroyBanner does that first.
    bannerView_ = hh::MobileAds::Network().CreateBanner(Id, BannerSize(), BannerPosition());
    bannerView_->LoadAd(CreateConsentAdRequest());
    bannerView_->Hide();
}

void BannerClass::ShowBanner() {
    // Lets a slot be shown before InitBanner has run; the view would be null otherwise.
    if (!bannerView_)
        InitBanner();
    bannerView_->Show();
}

void BannerClass::HideBanner() {
    if (bannerView_)
        bannerView_->Hide();
}

void BannerClass::DestroyBanner() {
    if (!bannerView_)
        return;
    bannerView_->Destroy();
    InitBanner();
}
