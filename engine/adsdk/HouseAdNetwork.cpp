// SPDX-License-Identifier: GPL-3.0-or-later
// House ads: load timers, fill rolls and the on-screen model the overlay draws.
#include "engine/adsdk/HouseAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace hh {

// Simulates an ad network in one State object that every ad object reaches through a weak pointer.
// LoadAd queues a timer there; Advance moves the clock on, counts down a timed full-screen ad,
// then fires due timers, which roll for fill and change the ad's phase. Show claims the single
// full-screen slot, and Close, Advance or Destroy frees it. Overlay and Tap derive their
// rectangles from the same helpers, so what is drawn is what can be hit. Events go out as posted
// callbacks, so phases have already changed when handlers run.
struct HouseAdNetwork::State {
    enum class FullScreen { None, Interstitial, Rewarded };

    HouseAdSettings Settings;
    std::mt19937 Rng;
    double Now = 0.0;
    struct Timer {
        double Due;
        std::function<void()> Fire;
    };
    std::vector<Timer> Timers;

    FullScreen Showing = FullScreen::None;
    // Held while on screen: the game may drop its last handle to an ad it has shown.
    std::shared_ptr<AdObject> ShowingAd;
    double ShowingRemaining = 0.0; // rewarded countdown, or interstitial auto-close
    std::vector<std::weak_ptr<BannerView>> Banners;
    // The frequency cap's memory: when the last interstitial showed, and how many this cycle.
    bool AnyInterstitialShown = false;
    double LastInterstitialAt = 0.0;
    int InterstitialsThisCycle = 0;
    size_t NextCard = 0;    // the card the next interstitial shows
    size_t ShowingCard = 0; // the card on screen

    // The two caps work independently, and a setting of 0 turns its own one off. With an interval
    // of 30 and a last showing at 100, time 129.9 is capped and 130 is not. AnyInterstitialShown
    // is needed because LastInterstitialAt starts at 0, which would otherwise block the first 30
    // seconds.
    bool Capped() const {
        if (Settings.InterstitialsPerCycle > 0 &&
            InterstitialsThisCycle >= Settings.InterstitialsPerCycle)
            return true;
        return Settings.InterstitialMinIntervalSeconds > 0 && AnyInterstitialShown &&
               Now - LastInterstitialAt < Settings.InterstitialMinIntervalSeconds;
    }

    // Rng reads the member Settings, not the moved-from `s`; this relies on Settings being
    // declared before Rng.
    explicit State(HouseAdSettings s)
        // Without a seed of its own, one from the game's shared generator: a run started with
        // --seed N shows the same adverts at the same moments every time.
        : Settings(std::move(s)),
          Rng(Settings.Seed ? Settings.Seed : static_cast<uint32_t>(Random::Range(1, 0x7fffffff))) {
    }

    // The draw lies in [0, 1), so a rate of 1 always fills and a rate of 0 never does.
    bool RollFill() {
        std::uniform_real_distribution<double> d(0.0, 1.0);
        return d(Rng) < Settings.FillRate;
    }
    // Adds to the list only; nothing fires before Advance reaches the due time. A negative delay
    // counts as zero.
    void After(double seconds, std::function<void()> fire) {
        Timers.push_back({Now + std::max(0.0, seconds), std::move(fire)});
    }
};

