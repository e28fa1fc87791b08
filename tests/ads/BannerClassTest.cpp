// SPDX-License-Identifier: GPL-3.0-or-later
// Banner slots: size and position mapping, creation on first show, destroy-and-replace, and the
// consent a banner keeps from its creation.
#include "tests/ads/AdsFixture.h"

using namespace hh;
using Banner = RecordingAdNetwork::FakeBanner;

namespace {

// Drives BannerClass slots against a recording network and reads the position, size, load count,
// visibility and requests back from the views it made. InitBanner, or ShowBanner on a fresh slot,
// creates the view, and DestroyBanner puts a new hidden one in its place. Slots take the consent
// choice and the network from shared state, so SetUp prepares both before a test touches a slot,
// and TearDown resets MobileAds.
class BannerSlot : public ::testing::Test {
protected:
    std::shared_ptr<RecordingAdNetwork> net = std::make_shared<RecordingAdNetwork>();
    void SetUp() override {
        Prefs::OpenInMemory();
        Prefs::SetString("Gdpr", "ShowRelevant");
        MobileAds::SetNetwork(net);
    }
    void TearDown() override { MobileAds::Reset(); }
    // The cast is unchecked and relies on the view coming from the fixture's network. A fresh slot
    // has a null view, so InitBanner or ShowBanner must come first.
    Banner& View(const BannerClass& slot) { return static_cast<Banner&>(*slot.BannerView()); }
};

// Position and Sample are plain integers so that the table can hold values no enumerator has.
// Width and Height count only when UseSample is false.
struct PlacementCase {
    const char* Name;
    int Position; // BannerSamplePositions value, possibly out of range
    bool UseSample;
    int Sample;
    int Width, Height;
    AdPosition WantPosition;
    AdSize WantSize;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.Name;
}

class Placement : public BannerSlot, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, MapsToTheSdkPositionAndSize) {
    const PlacementCase& c = GetParam();
    BannerClass slot;
    slot.Id = "unit";
    slot.Banner_Sample_Position = static_cast<BannerSamplePositions>(c.Position);
    slot.UseBannerSampleSize = c.UseSample;
    slot.Banner_Sample_Sizes = static_cast<BannerSampleSizes>(c.Sample);
    slot.BannerWidth = c.Width;
    slot.BannerHeight = c.Height;
    slot.InitBanner();
    EXPECT_EQ(View(slot).Position(), c.WantPosition);
    EXPECT_EQ(View(slot).Size(), c.WantSize);
    EXPECT_EQ(View(slot).AdUnitId(), "unit");
}

// Positions 0 to 6 stand for Top, TopRight, TopLeft, Bottom, BottomRight, BottomLeft and Center,
// and both 42 and -1 end at Center. An unknown sample such as 9 has no such fallback and gives an
// empty AdSize.
INSTANTIATE_TEST_SUITE_P(
    BannerClass, Placement,
    ::testing::Values(
        PlacementCase{"CustomSize", 3, false, 0, 468, 60, AdPosition::Bottom, AdSize{468, 60}},
        PlacementCase{"CustomSizeIgnoresSample", 0, false, 2, 10, 20, AdPosition::Top,
                      AdSize{10, 20}},
        PlacementCase{"Standard", 1, true, 0, 0, 0, AdPosition::TopRight, AdSize::Banner()},
        PlacementCase{"Large", 2, true, 1, 0, 0, AdPosition::TopLeft, AdSize::LargeBanner()},
        PlacementCase{"Medium", 4, true, 2, 0, 0, AdPosition::BottomRight,
                      AdSize::MediumRectangle()},
        PlacementCase{"FullWidth", 5, true, 3, 0, 0, AdPosition::BottomLeft,
                      AdSize::FullWidthAdaptive()},
        PlacementCase{"ScreenCentre", 6, true, 0, 0, 0, AdPosition::Center, AdSize::Banner()},
        PlacementCase{"OutOfRangePosition", 42, true, 0, 0, 0, AdPosition::Center,
                      AdSize::Banner()},
        PlacementCase{"NegativePosition", -1, true, 0, 0, 0, AdPosition::Center, AdSize::Banner()},
        PlacementCase{"UnknownSampleHasNoSize", 0, true, 9, 0, 0, AdPosition::Top, AdSize{}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BannerSlot, ANewSlotHasTheDocumentedDefaults) {
    BannerClass slot;
    EXPECT_EQ(slot.Banner_Sample_Position, BannerSamplePositions::TopCentre);
    EXPECT_FALSE(slot.UseBannerSampleSize);
    EXPECT_EQ(slot.Banner_Sample_Sizes, BannerSampleSizes::StandardBanner320x50_Phone_Tablets);
    EXPECT_EQ(slot.BannerWidth, 0);
    EXPECT_EQ(slot.BannerHeight, 0);
    EXPECT_EQ(slot.BannerView(), nullptr);
}

TEST_F(BannerSlot, ShowOnAFreshSlotCreatesLoadsHidesThenShows) {
    BannerClass slot;
    slot.HideBanner(); // no view: nothing
    slot.DestroyBanner();
    EXPECT_TRUE(net->Banners.empty());
    slot.ShowBanner();
    ASSERT_EQ(net->Banners.size(), 1u);
    EXPECT_EQ(View(slot).LoadCount, 1);
    EXPECT_TRUE(View(slot).Visible);
    slot.ShowBanner(); // the same view again
    EXPECT_EQ(net->Banners.size(), 1u);
}

TEST_F(BannerSlot, DestroyLeavesAFreshHiddenViewThatShowUses) {
    BannerClass slot;
    slot.ShowBanner();
    // Taken before the destroy, because afterwards the slot hands out the replacement and the old
    // view could not be checked.
    auto first = slot.BannerView();
    slot.DestroyBanner();
    EXPECT_TRUE(static_cast<Banner&>(*first).Destroyed);
    ASSERT_NE(slot.BannerView(), first);
    EXPECT_FALSE(View(slot).Visible);
    // The replacement is already loaded, so the ShowBanner below only has to make it visible; the
    // count of views stays at two.
    EXPECT_EQ(View(slot).LoadCount, 1);
    slot.ShowBanner();
    EXPECT_EQ(net->Banners.size(), 2u);
    EXPECT_TRUE(View(slot).Visible);
}

TEST_F(BannerSlot, ABannerKeepsTheConsentOfItsCreation) {
    BannerClass slot;
    slot.InitBanner();
    // The view and its request already exist, made under ShowRelevant. The new choice must not
    // reach them, so ShowBanner adds no second request.
    Prefs::SetString("Gdpr", "ShowIrrelevant");
    slot.ShowBanner();
    ASSERT_EQ(View(slot).Requests.size(), 1u);
    EXPECT_EQ(View(slot).Requests[0].Extra("max_ad_content_rating"), "MA");
    slot.DestroyBanner();
    ASSERT_EQ(View(slot).Requests.size(), 1u);
    // The replacement is created under the new choice. A count of one proves that the content
    // rating is gone and npa stands alone.
    EXPECT_EQ(View(slot).Requests[0].Extras().size(), 1u);
    EXPECT_EQ(View(slot).Requests[0].Extra("npa"), "1");
}

} // namespace
