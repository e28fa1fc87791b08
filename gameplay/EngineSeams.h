// Narrow stand-ins for engine pieces the driving scene needs that are not built yet: animators,
// the tractor's vehicle controller with its chase camera and trailer component, and the ads
// manager's calls. Game code names them
// only through `seam::`, so each is swapped for the real module in this one file once it lands;
// their members already carry the real modules' names.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace seam {

// --- animation -------------------------------------------------------------------------------

class Animator : public hh::Component {
public:
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void Describe(hh::StateList& out) const override;

private:
    std::map<std::string, bool, std::less<>> bools_;
};

// --- vehicle ---------------------------------------------------------------------------------

// The tractor's vehicle controller: gear mode and engine.
class VehicleController : public hh::Component {
public:
    bool SemiAutomaticGears = false;
    void StartEngine() { engineRunning_ = true; }
    bool EngineRunning() const { return engineRunning_; }
    void Describe(hh::StateList& out) const override;

private:
    bool engineRunning_ = false;
};

// The controller's chase camera rig: how far behind and how high above the tractor it follows.
class ChaseCamera : public hh::Component {
public:
    float Distance = 8.0f;
    float Height = 3.0f;
    void Describe(hh::StateList& out) const override;
};

// The controller's trailer component; disabled until the trailer is coupled.
class TrailerController : public hh::Component {};

// The controller's global on-screen control type.
enum class MobileControlType { TouchScreen = 0, SteeringWheel = 2 };
MobileControlType GetMobileControlType();
void SetMobileControlType(MobileControlType type);

// --- ads -------------------------------------------------------------------------------------

// The ads manager's calls the driving scene makes. Without an ads manager the interstitial flow
// ends at once (nothing is shown, nothing waits); tests replace these with a recorder.
struct Ads {
    static void ShowInterstitial();
    static bool MoveOnAfterAd();
    static void ShowBanner(int bannerIndex);

    struct Hooks {
        std::function<void()> ShowInterstitial;
        std::function<bool()> MoveOnAfterAd;
        std::function<void(int)> ShowBanner;
    };
    static void SetHooks(Hooks hooks);
    static void ResetHooks() { SetHooks({}); }
};

} // namespace seam