namespace {

using State = HouseAdNetwork::State;
const std::string kNoFill = "No fill";
const std::string kCapped = "Capped";

// What every house ad shares: its phase, and the load. After the network's latency the fill
// roll sends the ad to Loaded with OnAdLoaded, or back to Idle with OnAdFailedToLoad. A load
// overtaken by a later one (another generation), or ended meanwhile (shown, destroyed), or
// whose network or ad is gone by then, reports nothing. `Api` is the SDK type whose events
// are raised.
template <class Api> class HouseAd : public Api {
public:
    using Api::Api;

protected:
    // Which phases occur depends on the ad: a banner stays Loaded while drawn, an interstitial
    // ends in Shown, and the rewarded video goes back to Idle so that it can load again.
    enum class Phase { Idle, Loading, Loaded, Showing, Shown, Destroyed };

    void StartLoad(const std::shared_ptr<State>& st) {
        phase_ = Phase::Loading;
        // With a latency of 1 s and loads started at 0 and 0.5, the timer at 1.0 holds generation
        // 1, sees 2 and returns without a roll; the one at 1.5 rolls and reports.
        const uint64_t gen = ++generation_;
        // Weak, so a pending load does not keep a dropped ad alive. The state is captured weakly
        // too: it owns the timer, and a shared pointer would make it own itself.
        std::weak_ptr<HouseAd> weak = std::static_pointer_cast<HouseAd>(this->shared_from_this());
        st->After(st->Settings.LoadLatencySeconds, [weak, gen, w = std::weak_ptr<State>(st)] {
            auto self = weak.lock();
            auto st = w.lock();
            if (!self || !st || self->generation_ != gen || self->phase_ != Phase::Loading)
                return;
            if (st->RollFill()) {
                self->phase_ = Phase::Loaded;
                self->template PostTo<Api>([](Api& a) { a.OnAdLoaded.Raise(a, {}); });
            } else {
                self->phase_ = Phase::Idle;
                self->template PostTo<Api>([](Api& a) { a.OnAdFailedToLoad.Raise(a, {kNoFill}); });
            }
        });
    }

    Phase phase_ = Phase::Idle;

private:
    uint64_t generation_ = 0;
};

// A closed interstitial may be loaded again, since LoadAd turns away only the Showing and
// Destroyed phases.
class HouseInterstitial final : public HouseAd<InterstitialAd> {
public:
    HouseInterstitial(std::shared_ptr<MainThreadQueue> q, std::string id, std::weak_ptr<State> st)
        : HouseAd(std::move(q), std::move(id)), state_(std::move(st)) {}

    void LoadAd(const AdRequest&) override {
        auto st = state_.lock();
        if (!st || phase_ == Phase::Showing || phase_ == Phase::Destroyed)
            return;
        // Capped: no fill, told at once, so whoever waits for the load moves on.
        if (st->Capped()) {
            // Idle also silences a load still under way, because its timer reports only while the
            // phase is Loading.
            phase_ = Phase::Idle;
            PostTo<InterstitialAd>(
                [](InterstitialAd& a) { a.OnAdFailedToLoad.Raise(a, {kCapped}); });
            return;
        }
        StartLoad(st);
    }
    // A loaded ad reads as not loaded while the cap holds. Its phase is kept, so it becomes ready
    // again without a new load once the cap lifts.
    bool IsLoaded() const override {
        auto st = state_.lock();
        return phase_ == Phase::Loaded && st && !st->Capped();
    }
    bool IsCapped() const override {
        auto st = state_.lock();
        return st && st->Capped();
    }
    // Does nothing, and raises no event, unless the ad is loaded, the full-screen slot is free and
    // the cap allows it.
    void Show() override {
        auto st = state_.lock();
        if (!st || phase_ != Phase::Loaded || st->Showing != State::FullScreen::None ||
            st->Capped())
            return;
        phase_ = Phase::Showing;
        // The cap counts from the moment of showing, not from closing, so time on screen is part
        // of the interval.
        st->AnyInterstitialShown = true;
        st->LastInterstitialAt = st->Now;
        ++st->InterstitialsThisCycle;
        if (!st->Settings.Cards.empty()) {
            // Cards go round in turn. With three cards NextCard runs 0, 1, 2, 3, and the modulo
            // brings 3 back to card 0. The turn belongs to the network, so it carries on across
            // separate interstitial objects.
            st->ShowingCard = st->NextCard % st->Settings.Cards.size();
            st->NextCard = st->ShowingCard + 1;
        }
        char line[64];
        std::snprintf(line, sizeof line, "House ad: interstitial shown at %.1f s", st->Now);
        Log::Write(line);
        st->Showing = State::FullScreen::Interstitial;
        st->ShowingAd = shared_from_this();
        // With auto-close at 0 this is 0 as well, but Advance then leaves the countdown alone, so
        // the ad stays until it is closed.
        st->ShowingRemaining = st->Settings.InterstitialAutoCloseSeconds;
        PostTo<InterstitialAd>([](InterstitialAd& a) { a.OnAdOpening.Raise(a, {}); });
    }
    // Taking an ad down this way raises no OnAdClosed.
    void Destroy() override {
        phase_ = Phase::Destroyed;
        // Only the ad that holds the slot may free it; destroying another one must not clear what
        // is on screen.
        if (auto st = state_.lock(); st && st->ShowingAd.get() == this) {
            st->Showing = State::FullScreen::None;
            st->ShowingAd.reset(); // may be the last handle: nothing of this runs after
        }
    }
    // The caller has already taken the ad out of State, so its local handle may be the last one;
    // hence the event is posted with PostKeepingAlive.
    void Finish() {
        phase_ = Phase::Shown;
        PostKeepingAlive<InterstitialAd>([](InterstitialAd& a) { a.OnAdClosed.Raise(a, {}); });
    }

private:
    std::weak_ptr<State> state_;
};

// The constructor makes one of these per network and RewardBasedVideo hands out that same object,
// so it has to be reusable after each showing.
class HouseRewarded final : public HouseAd<RewardBasedVideoAd> {
public:
    HouseRewarded(std::shared_ptr<MainThreadQueue> q, std::weak_ptr<State> st)
        : HouseAd(std::move(q)), state_(std::move(st)) {}

