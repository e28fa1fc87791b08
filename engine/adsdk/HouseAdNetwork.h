// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped ad network: our own house ads, with no network traffic. Loads finish after a
// configurable latency and succeed with a configurable fill rate; all timing is real time, moved
// on by Poll(). It keeps a model of what is on screen (a full-screen card with a close button, a
// rewarded "video" card counting down, banner strips) that a UI overlay draws from Overlay(), and
// takes the player's taps through Tap() or Close().
#pragma once

#include "engine/adsdk/AdSdk.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hh {

// One cross-promotion card a house interstitial shows: a picture (a name the drawing side
// knows), a title, one line of text and a button that closes it.
struct HouseAdCard {
    std::string Picture;
    std::string Title;
    std::string Line;
    std::string Button;
};

struct HouseAdSettings {
    double FillRate = 0.9;           // chance that a load succeeds, 0..1
    double LoadLatencySeconds = 1.0; // from LoadAd to loaded or failed
    double RewardedVideoSeconds = 5.0;
    // An interstitial closes by itself after this long (0: only the player closes it); headless
    // runs with no one to press close set it.
    double InterstitialAutoCloseSeconds = 0.0;
    // Frequency cap of interstitials: after one shows, none for this many seconds, and no more
    // than this many between two BeginCycle() calls. 0: no cap.
    double InterstitialMinIntervalSeconds = 0.0;
    int InterstitialsPerCycle = 0;
    // The cards interstitials show, one after another; none: a plain card.
    std::vector<HouseAdCard> Cards;
    uint32_t Seed = 0; // 0: drawn from the shared generator (which --seed seeds)
    int ScreenWidth = 1280;
    int ScreenHeight = 720;
};

// One thing to draw, in window pixels (origin top-left), in drawing order.
struct AdOverlayItem {
    // Picture: Text names the picture; Title and Text are labels (a title is larger).
    enum class Kind { Banner, Backdrop, Card, Text, Button, Picture, Title };
    Kind ItemKind = Kind::Card;
    float X = 0, Y = 0, Width = 0, Height = 0;
    uint32_t Rgba = 0xffffffffu; // 0xRRGGBBAA
    std::string Text;
    std::string Action; // buttons: "close", "skip", or "go" (a card's own button, also closing)
    friend bool operator==(const AdOverlayItem&, const AdOverlayItem&) = default;
};

class HouseAdNetwork : public AdNetwork {
public:
    explicit HouseAdNetwork(HouseAdSettings settings = {});
    ~HouseAdNetwork() override;

    void Initialize(std::function<void(const AdInitializationStatus&)> onComplete) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId) override;
    std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() override;
    std::shared_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size,
                                             AdPosition position) override;
    void BeginCycle() override;
    // Whether the cap holds interstitials back now.
    bool InterstitialCapped() const;

    const HouseAdSettings& Settings() const;
    void SetScreenSize(int width, int height);

    // What to draw now: visible loaded banners, then the full-screen ad on top.
    std::vector<AdOverlayItem> Overlay() const;
    bool FullScreenAdShowing() const;
    // A tap at window pixels. While a full-screen ad shows every tap is taken (true); its close
    // or skip button closes it. Otherwise a tap on a banner is taken; anything else is not.
    bool Tap(float x, float y);
    // The close (interstitial) or skip (rewarded video, no reward) button.
    void Close();

    struct State; // shared with the ad objects, which may outlive the network

protected:
    void Advance(double realSeconds) override;

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<RewardBasedVideoAd> rewarded_;
};

} // namespace hh
