// The stand-ins of EngineSeams.h.
#include "gameplay/EngineSeams.h"

#include "engine/core/Engine.h"

namespace seam {

namespace {

struct SkyboxState {
    SkyMaterialPtr Sky;
    std::string Scene;
    uint32_t SceneId = 0;
};

SkyboxState& Skybox() {
    static SkyboxState state;
    return state;
}

MobileControlType& ControlType() {
    static MobileControlType type = MobileControlType::TouchScreen;
    return type;
}

Ads::Hooks& AdsHooks() {
    static Ads::Hooks hooks;
    return hooks;
}

uint32_t ActiveSceneId() {
    hh::Engine* engine = hh::Engine::TryCurrent();
    return engine ? engine->ActiveSceneId() : 0;
}

} // namespace

void Light::Describe(hh::StateList& out) const {
    out.push_back({"Intensity", static_cast<double>(Intensity)});
    out.push_back({"Shadows", Shadows == LightShadows::None   ? std::string("None")
                              : Shadows == LightShadows::Hard ? std::string("Hard")
                                                              : std::string("Soft")});
}

void Material::SetTexture(std::string_view property, hh::TexturePtr texture) {
    auto it = textures_.find(property);
    if (it == textures_.end())
        textures_.emplace(std::string(property), std::move(texture));
    else
        it->second = std::move(texture);
}

hh::TexturePtr Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

SkyMaterialPtr ActiveSkybox() {
    // A skybox belongs to the scene that set it, as a scene's render settings would.
    return Skybox().SceneId == ActiveSceneId() ? Skybox().Sky : nullptr;
}

void SetActiveSkybox(SkyMaterialPtr sky) {
    Skybox().Sky = std::move(sky);
    Skybox().SceneId = ActiveSceneId();
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Describe(hh::StateList& out) const {
    for (const auto& [name, value] : bools_)
        out.push_back({name, value});
}

void VehicleController::Describe(hh::StateList& out) const {
    out.push_back({"SemiAutomaticGears", SemiAutomaticGears});
    out.push_back({"EngineRunning", engineRunning_});
}

void ChaseCamera::Describe(hh::StateList& out) const {
    out.push_back({"Distance", static_cast<double>(Distance)});
    out.push_back({"Height", static_cast<double>(Height)});
}

MobileControlType GetMobileControlType() {
    return ControlType();
}
void SetMobileControlType(MobileControlType type) {
    ControlType() = type;
}

void Ads::ShowInterstitial() {
    if (AdsHooks().ShowInterstitial)
        AdsHooks().ShowInterstitial();
}

bool Ads::MoveOnAfterAd() {
    return AdsHooks().MoveOnAfterAd ? AdsHooks().MoveOnAfterAd() : true;
}

void Ads::ShowBanner(int bannerIndex) {
    if (AdsHooks().ShowBanner)
        AdsHooks().ShowBanner(bannerIndex);
}

void Ads::SetHooks(Hooks hooks) {
    AdsHooks() = std::move(hooks);
}

} // namespace seam