    void LoadAd(const AdRequest&, const std::string&) override {
        auto st = state_.lock();
        // One video at a time: a load while one is on its way, ready or playing changes nothing.
        if (!st || phase_ != Phase::Idle)
            return;
        StartLoad(st);
    }
    bool IsLoaded() const override { return phase_ == Phase::Loaded; }
    // Shares the full-screen slot with interstitials but is not subject to their frequency cap.
    void Show() override {
        auto st = state_.lock();
        if (!st || phase_ != Phase::Loaded || st->Showing != State::FullScreen::None)
            return;
        phase_ = Phase::Showing;
        st->Showing = State::FullScreen::Rewarded;
        st->ShowingAd = shared_from_this();
        st->ShowingRemaining = st->Settings.RewardedVideoSeconds;
        // Both events go out in one callback, so OnAdStarted directly follows OnAdOpening.
        PostTo<RewardBasedVideoAd>([](RewardBasedVideoAd& a) {
            a.OnAdOpening.Raise(a, {});
            a.OnAdStarted.Raise(a, {});
        });
    }
    // `watched` is true only when the countdown ran out. The reward is raised before the close, so
    // a close handler can already know whether it was earned.
    void Finish(bool watched) {
        phase_ = Phase::Idle;
        PostKeepingAlive<RewardBasedVideoAd>([watched](RewardBasedVideoAd& a) {
            if (watched)
                a.OnAdRewarded.Raise(a, {"Reward", 1.0});
            a.OnAdClosed.Raise(a, {});
        });
    }

private:
    std::weak_ptr<State> state_;
};

// Visibility and load phase are separate: a banner hidden while loading stays hidden when the load
// succeeds. Loading again takes a drawn banner off screen until the new load fills, and a failed
// roll leaves it off.
class HouseBanner final : public HouseAd<BannerView> {
public:
    HouseBanner(std::shared_ptr<MainThreadQueue> q, std::string id, AdSize size, AdPosition pos,
                std::weak_ptr<State> st)
        : HouseAd(std::move(q), std::move(id), size, pos), state_(std::move(st)) {}

