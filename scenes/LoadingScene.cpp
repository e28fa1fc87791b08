// SPDX-License-Identifier: GPL-3.0-or-later
// "LoadingKVZ", the first scene: the persistent managers every later scene relies on, and the
// loading screen with its bar.
#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/CrossPromotionManager.h"
#include "audio/SoundSetup.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "frontend/LoadingGameKVZ.h"
#include "scenes/MenuStyle.h"
#include "scenes/Scenes.h"
#include "scenes/levels/LevelEnvironment.h"
#include "state/GameLinks.h"
#include "state/GameManager.h"

namespace {

using namespace menu_style;

// Lets taps through everything under `o`: a notice to read, not a pane to stop the player.
void SeeThroughToTaps(hh::GameObject& o) {
    for (hh::Graphic* g : o.GetComponents<hh::Graphic>())
        g->RaycastTarget = false;
    for (hh::Transform* child : o.GetTransform().Children())
        SeeThroughToTaps(child->Owner());
}

// The ads manager with its configured ad units and banner slots, and its "an advert may appear"
// panel on a canvas of its own that lives as long as the manager. The panel only tells: the
// buttons under it (the pause panel's Resume) still take presses, and the advert itself, when it
// comes, catches every tap.
void BuildAdsManagerObject(const AdsSettings& settings) {
    hh::GameObject* object = hh::GameObject::Create("AdsManager");
    auto* ads = object->AddComponent<AdsManager>();
    settings.ApplyTo(*ads);
    hh::GameObject* canvas = hh::ui::CreateCanvas("AdsCanvas", 100);
    canvas->GetTransform().SetParent(&object->GetTransform());
    // A strip near the top, clear of the panels' titles and buttons it would otherwise hide.
    hh::GameObject* panel = hh::ui::CreatePanel("AdMayAppearPanel", canvas, hh::Vec4(0.0f));
    Box("AdMayAppearBox", panel, {0.5f, 0.85f}, {720.0f, 84.0f});
    Label("AdMayAppearText", panel, hh::Tr("loading", "An advert may appear..."), 44.0f,
          {0.5f, 0.85f}, {680.0f, 70.0f});
    SeeThroughToTaps(*panel);
    panel->SetActive(false);
    ads->AdMayAppearPanel = panel;
}

void BuildLoadingScene() {
    BuildEnvironmentsAhead(); // the driving scene's grounds, made while the menus show
    const auto path = AdsSettings::DefaultPath();
    const std::string document = ReadSettingsDocument(path, UserSettingsPath());
    const AdsSettings settings = AdsSettings::Parse(document, path.string());
    GameLinks::Current() = GameLinks::Parse(document, path.string());

    // Managers first, so a copy made by a later visit removes itself before anything else runs.
    hh::GameObject::Create("GameManager")->AddComponent<GameManager>();
    BuildSoundManagerObject();
    BuildAdsManagerObject(settings);
    settings.ApplyTo(
        *hh::GameObject::Create("CrossPromotionManager")->AddComponent<CrossPromotionManager>());

    hh::GameObject* cameraObject = hh::GameObject::Create("LoadingCamera");
    auto* camera = cameraObject->AddComponent<hh::Camera>();
    camera->Clear = hh::CameraClear::SolidColor;
    camera->BackgroundColor = hh::Vec4(0.16f, 0.30f, 0.16f, 1.0f);

    hh::GameObject* canvas = hh::ui::CreateCanvas("Canvas");
    hh::ui::CreatePanel("Background", canvas, hh::Vec4(0.20f, 0.42f, 0.18f, 1.0f));
    hh::ui::CreatePanel("Horizon", canvas, hh::Vec4(0.55f, 0.75f, 0.95f, 1.0f))
        ->GetComponent<hh::RectTransform>()
        ->AnchorMin = hh::Vec2(0.0f, 0.45f);
    Label("Title", canvas, "HitchHaul", 150.0f, {0.5f, 0.68f}, {1600.0f, 200.0f}, {}, kGold);
    Label("Subtitle", canvas, hh::Tr("main menu", "Tractor & Trailer Driving"), 56.0f,
          {0.5f, 0.56f}, {1600.0f, 80.0f});

    hh::GameObject* base = Box("LoadingBaseBar", canvas, {0.5f, 0.22f}, {1000.0f, 56.0f});
    base->SetActive(false);
    hh::Image* bar =
        hh::ui::CreateImage("LoadingBar", base, {0.5f, 0.5f}, {984.0f, 40.0f}, {}, kGold);
    bar->Type = hh::ImageType::Filled;
    bar->SetFillAmount(0.0f);
    Label("LoadingText", base, hh::Tr("loading", "Loading..."), 44.0f, {0.5f, 1.0f},
          {800.0f, 60.0f}, {0.0f, 50.0f});

    auto* loading = hh::GameObject::Create("LoadingGameKVZ")->AddComponent<LoadingGameKVZ>();
    loading->LoadingBar = bar;
    loading->LoadingBaseBar = base;
}

SceneRegistration registration("LoadingKVZ", BuildLoadingScene);

} // namespace