    void LoadAd(const AdRequest&) override {
        auto st = state_.lock();
        if (!st || phase_ == Phase::Destroyed)
            return;
        StartLoad(st);
    }
    void Show() override {
        if (phase_ != Phase::Destroyed)
            visible_ = true;
    }
    void Hide() override { visible_ = false; }
    void Destroy() override {
        phase_ = Phase::Destroyed;
        visible_ = false;
    }
    bool Drawn() const { return visible_ && phase_ == Phase::Loaded; }
    bool Alive() const { return phase_ != Phase::Destroyed; }

private:
    std::weak_ptr<State> state_;
    bool visible_ = true; // a new banner view shows as soon as it has loaded
};

struct Rect {
    float X, Y, W, H;
    // Left and top edges are inside, right and bottom are outside: with X 0 and W 50, x = 0 hits
    // and x = 50 misses.
    bool Contains(float x, float y) const { return x >= X && y >= Y && x < X + W && y < Y + H; }
};

Rect BannerRect(const BannerView& b, int screenW, int screenH) {
    AdSize s = b.Size();
    float w = static_cast<float>(s.Width), h = static_cast<float>(s.Height);
    if (s.FullWidth) {
        w = static_cast<float>(screenW);
        // A full-width strip picks its height by screen height: 400 gives 32, 720 gives 50 and 721
        // gives 90.
        h = screenH <= 400 ? 32.0f : (screenH <= 720 ? 50.0f : 90.0f);
    }
    const float sw = static_cast<float>(screenW), sh = static_cast<float>(screenH);
    // Centring offsets: a 320-wide banner on a 1280-wide screen starts at 480, and a full-width
    // one at 0.
    const float cx = (sw - w) / 2, cy = (sh - h) / 2;
    switch (b.Position()) {
    case AdPosition::Top:
        return {cx, 0, w, h};
    case AdPosition::Bottom:
        return {cx, sh - h, w, h};
    case AdPosition::TopLeft:
        return {0, 0, w, h};
    case AdPosition::TopRight:
        return {sw - w, 0, w, h};
    case AdPosition::BottomLeft:
        return {0, sh - h, w, h};
    case AdPosition::BottomRight:
        return {sw - w, sh - h, w, h};
    case AdPosition::Center:
        break;
    }
    return {cx, cy, w, h};
}

// On a 1280x720 screen the card is 1024x504 at (128, 108).
Rect CardRect(int screenW, int screenH) {
    const float w = screenW * 0.8f, h = screenH * 0.7f;
    return {(screenW - w) / 2, (screenH - h) / 2, w, h};
}

Rect CloseButtonRect(int screenW, int screenH) {
    Rect card = CardRect(screenW, screenH);
    // The 40-pixel floor keeps the button tappable on screens under 500 pixels high. At 1280x720
    // the size is 57.6, which puts the button at (1086.4, 116).
    const float size = std::max(40.0f, screenH * 0.08f);
    return {card.X + card.W - size - 8, card.Y + 8, size, size};
}

} // namespace

// The rewarded ad is built from state_, so state_ must stay declared before rewarded_.
HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings)
    : state_(std::make_shared<State>(std::move(settings))),
      rewarded_(std::make_shared<HouseRewarded>(Queue(), state_)) {}

HouseAdNetwork::~HouseAdNetwork() = default;

const HouseAdSettings& HouseAdNetwork::Settings() const {
    return state_->Settings;
}

void HouseAdNetwork::SetScreenSize(int width, int height) {
    // Held to at least 1, so a zero or negative size cannot yield empty or inverted card
    // rectangles.
    state_->Settings.ScreenWidth = std::max(1, width);
    state_->Settings.ScreenHeight = std::max(1, height);
}

// The callback is posted and never called from inside this call; an empty one is ignored.
void HouseAdNetwork::Initialize(std::function<void(const AdInitializationStatus&)> onComplete) {
    if (onComplete)
        Queue()->Post([cb = std::move(onComplete)] { cb(AdInitializationStatus{}); });
}

std::shared_ptr<InterstitialAd> HouseAdNetwork::CreateInterstitial(std::string adUnitId) {
    return std::make_shared<HouseInterstitial>(Queue(), std::move(adUnitId), state_);
}

std::shared_ptr<RewardBasedVideoAd> HouseAdNetwork::RewardBasedVideo() {
    return rewarded_;
}

std::shared_ptr<BannerView> HouseAdNetwork::CreateBanner(std::string adUnitId, AdSize size,
                                                         AdPosition position) {
    auto b = std::make_shared<HouseBanner>(Queue(), std::move(adUnitId), size, position, state_);
    // Banners are held weakly and swept only here, so readers of the list must expect expired
    // entries.
    std::erase_if(state_->Banners, [](const auto& w) { return w.expired(); });
    state_->Banners.push_back(b);
    return b;
}

// Resets the count alone; the minimum interval since the last interstitial still applies.
void HouseAdNetwork::BeginCycle() {
    state_->InterstitialsThisCycle = 0;
}

bool HouseAdNetwork::InterstitialCapped() const {
    return state_->Capped();
}

bool HouseAdNetwork::FullScreenAdShowing() const {
    return state_->Showing != State::FullScreen::None && state_->ShowingAd != nullptr;
}

// Negative time counts as zero, so the clock never runs backwards. The full-screen countdown is
// settled before the load timers fire.
void HouseAdNetwork::Advance(double realSeconds) {
    State& st = *state_;
    st.Now += std::max(0.0, realSeconds);
    if (st.Showing == State::FullScreen::Rewarded ||
        (st.Showing == State::FullScreen::Interstitial &&
         st.Settings.InterstitialAutoCloseSeconds > 0)) {
        st.ShowingRemaining -= std::max(0.0, realSeconds);
        if (st.ShowingRemaining <= 0.0) {
            if (st.Showing == State::FullScreen::Rewarded) {
                // A finished video does not go through Close, which would report it as skipped and
                // give no reward.
                auto ad = std::move(st.ShowingAd);
                st.Showing = State::FullScreen::None;
                if (ad)
                    static_cast<HouseRewarded&>(*ad).Finish(true);
            } else {
                Close();
            }
        }
    }
    // Timers may start timers; those wait for a later poll.
    std::vector<State::Timer> due;
    // Entries not yet due move to the front and due ones to the back, both keeping the order in
    // which they were added.
    auto split = std::stable_partition(st.Timers.begin(), st.Timers.end(),
                                       [&](const State::Timer& t) { return t.Due > st.Now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(st.Timers.end()));
    // Removed before firing, because a fired call may add to Timers. A timer added then with zero
    // delay is already due but fires on the next Advance.
    st.Timers.erase(split, st.Timers.end());
    for (auto& t : due)
        t.Fire();
}

// With nothing on screen this is harmless. The slot is freed before Finish runs, so the ad's end
// is reported with the screen already clear.
void HouseAdNetwork::Close() {
    State& st = *state_;
    auto ad = std::move(st.ShowingAd);
    const auto kind = st.Showing;
    st.Showing = State::FullScreen::None;
    st.ShowingAd.reset();
    if (!ad)
        return;
    if (kind == State::FullScreen::Interstitial)
        static_cast<HouseInterstitial&>(*ad).Finish();
    else if (kind == State::FullScreen::Rewarded)
        static_cast<HouseRewarded&>(*ad).Finish(false);
}

bool HouseAdNetwork::Tap(float x, float y) {
    const int w = state_->Settings.ScreenWidth, h = state_->Settings.ScreenHeight;
    if (FullScreenAdShowing()) {
        // Any of the card's buttons (its close or skip, a card's own) closes it.
        for (const AdOverlayItem& item : Overlay()) {
            if (item.ItemKind == AdOverlayItem::Kind::Button &&
                Rect{item.X, item.Y, item.Width, item.Height}.Contains(x, y)) {
                Close();
                break;
            }
        }
        return true;
    }
    // Banners take taps only while no full-screen ad shows, and only those that are drawn.
    for (const auto& weak : state_->Banners) {
        auto b = std::static_pointer_cast<HouseBanner>(weak.lock());
        if (b && b->Drawn() && BannerRect(*b, w, h).Contains(x, y))
            return true;
    }
    return false;
}

// Order matters, as later items are drawn over earlier ones: each banner's plate comes before its
// text, and the backdrop and card cover the banners.
std::vector<AdOverlayItem> HouseAdNetwork::Overlay() const {
    using K = AdOverlayItem::Kind;
    std::vector<AdOverlayItem> out;
    const int w = state_->Settings.ScreenWidth, h = state_->Settings.ScreenHeight;
    for (const auto& weak : state_->Banners) {
        auto b = std::static_pointer_cast<HouseBanner>(weak.lock());
        if (!b || !b->Drawn())
            continue;
        Rect r = BannerRect(*b, w, h);
        out.push_back({K::Banner, r.X, r.Y, r.W, r.H, 0x2e7d32ffu, "", ""});
        out.push_back(
            {K::Text, r.X, r.Y, r.W, r.H, 0xffffffffu, "HitchHaul: more farms ahead!", ""});
    }
    if (!FullScreenAdShowing())
        return out;
    out.push_back({K::Backdrop, 0, 0, float(w), float(h), 0x000000ccu, "", ""});
    Rect card = CardRect(w, h);
    out.push_back({K::Card, card.X, card.Y, card.W, card.H, 0x2e7d32ffu, "", ""});
    Rect button = CloseButtonRect(w, h);
    if (state_->Showing == State::FullScreen::Interstitial && !state_->Settings.Cards.empty()) {
        // Picture on the left, words and the card's button on the right.
        const HouseAdCard& c = state_->Settings.Cards[state_->ShowingCard];
        // Recolours the card pushed just above, so nothing may be pushed between the two.
        out.back().Rgba = 0x1c2b1fffu;
        const float pad = card.H * 0.08f;
        // The picture is 4:3 but at most half the card wide: at 1280x720 its height is 423.36, and
        // the width of 564.48 is cut to 512.
        const float pictureH = card.H - 2 * pad,
                    pictureW = std::min(pictureH * 4 / 3, card.W * 0.5f);
        out.push_back({K::Picture, card.X + pad, card.Y + pad, pictureW, pictureH, 0xffffffffu,
                       c.Picture, ""});
        const float textX = card.X + 2 * pad + pictureW;
        const float textW = card.X + card.W - pad - textX;
        // Half a close button's height is added so that the title starts lower: at 1280x720 it
        // begins at 177.12, just under the close button's end at 173.6.
        out.push_back({K::Title, textX, card.Y + pad + button.H * 0.5f, textW, card.H * 0.2f,
                       0xffd54fffu, c.Title, ""});
        out.push_back({K::Text, textX, card.Y + pad + button.H * 0.5f + card.H * 0.22f, textW,
                       card.H * 0.3f, 0xffffffffu, c.Line, ""});
        const float goH = card.H * 0.16f, goW = std::min(textW, card.H * 0.6f);
        out.push_back({K::Button, textX + (textW - goW) / 2, card.Y + card.H - pad - goH, goW, goH,
                       0x43a047ffu, c.Button, "go"});
        out.push_back(
            {K::Button, button.X, button.Y, button.W, button.H, 0xffffffffu, "X", "close"});
    } else if (state_->Showing == State::FullScreen::Interstitial) {
        out.push_back({K::Text, card.X, card.Y, card.W, card.H, 0xffffffffu,
                       "Thanks for playing HitchHaul", ""});
        out.push_back(
            {K::Button, button.X, button.Y, button.W, button.H, 0xffffffffu, "X", "close"});
    } else {
        // Rounded up, so 4.2 seconds left reads 5 and the last fraction of a second still reads 1.
        const int left = static_cast<int>(std::ceil(std::max(0.0, state_->ShowingRemaining)));
        out.push_back({K::Text, card.X, card.Y, card.W, card.H, 0xffffffffu,
                       "Reward in " + std::to_string(left), ""});
        out.push_back(
            {K::Button, button.X, button.Y, button.W, button.H, 0xffffffffu, "Skip", "skip"});
    }
    return out;
}

} // namespace hh
