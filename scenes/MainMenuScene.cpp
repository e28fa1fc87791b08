// SPDX-License-Identifier: GPL-3.0-or-later
// "MainMenuKVZ": the farmyard behind the menu with the showroom stand, its two cameras, and the
// menu's canvas (sliding pages, pop-ups, messages, the cross-promotion views), every element
// bound to the menu controller and named after the field that holds it.
#include "ads/CPIconAd.h"
#include "ads/CPPopUpAd.h"
#include "audio/SoundSetup.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/FocusNavigator.h"
#include "frontend/ActionManagerKVZ.h"
#include "frontend/CameraRotationKVZ.h"
#include "frontend/LockedLook.h"
#include "frontend/MainMenuKVZ.h"
#include "frontend/MenuRest.h"
#include "frontend/PrivacyKVZ.h"
#include "frontend/StandCaption.h"
#include "gameplay/ControlsScreen.h"
#include "scenes/HudArt.h"
#include "scenes/MenuStyle.h"
#include "scenes/ModePictures.h"
#include "scenes/Scenes.h"
#include "scenes/VehicleModels.h"
#include "scenes/levels/LevelData.h"
#include "state/GameManager.h"
#include "state/Settings.h"

#include <cmath>
#include <iterator>
#include <string>

namespace {

using namespace menu_style;
using hh::GameObject;
using hh::Vec2;
using hh::Vec3;
using hh::Vec4;

// Position and angles are in the parent's space; with no parent they are world values. The mesh
// and material are shared pointers taken by value and moved into the renderer, so a caller that
// passes the same material several times, as the fence and tree loops do, shares one material
// among those objects.
GameObject* Mesh(const char* name, hh::MeshPtr mesh, hh::MaterialPtr material, Vec3 position,
                 GameObject* parent = nullptr, Vec3 euler = Vec3(0.0f)) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<hh::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// ---- The farmyard and the stand ----------------------------------------------------------

void BuildYard() {
    auto* settings = GameObject::Create("RenderSettings")->AddComponent<hh::RenderSettings>();
    settings->Skybox = hh::SkyMaterial::Day();
    // The fog ends at 380, short of the 500 far clip that both cameras in this scene use, so
    // distant scenery fades out before the clip plane can cut it. Keep FogEnd below FarClip if
    // either changes.
    settings->FogStart = 80.0f;
    settings->FogEnd = 380.0f;

    GameObject* sun = GameObject::Create("DirectionalLight");
    sun->GetTransform().SetEulerAngles({45.0f, -40.0f, 0.0f});
    auto* light = sun->AddComponent<hh::Light>();
    light->Intensity = 1.1f;
    light->Shadows = hh::LightShadows::Soft;

    auto grass = hh::Material::Make("Grass", Vec4(1.0f), hh::ProceduralTextures::Grass());
    grass->Tiling = Vec2(60.0f);
    Mesh("Ground", hh::Mesh::Plane(Vec2(600.0f)), grass, Vec3(0.0f));
    auto concrete = hh::Material::Make("Concrete", Vec4(1.0f), hh::ProceduralTextures::Concrete());
    concrete->Tiling = Vec2(6.0f);
    // Half of the 0.1 thickness is added to the height, so the slab runs from y 0 to y 0.1. Its
    // top stays clear of the grass plane at y 0; at the same height the two surfaces would
    // flicker. Things that stand on the concrete count from 0.1.
    Mesh("Yard", hh::Mesh::Box({40.0f, 0.1f, 40.0f}), concrete, {0.0f, 0.05f, 0.0f});

    auto wood = hh::Material::Make("BarnWood", Vec4(0.78f, 0.30f, 0.22f, 1.0f),
                                   hh::ProceduralTextures::Wood());
    wood->Tiling = Vec2(3.0f, 2.0f);
    auto roof = hh::Material::Make("BarnRoof", Vec4(0.35f, 0.36f, 0.40f, 1.0f));
    // The empty root carries the barn's place and its 25 degree turn, so the walls and both roof
    // slabs below are laid out as if the barn stood straight at the origin.
    GameObject* barn = GameObject::Create("Barn");
    barn->GetTransform().SetPosition({-30.0f, 0.0f, -36.0f});
    barn->GetTransform().SetEulerAngles({0.0f, 25.0f, 0.0f});
    Mesh("Walls", hh::Mesh::Box({10.0f, 6.0f, 14.0f}), wood, {0.0f, 3.0f, 0.0f}, barn);
    // The two slabs lean on each other. With a half width of 3.1 and a tilt of 38 degrees, the
    // inner edge lies at x -2.4 + 3.1 * cos 38 = about 0.04 and y 7.2 + 3.1 * sin 38 = about 9.1,
    // so both slabs meet over the middle of the walls. The right slab mirrors x and the sign of
    // the tilt; change the width, offset or angle of both together.
    Mesh("RoofL", hh::Mesh::Box({6.2f, 0.25f, 14.6f}), roof, {-2.4f, 7.2f, 0.0f}, barn,
         {0.0f, 0.0f, 38.0f});
    Mesh("RoofR", hh::Mesh::Box({6.2f, 0.25f, 14.6f}), roof, {2.4f, 7.2f, 0.0f}, barn,
         {0.0f, 0.0f, -38.0f});

    auto silo = hh::Material::Make("Silo", Vec4(0.80f, 0.82f, 0.85f, 1.0f));
    silo->Smoothness = 0.8f;
    Mesh("Silo", hh::Mesh::Cylinder(3.0f, 14.0f, 28), silo, {-46.0f, 7.0f, -18.0f});
    // Set at y 14, where the cylinder ends (centre 7 plus half of its height of 14). Its radius of
    // 3.2 overhangs the silo's 3.0 a little.
    Mesh("SiloTop", hh::Mesh::Cone(3.2f, 2.5f, 28), roof, {-46.0f, 14.0f, -18.0f});

    auto hay =
        hh::Material::Make("Hay", Vec4(0.88f, 0.74f, 0.40f, 1.0f), hh::ProceduralTextures::Sand());
    // Turned 90 degrees about z, the bales lie on their sides. i % 3 gives the place in the row
    // and i / 3 the layer: bales 0 to 2 lie at y 0.9, which less the radius of 0.8 is the top of
    // the concrete at 0.1, and bales 3 and 4 at y 2.4 rest on the first two. The step of 1.7
    // leaves 0.3 between bales 1.4 long.
    for (int i = 0; i < 5; ++i)
        Mesh("HayBale", hh::Mesh::Cylinder(0.8f, 1.4f, 24), hay,
             {9.0f + (i % 3) * 1.7f, 0.9f + (i / 3) * 1.5f, -12.0f}, nullptr, {0.0f, 0.0f, 90.0f});

    auto fence = hh::Material::Make("Fence", Vec4(0.55f, 0.38f, 0.22f, 1.0f));
    // Posts run from x -30 to x 30 in steps of 4, along z 20 where the concrete slab ends. A rail
    // is 4 long and centred 2 beyond its post, so it reaches exactly to the next one. Changing the
    // step means changing the rail's length and its offset of half a step as well.
    for (int i = 0; i < 16; ++i) {
        const float x = -30.0f + i * 4.0f;
        Mesh("FencePost", hh::Mesh::Box({0.2f, 1.4f, 0.2f}), fence, {x, 0.7f, 20.0f});
        Mesh("FenceRail", hh::Mesh::Box({4.0f, 0.15f, 0.1f}), fence, {x + 2.0f, 1.1f, 20.0f});
    }

    auto bark = hh::Material::Make("Bark", Vec4(1.0f), hh::ProceduralTextures::Bark());
    auto leaves = hh::Material::Make("Leaves", Vec4(1.0f), hh::ProceduralTextures::Leaves());
    // No random numbers are used, so the same wood grows on every visit. The angle advances by a
    // fixed amount and the radius is 34 plus a remainder below 40: tree 5 gives 48.5 mod 40 = 8.5,
    // so a radius of 42.5. The minimum of 34 keeps trees off the concrete, whose corners are about
    // 28.3 from the centre, and outside the sweep camera's circle of 26.
    for (int i = 0; i < 30; ++i) {
        const float a = i * 2.39996f;
        const float r = 34.0f + std::fmod(i * 9.7f, 40.0f);
        GameObject* tree = GameObject::Create("Tree");
        tree->GetTransform().SetPosition({std::sin(a) * r, 0.0f, std::cos(a) * r});
        // Scales run from 1.0 to just under 1.7. The root stands at ground level and the trunk's
        // centre is at half its height, so a larger tree grows upward from its foot and does not
        // sink into or rise off the grass.
        tree->GetTransform().SetLocalScale(Vec3(1.0f + std::fmod(i * 0.37f, 0.7f)));
        Mesh("Trunk", hh::Mesh::Cylinder(0.3f, 2.4f, 10), bark, {0.0f, 1.2f, 0.0f}, tree);
        Mesh("Crown", hh::Mesh::Cone(2.0f, 5.0f, 14), leaves, {0.0f, 1.8f, 0.0f}, tree);
    }
}

// What BuildStand hands to the rest of the scene. Position in the two lists is the model's catalog
// index, because the models are added in index order, and BuildMenu copies both lists to the menu,
// so their order must not change. Pivot is read again when the orbit camera is aimed.
struct Stand {
    GameObject* Pivot = nullptr; // what the orbit camera circles and looks at
    std::vector<hh::Ref<GameObject>> Tractors;
    std::vector<hh::Ref<GameObject>> Trailers;
};

// The stand's lamps: spots high over the turntable, above the orbit camera's view, each aimed at
// the machine from another side so it reads lit whichever way it faces.
void BuildStandLamps(GameObject* root) {
    // The number of lamps is the engine's own limit for local lights, so the stand claims the
    // whole of it and another spot or point light in this scene would go past the limit. The 90
    // degree spacing below suits four lamps: 45, 135, 225 and 315 degrees. A fifth would land on
    // the first again.
    constexpr int kLamps = hh::Light::kMaxLocalLights;
    constexpr float kRadius = 3.6f, kHeight = 7.5f;
    for (int i = 0; i < kLamps; ++i) {
        const float a = (45.0f + 90.0f * i) * 3.14159265f / 180.0f;
        GameObject* lamp = GameObject::Create("StandLamp", root);
        // The position has to come before LookAt, which works out the aim from where the lamp is
        // at that moment. The position is local to the stand's root, so the lamp hangs 0.2 higher
        // in the world, at 7.7.
        lamp->GetTransform().SetLocalPosition(
            {std::sin(a) * kRadius, kHeight, std::cos(a) * kRadius});
        lamp->GetTransform().LookAt(Vec3(0.0f, 0.8f, 0.0f));
        auto* spot = lamp->AddComponent<hh::Light>();
        spot->Type = hh::LightType::Spot;
        spot->Intensity = 1.8f;
        spot->Color = Vec3(1.0f, 0.95f, 0.86f);
        // A lamp is about 7.8 from its aim point (3.6 across and 6.9 down), so a range of 16
        // leaves the machine well inside its reach. Check this again if kRadius or kHeight grows.
        spot->Range = 16.0f;
        spot->SpotAngle = 60.0f;
    }
}

// Builds a small hierarchy whose levels matter: the root stands still with the ring and lamps, the
// turntable under it turns, and the deck marks and models hang from the turntable and turn with
// it. A part hung from the wrong level would spin when it should stand still, or the reverse.
Stand BuildStand() {
    Stand stand;
    auto metal = hh::Material::Make("StandMetal", Vec4(0.30f, 0.32f, 0.36f, 1.0f));
    metal->Smoothness = 0.8f;
    auto ring = hh::Material::Make("StandRing", Vec4(1.0f, 0.78f, 0.2f, 1.0f));
    ring->Emission = Vec3(0.55f, 0.4f, 0.08f); // a lit rim round the base
    auto deck = hh::Material::Make("StandDeck", Vec4(0.45f, 0.47f, 0.5f, 1.0f),
                                   hh::ProceduralTextures::Concrete());
    deck->Smoothness = 0.6f;
    // The base is 0.4 high and centred at 0.2, so it stands on y 0 and heights of its children
    // count from 0.2. It covers the concrete slab, whose top is at 0.1.
    GameObject* root =
        Mesh("ShowroomStand", hh::Mesh::Cylinder(4.2f, 0.4f, 48), metal, {0.0f, 0.2f, 0.0f});
    // With a radius of 4.35 against the base's 4.2, the ring shows as a lip of 0.15 round the
    // foot. Its world span is about -0.01 to 0.29, so the top of the base stays above it.
    Mesh("StandRing", hh::Mesh::Cylinder(4.35f, 0.3f, 48), ring, {0.0f, -0.06f, 0.0f}, root);
    BuildStandLamps(root);
    // The turntable turns the machine once every 15 s; the marks on its deck show it turning
    // even when the machine is round.
    GameObject* turntable =
        Mesh("Turntable", hh::Mesh::Cylinder(3.9f, 0.06f, 48), deck, {0.0f, 0.22f, 0.0f}, root);
    turntable->AddComponent<ActionManagerKVZ>()->actionType = TweenActionType::ROTATE360;
    // The deck and its marks lie flat on the stand: casting would only put them in the shadow
    // map of what moves, redrawn every frame, for shadows nobody sees.
    turntable->GetComponent<hh::MeshRenderer>()->CastShadows = false;
    // Eight marks, 45 degrees apart, on a circle of radius 3.5. The extra 90 degrees of yaw turns
    // the box's long side, which is along x, to point at the centre. With a length of 0.5 a mark
    // reaches 3.75, inside the deck's radius of 3.9. At local height 0.04 and 0.02 thick, it sits
    // right on the deck's top at 0.03.
    for (int i = 0; i < 8; ++i) {
        const float a = i * 3.14159265f / 4.0f;
        Mesh("DeckMark", hh::Mesh::Box({0.5f, 0.02f, 0.12f}), ring,
             {std::sin(a) * 3.5f, 0.04f, std::cos(a) * 3.5f}, turntable,
             {0.0f, i * 45.0f + 90.0f, 0.0f})
            ->GetComponent<hh::MeshRenderer>()
            ->CastShadows = false;
    }
    // One group holds the height and the starting angle shared by the models. The deck is 0.06
    // thick about its own centre, so the offset of 0.03 puts a model's origin on its surface.
    // Being a child of the turntable, the group turns with the deck.
    GameObject* models = GameObject::Create("StandModels", turntable);
    models->GetTransform().SetLocalPosition({0.0f, 0.03f, 0.0f});
    models->GetTransform().SetLocalEulerAngles({0.0f, 35.0f, 0.0f});
    // Every catalog model is built now and kept, so a change of selection is just a matter of
    // which one is active. The loop index becomes the list index; skipping an entry here would
    // shift the models after it against the catalog.
    for (int i = 0; i < vehicle_models::kTractorCount; ++i)
        stand.Tractors.emplace_back(vehicle_models::BuildTractorModel(i, models));
    for (int i = 0; i < vehicle_models::kTrailerCount; ++i)
        stand.Trailers.emplace_back(vehicle_models::BuildTrailerModel(i, models));
    // Only the selected model shows; the menu's stand preparation picks it 0.1 s in.
    for (const auto& m : stand.Tractors)
        m->SetActive(false);
    for (const auto& m : stand.Trailers)
        m->SetActive(false);
    // A separate object at the height of 1.3, not a child of the turntable. The orbit camera can
    // follow it without being carried round by the turning deck or disturbed when another model is
    // shown.
    stand.Pivot = GameObject::Create("StandPivot");
    stand.Pivot->GetTransform().SetPosition({0.0f, 1.3f, 0.0f});
    return stand;
}

// ---- Canvas pieces -----------------------------------------------------------------------

GameObject* Page(const char* name, GameObject* canvas, bool onScreen) {
    // The common base of the pages: a clear panel over the canvas, parked at kOffScreenX unless it
    // is the one shown first. A parked page stays active, so it is hidden by its position alone
    // and ActiveInHierarchy is no test for which page is on screen.
    GameObject* page = hh::ui::CreatePanel(name, canvas, Vec4(0.0f));
    // The clear panel would otherwise catch taps over its whole area, including those meant for
    // whatever lies behind its empty parts. The loading page switches this back on because it has
    // to block.
    page->GetComponent<hh::Image>()->RaycastTarget = false;
    if (!onScreen)
        page->GetTransform().SetLocalPosition({MainMenuKVZ::kOffScreenX, 0.0f, 0.0f});
    // Each page opens with the focus on its main action (set by its builder), else on its first
    // button.
    page->AddComponent<hh::FocusHome>();
    return page;
}

// The main action of a page: the first of `choices` shown.
void FocusOn(GameObject* page, std::vector<hh::Ref<GameObject>> choices) {
    // Needs a page made by Page, which adds the FocusHome that is used here without a null check.
    // The choices are moved into the function and outlive this call. They are tested when the
    // focus is asked for, not now, so the answer follows which buttons are shown at that time.
    page->GetComponent<hh::FocusHome>()->Main = [choices = std::move(choices)]() -> GameObject* {
        for (const auto& c : choices) {
            // A choice whose object is gone is skipped like a hidden one. ActiveInHierarchy also
            // looks at the parents, so a button that is itself on under a switched off parent does
            // not count.
            if (GameObject* o = c.Get(); o && o->ActiveInHierarchy())
                return o;
        }
        return nullptr;
    };
}

void Title(GameObject* page, const hh::Phrase& text) {
    Label("Title", page, text, 80.0f, {0.5f, 0.83f}, {1400.0f, 110.0f});
}

// Makes the button at the page's top left corner with no action attached. Callers go through
// AddBack, which tells the menu which page is being left.
hh::Button* Back(const std::string& name, GameObject* page) {
    return Button(name, page, hh::Tr("menu", "< Back"), {0.0f, 1.0f}, {240.0f, 100.0f},
                  {150.0f, -80.0f}, kGrey);
}

// Gold frame around a button: the highlight of the preselected level.
void AddGlow(GameObject* button, Vec2 size) {
    // The frame is 24 larger than the button in both directions, so a level button of 200 x 140
    // gets one of 224 x 164. The bars are 10 thick and moved inward by half of that, which puts
    // their outer edges on the frame's edge and leaves a gap of 2 to the button.
    GameObject* glow = hh::ui::CreateRect("Glow", button, {0.5f, 0.5f}, size + Vec2(24.0f));
    const float t = 10.0f;
    const Vec2 s = size + Vec2(24.0f);
    hh::ui::CreateImage("Top", glow, {0.5f, 1.0f}, {s.x, t}, {0.0f, -t / 2}, kGold);
    hh::ui::CreateImage("Bottom", glow, {0.5f, 0.0f}, {s.x, t}, {0.0f, t / 2}, kGold);
    hh::ui::CreateImage("Left", glow, {0.0f, 0.5f}, {t, s.y}, {t / 2, 0.0f}, kGold);
    hh::ui::CreateImage("Right", glow, {1.0f, 0.5f}, {t, s.y}, {-t / 2, 0.0f}, kGold);
    // The frame lies over the button's edge, and presses there must still reach the button. The
    // bars are the frame's only children, and each has an Image, so the component is used without
    // a check.
    for (hh::Transform* c : glow->GetTransform().Children())
        c->Owner().GetComponent<hh::Image>()->RaycastTarget = false;
    // The animation sits on the parent, so the four bars grow and shrink as one frame. It starts
    // hidden; a caller gets an unlit button.
    glow->AddComponent<ActionManagerKVZ>()->actionType = TweenActionType::SCALE;
    glow->SetActive(false);
}

// Over a locked level: a dark shade with a padlock, the level's number still readable above it.
void AddLock(GameObject* button, Vec2 size) {
    hh::Image* shade =
        hh::ui::CreateImage("Lock", button, {0.5f, 0.5f}, size, {}, Vec4(0.0f, 0.0f, 0.0f, 0.35f));
    // Neither the shade nor the padlock takes presses. Whether a locked level can be pressed is
    // decided by the button's own Interactable flag, and an unlocked one must not have its presses
    // caught by an overlay.
    shade->RaycastTarget = false;
    hh::Image* padlock = hh::ui::CreateImage("LockIcon", &shade->Owner(), {0.5f, 0.3f},
                                             Vec2(size.y * 0.36f), {}, kGold);
    padlock->Sprite = hud_art::Padlock();
    padlock->RaycastTarget = false;
    button->AddComponent<LockedLook>();
}

// A level's rating under its number: three stars, lit as earned by the menu; hidden for a
// locked level.
GameObject* AddStarSlot(GameObject* button, Vec2 size) {
    // For a level button of 200 x 140 the slot is 160 x 42 and a star is 36.4 wide, with centres
    // 41.9 apart. The row is thus about 120 wide and fits. Stars are named Star1 to Star3 from
    // left to right and begin as dark shapes.
    GameObject* stars =
        hh::ui::CreateRect("Stars", button, {0.5f, 0.17f}, {size.x * 0.8f, size.y * 0.3f});
    const float star = size.y * 0.26f;
    for (int i = 0; i < 3; ++i) {
        hh::Image* s =
            hh::ui::CreateImage("Star" + std::to_string(i + 1), stars, {0.5f, 0.5f}, Vec2(star),
                                {(i - 1) * star * 1.15f, 0.0f}, Vec4(0.0f, 0.0f, 0.0f, 0.45f));
        s->Sprite = hud_art::Star();
        s->RaycastTarget = false;
    }
    stars->SetActive(false);
    return stars;
}

// A pop-up's root: full screen, closed (zero scale), with a shade that dims and blocks the page
// behind it while open.
GameObject* Modal(const char* name, GameObject* canvas) {
    // Closed means scaled to zero, not inactive: the shade is a child, so it vanishes with the
    // root and cannot block the page behind. Opening is a change of the root's scale. The shade is
    // far larger than the 1920 x 1080 reference, so it still covers the edges on screens of other
    // proportions.
    GameObject* root = hh::ui::CreateRect(name, canvas, {0.5f, 0.5f}, {1920.0f, 1080.0f});
    root->GetComponent<hh::RectTransform>()->Stretch();
    hh::ui::CreateImage("Shade", root, {0.5f, 0.5f}, {6000.0f, 4000.0f}, {}, kShade);
    root->GetTransform().SetLocalScale(Vec3(0.0f));
    root->AddComponent<hh::FocusHome>(); // opens on its first choice
    return root;
}

// A coloured note that starts at zero scale. BuildMessages puts the notes under a panel that is
// also at zero scale, so both the panel and the note have to be scaled up before anything is seen.
hh::GameObject* Message(const char* name, GameObject* parent, const hh::Phrase& text, Vec4 accent) {
    GameObject* box = Box(name, parent, {0.5f, 0.5f}, {980.0f, 200.0f}, {0.0f, 120.0f});
    box->GetComponent<hh::Image>()->Color = accent;
    Label("Text", box, text, 56.0f, {0.5f, 0.5f}, {920.0f, 180.0f});
    box->GetTransform().SetLocalScale(Vec3(0.0f));
    return box;
}

// ---- The menu ----------------------------------------------------------------------------

void StatRow(GameObject* box, int row, const hh::Phrase& label, const char* field,
             hh::Ref<hh::Image>& out) {
    // Rows 0 to 3 lie at y 120, 40, -40 and -120. The label sits 14 above the row and the bar 20
    // below it, so the lowest bar ends near -151, inside a box that reaches -190. A fifth row at
    // -200 would fall outside.
    const float y = 120.0f - row * 80.0f;
    Label(std::string(label.Id()) + "Label", box, label, 34.0f, {0.5f, 0.5f}, {360.0f, 44.0f},
          {0.0f, y + 14.0f})
        ->Alignment = hh::TextAnchor::MiddleLeft;
    hh::ui::CreateImage(std::string(label.Id()) + "BarBack", box, {0.5f, 0.5f}, {360.0f, 22.0f},
                        {0.0f, y - 20.0f}, Vec4(0.35f, 0.36f, 0.38f, 1.0f));
    // Made after the grey bar with the same size and place, so it draws on top and the grey shows
    // where the fill is short. The Filled type lets the menu change how much is drawn without
    // resizing the image.
    hh::Image* fill =
        hh::ui::CreateImage(field, box, {0.5f, 0.5f}, {360.0f, 22.0f}, {0.0f, y - 20.0f}, kGreen);
    fill->Type = hh::ImageType::Filled;
    fill->RaycastTarget = false;
    // `out` is a reference to one of the menu's own fields, so this assignment is what connects
    // the bar to the menu.
    out = fill;
}

// The buy button: "UNLOCK" over the price, and a "LOCKED" badge over the model while shown.
hh::Button* BuyButton(const char* name, GameObject* page, const char* priceField,
                      hh::Ref<hh::Text>& price) {
    // The button's own caption is empty because two labels of different sizes take its place. No
    // press handler is added here; BuildShowroomPage attaches the right one to the returned
    // button.
    hh::Button* buy =
        Button(name, page, "", {0.5f, 0.0f}, {520.0f, 150.0f}, {0.0f, 220.0f}, kOrange);
    Label("BuyCaption", &buy->Owner(), hh::Tr("showroom", "UNLOCK"), 46.0f, {0.5f, 0.72f},
          {500.0f, 60.0f});
    // "0" stands in until the menu writes the real price through `price`, which refers to the
    // menu's own field.
    hh::Text* priceText =
        Label(priceField, &buy->Owner(), "0", 44.0f, {0.5f, 0.3f}, {500.0f, 56.0f}, {}, kGold);
    price = priceText;
    Label("CoinsWord", &buy->Owner(), hh::Tr("showroom", "coins"), 30.0f, {0.5f, 0.3f},
          {200.0f, 50.0f}, {170.0f, 0.0f});
    // The badge is a child of the button, raised 60 above its top edge. Hiding the button for an
    // owned machine therefore hides the badge too, with no extra bookkeeping. It lets taps
    // through, since it lies outside the button's own face.
    GameObject* badge = Box("LockedBadge", &buy->Owner(), {0.5f, 1.0f}, {300.0f, 76.0f},
                            {0.0f, 60.0f}, Vec4(0.55f, 0.08f, 0.06f, 0.9f));
    badge->GetComponent<hh::Image>()->RaycastTarget = false;
    Label("LockedText", badge, hh::Tr("showroom", "LOCKED"), 44.0f, {0.5f, 0.5f}, {300.0f, 70.0f});
    return buy;
}

// ---- Layout ------------------------------------------------------------------------------
// Canvas units of the 1920 x 1080 reference screen. Rows of buttons are centred: RowX gives the
// offset of item `i` of `count` spaced `step` apart.
namespace layout {

// Subtracting half of count - 1 centres the row for odd and even counts alike. Five mode cards at
// a step of 340 give -680, -340, 0, 340 and 680; four small buttons at 330 give -495, -165, 165
// and 495; a single item gives 0. The division is done in float, as integers would lose the half
// for even counts.
constexpr float RowX(int i, int count, float step) {
    return (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * step;
}

// Main page.
constexpr Vec2 kGameTitleBox{1400.0f, 190.0f};
// These are fractions of the page's height, measured from the bottom. The names ending in Rise or
// At below are offsets in canvas units from an anchor, so the two kinds must not be mixed.
constexpr float kGameTitleY = 0.78f, kSubtitleY = 0.66f, kPlayY = 0.34f;
constexpr Vec2 kPlaySize{440.0f, 140.0f};
constexpr Vec2 kSmallButtonSize{300.0f, 100.0f};
constexpr float kSmallButtonStep = 330.0f, kSmallButtonRise = 190.0f;
constexpr Vec2 kIconAdSize{200.0f, 200.0f};
constexpr float kIconAdX = 170.0f;

// Showroom pages.
constexpr float kCaptionY = 0.74f, kArrowsY = 0.45f, kArrowX = 380.0f;
constexpr Vec2 kCaptionBox{800.0f, 70.0f};
constexpr Vec2 kArrowSize{130.0f, 160.0f};
constexpr Vec2 kNextSize{460.0f, 140.0f};
constexpr float kBottomButtonRise = 220.0f; // NEXT and UNLOCK, over the banner
constexpr Vec2 kStatsBoxSize{440.0f, 380.0f};
constexpr float kStatsBoxX = 290.0f;

// Mode and level pages.
constexpr Vec2 kModeButtonSize{310.0f, 380.0f};
// Five cards take 4 * 340 + 310 = 1670 of the 1920 units. A sixth would need 2010 and run off the
// screen, so another mode calls for a smaller step and card.
constexpr float kModeButtonStep = 340.0f, kModeButtonsY = 0.48f;
constexpr Vec2 kModePictureSize{288.0f, 216.0f}; // the picture's own 4:3, pixel for pixel at 1080p
// Equal to the margin left and right of the picture, (310 - 288) / 2 = 11, so the card's colour
// shows as an even frame on three sides.
constexpr float kModePictureBelowTop = 11.0f;
constexpr Vec2 kLevelButtonSize{200.0f, 140.0f};
constexpr int kLevelColumns = 5;
constexpr Vec2 kLevelStep{260.0f, 170.0f};
// Rows step down from here by 170, which puts the three rows at 180, 10 and -160. PLAY, 120 high
// and 200 above the bottom edge, has its top at -280, just under the board's lower edge at -254.
// More rows or a larger step would run into it.
constexpr float kFirstLevelRowY = 180.0f;
constexpr Vec2 kLevelGridMargin{50.0f, 24.0f}; // the opaque board round the grid
constexpr Vec4 kLevelGridColor{0.10f, 0.13f, 0.17f, 1.0f};
// A locked level keeps its colour, darkened, and stays opaque.
constexpr Vec4 kLockedTint{0.62f, 0.62f, 0.64f, 1.0f};
constexpr Vec2 kLevelPlaySize{420.0f, 120.0f};
constexpr float kLevelPlayRise = 200.0f;

// Top bar, right-aligned along the top edge.
constexpr float kTopBarY = -70.0f, kTopBarHeight = 96.0f;
// The x values are centres measured from the right edge. Coins cover -980 to -620, the video
// button -580 to -280 and settings -260 to -20, so widening one of them means moving its
// neighbours.
constexpr float kCoinsWidth = 360.0f, kCoinsX = -800.0f;
constexpr float kWatchAdWidth = 300.0f, kWatchAdX = -430.0f;
constexpr float kSettingsWidth = 240.0f, kSettingsX = -140.0f;

// Pop-ups.
constexpr Vec2 kSettingsBoxSize{1100.0f, 820.0f};
// The settings and sound boxes stand side by side: -290 with half of 1100 ends at 260, and 570
// with half of 560 begins at 290. The pair stays 30 apart as long as widths and centres are
// changed together.
constexpr float kSettingsBoxX = -290.0f;
constexpr Vec2 kSoundBoxSize{560.0f, 820.0f};
constexpr float kSoundBoxX = 570.0f;
constexpr Vec2 kGdprBoxSize{1300.0f, 760.0f};
constexpr Vec2 kCloseSize{90.0f, 90.0f};
constexpr Vec2 kCloseAt{-60.0f, -60.0f};
constexpr Vec2 kQualitySize{300.0f, 100.0f};
constexpr float kQualityStep = 320.0f;
constexpr Vec2 kConsentButtonSize{540.0f, 110.0f};
constexpr float kConsentButtonX = 290.0f;
constexpr Vec2 kScreen{1920.0f, 1080.0f};

} // namespace layout

using Call = void (MainMenuKVZ::*)();

// One element of a page: a button bound to a menu operation.
struct ButtonDef {
    // Filled by position in brace lists, so a new field belongs at the end or every list must
    // change. Name is a borrowed pointer: the string behind it has to live until AddButton
    // returns, which is why callers keep built names in local strings.
    const char* Name;
    hh::Phrase Caption;
    Vec2 Anchor;
    Vec2 Size;
    Vec2 Position;
    Vec4 Color;
    // Takes no arguments. Buttons that must pass a mode, a level or an index attach their own
    // function instead of going through this table.
    Call OnClick;
};

hh::Button* AddButton(MainMenuKVZ* menu, GameObject* parent, const ButtonDef& def) {
    hh::Button* b =
        Button(def.Name, parent, def.Caption, def.Anchor, def.Size, def.Position, def.Color);
    // `def` is usually a temporary that is gone after this call, so the member pointer is copied
    // out of it and the function keeps nothing of `def` itself.
    b->OnClick.AddListener([menu, call = def.OnClick] { (menu->*call)(); });
    return b;
}

hh::Button* AddBack(MainMenuKVZ* menu, const std::string& name, GameObject* page,
                    MainMenuKVZ::BackFrom from) {
    hh::Button* back = Back(name, page);
    back->OnClick.AddListener([menu, from] { menu->OnBackClick(from); });
    return back;
}

void BuildMainPage(MainMenuKVZ* menu, GameObject* canvas) {
    using namespace layout;
    // The one page created on screen; the others wait at kOffScreenX.
    GameObject* main = Page("MainMenuPanelKVZ", canvas, true);
    menu->MainMenuPanelKVZ = main;
    hh::Text* title = Label("GameTitle", main, "HitchHaul", 150.0f, {0.5f, kGameTitleY},
                            kGameTitleBox, {}, kGold);
    title->OutlineWidth = 5.0f;
    Label("GameSubtitle", main, hh::Tr("main menu", "Tractor & Trailer Driving"), 52.0f,
          {0.5f, kSubtitleY}, {kGameTitleBox.x, 70.0f});
    hh::Button* play = AddButton(menu, main,
                                 {"PlayButton",
                                  hh::Tr("main menu", "PLAY"),
                                  {0.5f, kPlayY},
                                  kPlaySize,
                                  {},
                                  kGreen,
                                  &MainMenuKVZ::OnPlayClick});
    play->Owner().AddComponent<ActionManagerKVZ>()->actionType = TweenActionType::SCALE;
    FocusOn(main, {hh::Ref<GameObject>(&play->Owner())});
    // The row is laid out from the size of this table, so a new entry recentres the rest by
    // itself. Four buttons take 3 * 330 + 300 = 1290 units, and a fifth would take 1620.
    const struct {
        const char* Name;
        hh::Phrase Caption;
        Vec4 Color;
        Call OnClick;
    } smalls[] = {
        {"MoreGamesButton", hh::Tr("main menu", "More Games"), kBlue,
         &MainMenuKVZ::OnMoreGamesClick},
        {"RateUsButton", hh::Tr("main menu", "Rate Us"), kBlue, &MainMenuKVZ::RateUs},
        {"PrivacyButton", hh::Tr("main menu", "Privacy"), kBlue, &MainMenuKVZ::OnGdprClick},
        {"ExitButton", hh::Tr("main menu", "Exit"), kRed, &MainMenuKVZ::OnExitClick}};
    const int count = static_cast<int>(std::size(smalls));
    for (int i = 0; i < count; ++i) {
        const auto& s = smalls[i];
        AddButton(menu, main,
                  {s.Name,
                   s.Caption,
                   {0.5f, 0.0f},
                   kSmallButtonSize,
                   {RowX(i, count, kSmallButtonStep), kSmallButtonRise},
                   s.Color,
                   s.OnClick});
    }
    hh::Button* icon =
        hh::ui::CreateButton("CPIconAd", main, "", {0.0f, 0.5f}, kIconAdSize, {kIconAdX, 0.0f});
    icon->Owner().AddComponent<ActionManagerKVZ>()->actionType = TweenActionType::ROTATE;
    // Hidden and unclickable until the icon feed is ready.
    auto* iconAd = icon->Owner().AddComponent<CPIconAd>();
    icon->OnClick.AddListener([iconAd] { iconAd->OnAdClick(); });
}

// The tractor and trailer pages differ only in names, fields and operations.
struct ShowroomDef {
    const char* Item; // "Tractor" or "Trailer": the prefix of the page's own objects
    hh::Phrase Title;
    // A pointer to a member: it names which field of the menu to fill, and BuildShowroomPage
    // writes through it. One builder can thus connect two pages to different fields without
    // knowing either of them.
    hh::Ref<GameObject> MainMenuKVZ::*Panel;
    MainMenuKVZ::BackFrom Back;
    Call Left, Right, Next, Buy;
    const char* NextName;
    hh::Ref<GameObject> MainMenuKVZ::*NextField;
    const char* BuyName;
    hh::Ref<GameObject> MainMenuKVZ::*BuyField;
    const char* PriceName;
    hh::Ref<hh::Text> MainMenuKVZ::*PriceField;
};

// Builds one showroom page and stores its panel, NEXT button, buy button and price in the menu
// fields that `def` names. The returned page lets the caller add what the other page lacks, as the
// tractor page does with its statistics.
GameObject* BuildShowroomPage(MainMenuKVZ* menu, GameObject* canvas, const ShowroomDef& def) {
    using namespace layout;
    const std::string item = def.Item;
    GameObject* page = Page((item + "SelectionPanelKVZ").c_str(), canvas, false);
    menu->*def.Panel = page;
    Title(page, def.Title);
    StandCaption* caption =
        Label(item + "Caption", page, "", 48.0f, {0.5f, kCaptionY}, kCaptionBox, {}, kGold)
            ->Owner()
            .AddComponent<StandCaption>();
    // The exact spelling "Trailer" selects trailers; any other Item is treated as a tractor. The
    // same test picks the function that turns an index into a name, so the two settings cannot
    // disagree.
    caption->Trailers = item == "Trailer";
    caption->NameOf =
        caption->Trailers ? vehicle_models::TrailerDisplayName : vehicle_models::TractorDisplayName;
    AddBack(menu, item + "BackButton", page, def.Back);
    // Held in named strings because AddButton receives bare pointers to their text.
    const std::string left = item + "LeftArrow", right = item + "RightArrow";
    AddButton(menu, page,
              {left.c_str(), "<", {0.5f, kArrowsY}, kArrowSize, {-kArrowX, 0.0f}, kBlue, def.Left});
    AddButton(
        menu, page,
        {right.c_str(), ">", {0.5f, kArrowsY}, kArrowSize, {kArrowX, 0.0f}, kBlue, def.Right});
    hh::Button* next = AddButton(menu, page,
                                 {def.NextName,
                                  hh::Tr("showroom", "NEXT"),
                                  {0.5f, 0.0f},
                                  kNextSize,
                                  {0.0f, kBottomButtonRise},
                                  kGreen,
                                  def.Next});
    menu->*def.NextField = &next->Owner();
    hh::Button* buy = BuyButton(def.BuyName, page, def.PriceName, menu->*def.PriceField);
    buy->OnClick.AddListener([menu, call = def.Buy] { (menu->*call)(); });
    // NEXT when the item on the stand is owned, else its Buy.
    FocusOn(page, {hh::Ref<GameObject>(&next->Owner()), hh::Ref<GameObject>(&buy->Owner())});
    // The menu gets the object, not the button component, so it can show or hide it whole. Buy
    // starts hidden and NEXT shown, so until the menu changes that, the focus choice above finds
    // NEXT.
    menu->*def.BuyField = &buy->Owner();
    buy->Owner().SetActive(false);
    return page;
}

void BuildShowroomPages(MainMenuKVZ* menu, GameObject* canvas) {
    using M = MainMenuKVZ;
    // The operations with Truck in their names belong to this tractor page. The values must stay
    // in ShowroomDef's order: several neighbours have the same type, so a swapped pair would
    // compile and connect the wrong button or field.
    GameObject* tractors = BuildShowroomPage(
        menu, canvas,
        {"Tractor", hh::Tr("showroom", "Choose your tractor"), &M::TractorSelectionPanelKVZ,
         M::BackFrom::TractorSelection, &M::OnTruckSelectionLeftArrowButtonClicked,
         &M::OnTruckSelectionRightArrowButtonClicked, &M::OnTruckSelectionPlayClick,
         &M::OnBuyTruckButtonClicked, "PlayButtonOnTractorSelectionKVZ",
         &M::PlayButtonOnTractorSelectionKVZ, "BuyButtonOnTractorSelectionKVZ",
         &M::BuyButtonOnTractorSelectionKVZ, "TractorPriceTextKVZ", &M::TractorPriceTextKVZ});
    GameObject* stats =
        Box("StatsBox", tractors, {0.0f, 0.5f}, layout::kStatsBoxSize, {layout::kStatsBoxX, 0.0f});
    // StatRow takes the menu's fields by reference and fills them, so the row number settles just
    // the place on the page and the last argument settles which statistic it shows.
    StatRow(stats, 0, hh::Tr("showroom", "Power"), "PowerFillBarKVZ", menu->PowerFillBarKVZ);
    StatRow(stats, 1, hh::Tr("showroom", "Suspension"), "SuspensionFillBarKVZ",
            menu->SuspensionFillBarKVZ);
    StatRow(stats, 2, hh::Tr("showroom", "Brakes"), "BrakesFillBarKVZ", menu->BrakesFillBarKVZ);
    StatRow(stats, 3, hh::Tr("showroom", "Torque"), "TorqueFillBarKVZ", menu->TorqueFillBarKVZ);
    BuildShowroomPage(
        menu, canvas,
        {"Trailer", hh::Tr("showroom", "Choose your trailer"), &M::TrailerSelectionPanelKVZ,
         M::BackFrom::TrailerSelection, &M::OnTrailerSelectionLeftArrowButtonClicked,
         &M::OnTrailerSelectionRightArrowButtonClicked, &M::OnTrailerSelectionPlayClick,
         &M::OnBuyTrailerButtonClicked, "PlayButtonOnTrailerSelectionKVZ",
         &M::PlayButtonOnTrailerSelectionKVZ, "BuyButtonOnTrailerSelectionKVZ",
         &M::BuyButtonOnTrailerSelectionKVZ, "TrailerPriceTextKVZ", &M::TrailerPriceTextKVZ});
}

// One entry per mode, used for both the mode page and the level pages. The colour serves as the
// card's face, the level buttons' face and the frame of the level board, so a mode keeps one
// colour throughout.
struct ModeLook {
    LevelMode Mode;
    Vec4 Color;
};
// Catalog order, left to right on the mode page.
constexpr ModeLook kModeLooks[] = {
    {LevelMode::Hill, Vec4(0.25f, 0.60f, 0.25f, 1.0f)},
    {LevelMode::Offroad, Vec4(0.60f, 0.40f, 0.20f, 1.0f)},
    {LevelMode::City, Vec4(0.25f, 0.40f, 0.70f, 1.0f)},
    {LevelMode::Bumpy, Vec4(0.70f, 0.30f, 0.25f, 1.0f)},
    {LevelMode::Parking, Vec4(0.45f, 0.30f, 0.65f, 1.0f)},
};

void BuildModePage(MainMenuKVZ* menu, GameObject* canvas) {
    using namespace layout;
    GameObject* modes = Page("ModeSelectionPanelKVZ", canvas, false);
    menu->ModeSelectionPanelKVZ = modes;
    Title(modes, hh::Tr("modes", "Choose a mode"));
    AddBack(menu, "ModeBackButton", modes, MainMenuKVZ::BackFrom::ModeSelection);
    const int count = static_cast<int>(std::size(kModeLooks));
    // The mode last played first.
    modes->GetComponent<hh::FocusHome>()->Main = [modes]() -> GameObject* {
        // Looked up when the page asks for its focus, so it follows the latest game. Without a
        // manager the choice falls to Hill.
        const GameManager* gm = GameManager::Instance();
        const LevelMode last = gm ? gm->LastPlayedMode() : LevelMode::Hill;
        // Found by object name, which must match the name given to the card in the loop below: the
        // mode's title plus "ModeButton". The title is used in both places, not the translatable
        // label, so the search does not depend on the language. If nothing matches, null leaves
        // the choice to the default.
        hh::Transform* card =
            modes->GetTransform().Find(std::string(LevelModeTitle(last)) + "ModeButton");
        return card ? &card->Owner() : nullptr;
    };
    for (int m = 0; m < count; ++m) {
        const ModeLook& look = kModeLooks[m];
        const std::string name(LevelModeTitle(look.Mode));
        // A card: the environment's picture at the top, framed in the mode's colour, and the
        // mode's name and level count beneath.
        hh::Button* modeButton =
            Button(name + "ModeButton", modes, "", {0.5f, kModeButtonsY}, kModeButtonSize,
                   {RowX(m, count, kModeButtonStep), 0.0f}, look.Color);
        // The mode is copied into the function, so the handler does not lean on the loop's
        // variables after the page is built.
        modeButton->OnClick.AddListener([menu, mode = look.Mode] { menu->OnModeClick(mode); });
        GameObject* card = &modeButton->Owner();
        // Anchored at the card's top edge, the centre lies 11 + 216 / 2 = 119 below it. The
        // picture ignores taps so that a press on it counts as a press on the card.
        hh::Image* picture =
            hh::ui::CreateImage("Picture", card, {0.5f, 1.0f}, kModePictureSize,
                                {0.0f, -kModePictureBelowTop - kModePictureSize.y / 2}, kWhite);
        picture->Sprite = mode_pictures::Picture(look.Mode);
        picture->RaycastTarget = false;
        // What remains under the picture: 380 - 11 - 216 = 153. The name is centred at 62 percent
        // of that, about 95 above the card's bottom edge, and the level count at 22 percent, about
        // 34.
        const float below = kModeButtonSize.y - kModePictureBelowTop - kModePictureSize.y;
        Label("ModeName", card, LevelModeLabel(look.Mode), 52.0f, {0.5f, 0.0f}, {300.0f, 70.0f},
              {0.0f, below * 0.62f});
        // TRANSLATORS: {0} is the number of levels in a mode (15).
        Label("Levels", card, hh::Tr("modes", "{0} levels").Arg(kLevelsPerMode), 30.0f,
              {0.5f, 0.0f}, {300.0f, 40.0f}, {0.0f, below * 0.22f});
    }
}

// A mode's level page: fifteen buttons in rows of five, level 1 at the top left.
void BuildLevelPage(MainMenuKVZ* menu, GameObject* canvas, const ModeLook& look) {
    using namespace layout;
    const std::string name(LevelModeTitle(look.Mode));
    GameObject* page = Page((name + "LevelsPanelKVZ").c_str(), canvas, false);
    // A reference into the menu, so everything stored through levelPage below lands in the menu's
    // own record for this mode.
    MainMenuKVZ::LevelPage& levelPage = menu->Page(look.Mode);
    levelPage.Panel = page;
    // TRANSLATORS: {0} is a mode's name (Hill, Offroad, City, Bumpy, Parking).
    Title(page, hh::Tr("levels", "{0}: choose a level").Arg(LevelModeLabel(look.Mode)));
    AddBack(menu, name + "LevelsBackButton", page, MainMenuKVZ::BackFrom::LevelSelection);
    // An opaque board under the grid: the numbers read the same over any picture behind.
    const int rows = (kLevelsPerMode + kLevelColumns - 1) / kLevelColumns;
    // Fifteen levels in five columns make (15 + 4) / 5 = 3 rows, rounded up. The grid is then 4 *
    // 260 + 200 = 1240 wide and 2 * 170 + 140 = 480 high, and the board adds its margin twice:
    // 1340 x 528. Its centre is at 180 - 170 = 10, the middle row.
    const Vec2 grid((kLevelColumns - 1) * kLevelStep.x + kLevelButtonSize.x,
                    (rows - 1) * kLevelStep.y + kLevelButtonSize.y);
    Box("LevelGrid", page, {0.5f, 0.5f}, grid + 2.0f * kLevelGridMargin,
        {0.0f, kFirstLevelRowY - (rows - 1) * kLevelStep.y / 2}, kLevelGridColor)
        ->GetComponent<hh::Image>()
        ->Color = Vec4(look.Color.r, look.Color.g, look.Color.b, 1.0f); // its frame
    for (int i = 0; i < kLevelsPerMode; ++i) {
        const int level = i + 1;
        // Level 8 has i = 7, so column 2 and row 1, which places it at x 0 and y 10, the middle of
        // the grid.
        const int column = i % kLevelColumns, row = i / kLevelColumns;
        const Vec2 at(RowX(column, kLevelColumns, kLevelStep.x),
                      kFirstLevelRowY - row * kLevelStep.y);
        hh::Button* b = Button(name + "Level" + std::to_string(level), page, std::to_string(level),
                               {0.5f, 0.5f}, kLevelButtonSize, at, look.Color);
        b->Colors.Disabled = kLockedTint;
        // The number sits high, the best time under it and the stars (or the padlock) at the
        // bottom, each in a band of its own.
        if (auto* number = b->Owner().GetTransform().Find("Text")) {
            auto* rect = number->Owner().GetComponent<hh::RectTransform>();
            // The text's lower edge moves up to 52 percent of the button, leaving the bottom 67
            // units or so for the best time and the stars. The font is sized from the button's
            // height, about 50 here, so it follows a change of button size.
            rect->AnchorMin = {0.0f, 0.52f};
            number->Owner().GetComponent<hh::Text>()->FontSize = kLevelButtonSize.y * 0.36f;
        }
        b->Interactable = level == 1; // the menu enables unlocked levels as it opens a page
        // Levels count from 1 here, while the page's lists count from 0: level n is entry n - 1 of
        // Buttons, StarSlots and BestTimeTexts.
        b->OnClick.AddListener(
            [menu, mode = look.Mode, level] { menu->OnLevelButtonClick(mode, level); });
        AddGlow(&b->Owner(), kLevelButtonSize);
        // The level's best time between the number and the stars, large enough to read on a
        // 720-line screen.
        levelPage.BestTimeTexts.emplace_back(Label("BestTime", &b->Owner(), "", 26.0f,
                                                   {0.5f, 0.42f},
                                                   {kLevelButtonSize.x - 16.0f, 26.0f}));
        // Made after the number and the best time, so its shade draws over them. The stars come
        // next and would draw above the shade, which is why the slot itself has to be hidden on a
        // locked level.
        AddLock(&b->Owner(), kLevelButtonSize);
        levelPage.StarSlots.emplace_back(AddStarSlot(&b->Owner(), kLevelButtonSize));
        // A level whose file is missing or broken is not offered at all.
        if (!LevelPlayable(look.Mode, level))
            b->Owner().SetActive(false);
        // A level that cannot be played is still added, though its button is hidden. Skipping it
        // would shift the later entries against their level numbers and against the star and time
        // lists.
        levelPage.Buttons.emplace_back(&b->Owner());
    }
    const std::string play = name + "PlayButton";
    // The highest level unlocked; once a level is picked, its PLAY (the menu moves it there).
    page->GetComponent<hh::FocusHome>()->Main = [menu, mode = look.Mode]() -> GameObject* {
        // The page record is read on every call, so a level unlocked after the scene was built is
        // taken into account. A negative index would become a huge unsigned value and fail the
        // size check, which gives null like any other index past the end.
        const MainMenuKVZ::LevelPage& p = menu->Page(mode);
        const auto i = static_cast<size_t>(p.MaxUnlockedIndex);
        return i < p.Buttons.size() ? p.Buttons[i].Get() : nullptr;
    };
    // Each of the five pages gets its own PLAY, yet all of them call the same operation without
    // arguments. The mode and level come from the earlier press on a level button.
    levelPage.PlayButton = &AddButton(menu, page,
                                      {play.c_str(),
                                       hh::Tr("levels", "PLAY"),
                                       {0.5f, 0.0f},
                                       kLevelPlaySize,
                                       {0.0f, kLevelPlayRise},
                                       kGreen,
                                       &MainMenuKVZ::OnLevelSelectionPlayButtonClick})
                                ->Owner();
}

// Shown over the level page while an advert may appear.
void BuildLoadingPage(MainMenuKVZ* menu, GameObject* canvas) {
    GameObject* loading = Page("LoadingPanelKVZ", canvas, false);
    // Undoes two defaults from Page: the panel becomes nearly opaque and takes presses. While
    // parked off screen it covers nothing, so it blocks only once the menu moves it in.
    loading->GetComponent<hh::Image>()->Color = Vec4(0.05f, 0.08f, 0.05f, 0.92f);
    loading->GetComponent<hh::Image>()->RaycastTarget = true; // nothing behind it is pressable
    menu->LoadingPanelKVZ = loading;
    Label("LoadingText", loading, hh::Tr("loading", "Loading..."), 80.0f, {0.5f, 0.5f},
          {1000.0f, 120.0f});
    hh::Image* spinner =
        hh::ui::CreateImage("Spinner", loading, {0.5f, 0.34f}, {90.0f, 90.0f}, {}, kGold);
    spinner->Owner().AddComponent<ActionManagerKVZ>()->actionType = TweenActionType::ROTATE3602D;
}

// Over every page: balance, reward video, settings.
void BuildTopBar(MainMenuKVZ* menu, GameObject* canvas) {
    using namespace layout;
    // Children of the canvas, not of a page, so they stay put while pages slide. They are also
    // made after the pages and draw over them.
    const Vec2 topRight(1.0f, 1.0f);
    GameObject* coins =
        Box("CoinsBox", canvas, topRight, {kCoinsWidth, kTopBarHeight}, {kCoinsX, kTopBarY});
    hh::ui::CreateImage("CoinIcon", coins, {0.0f, 0.5f}, {56.0f, 56.0f}, {48.0f, 0.0f}, kGold)
        ->Sprite = hud_art::Coin();
    hh::Text* cash = Label("TotalCashKVZ", coins, "0", 52.0f, {0.5f, 0.5f}, {240.0f, 80.0f},
                           {30.0f, 0.0f}, kGold);
    cash->Alignment = hh::TextAnchor::MiddleRight;
    menu->TotalCashKVZ = cash;
    hh::Button* watch = AddButton(menu, canvas,
                                  {"WatchAdButtonKVZ",
                                   hh::Tr("main menu", "+100 FREE"),
                                   topRight,
                                   {kWatchAdWidth, kTopBarHeight},
                                   {kWatchAdX, kTopBarY},
                                   kGreen,
                                   &MainMenuKVZ::OnWatchAdClick});
    watch->Owner().AddComponent<ActionManagerKVZ>()->actionType = TweenActionType::SCALE;
    menu->WatchAdButtonKVZ = &watch->Owner();
    AddButton(menu, canvas,
              {"SettingsButton",
               hh::Tr("main menu", "Settings"),
               topRight,
               {kSettingsWidth, kTopBarHeight},
               {kSettingsX, kTopBarY},
               kGrey,
               &MainMenuKVZ::OnSettingsClick});
}

// A slider of one int preference, its range taken from the preference table.
hh::Slider* SettingSlider(const char* name, GameObject* parent, const IntSetting& setting,
                          Vec2 size, Vec2 position) {
    // The slider works in floats over the whole numbers of the preference. Just the range is set;
    // a caller that wants the saved value shown from the start must set it, as the volume loop
    // does.
    return hh::ui::CreateSlider(name, parent, static_cast<float>(setting.Min),
                                static_cast<float>(setting.Max), {0.5f, 1.0f}, size, position);
}

void BuildSettingsPopUp(MainMenuKVZ* menu, GameObject* canvas) {
    using namespace layout;
    GameObject* settingsRoot = Modal("SettingsPanelKVZ", canvas);
    menu->SettingsPanelKVZ = settingsRoot;
    GameObject* settings = Box("SettingsBox", settingsRoot, {0.5f, 0.5f}, kSettingsBoxSize,
                               {kSettingsBoxX, 0.0f}, kPopUp);
    // Beside it, the sound: four volumes in percent (the effects volume above is the switch the
    // pause and a level's end mute).
    GameObject* sound =
        Box("SoundBox", settingsRoot, {0.5f, 0.5f}, kSoundBoxSize, {kSoundBoxX, 0.0f}, kPopUp);
    Label("SoundTitle", sound, hh::Tr("settings", "Sound"), 60.0f, {0.5f, 1.0f}, {480.0f, 90.0f},
          {0.0f, -80.0f});
    // The row number is the identity of a volume: it is passed to OnVolumeChange and indexes
    // VolumeSliders, so reordering rows changes which volume a slider sets. The loop runs to
    // kVolumeCount, not to the table's size, so the two must match.
    const struct {
        const char* Name;
        hh::Phrase Caption;
        const IntSetting& Setting;
    } volumes[] = {
        {"MasterVolumeSlider", hh::Tr("settings", "Master volume"), Settings::MasterVolume},
        {"MusicVolumeSlider", hh::Tr("settings", "Music"), Settings::MusicVolume},
        {"EffectsVolumeSlider", hh::Tr("settings", "Game sounds"), Settings::EffectsVolume},
        {"EngineVolumeSlider", hh::Tr("settings", "Engine"), Settings::EngineVolume}};
    for (int i = 0; i < MainMenuKVZ::kVolumeCount; ++i) {
        // Captions lie at -190, -330, -470 and -610 with the sliders 62 below them. The last
        // slider is centred at -672, above the language button, whose top edge is at -728. A fifth
        // volume would not fit without moving that button.
        const float y = -190.0f - 140.0f * static_cast<float>(i);
        Label(std::string(volumes[i].Name) + "Label", sound, volumes[i].Caption, 38.0f,
              {0.5f, 1.0f}, {480.0f, 54.0f}, {0.0f, y});
        hh::Slider* slider = SettingSlider(volumes[i].Name, sound, volumes[i].Setting,
                                           {440.0f, 44.0f}, {0.0f, y - 62.0f});
        // The saved value is put in quietly and before the listener is added, so building the
        // panel does not pass for a change made by the player.
        slider->SetValueWithoutNotify(static_cast<float>(volumes[i].Setting.GetInRange()));
        slider->OnValueChanged.AddListener([menu, i](float) { menu->OnVolumeChange(i); });
        menu->VolumeSliders[i] = slider;
    }
    Label("SettingsTitle", settings, hh::Tr("settings", "Settings"), 72.0f, {0.5f, 1.0f},
          {560.0f, 100.0f}, {0.0f, -80.0f});
    Button("SettingsCloseButton", settings, "X", {1.0f, 1.0f}, kCloseSize, kCloseAt, kRed)
        ->OnClick.AddListener([menu] { menu->OnBackClick(MainMenuKVZ::BackFrom::Settings); });
    // Under the volumes: the language, named in itself so a player finds their own.
    hh::Button* language = Button("LanguageButton", sound, hh::Tr("settings", "Language"),
                                  {0.5f, 0.0f}, {480.0f, 64.0f}, {0.0f, 60.0f}, kBlue);
    language->OnClick.AddListener([menu] { menu->OnLanguageClick(); });
    // The button's own caption, kept by the menu so that it can be rewritten.
    menu->LanguageText = language->Owner().GetComponentInChildren<hh::Text>(true);
    Label("GraphicsLabel", settings, hh::Tr("settings", "Graphics"), 44.0f, {0.5f, 1.0f},
          {900.0f, 60.0f}, {0.0f, -190.0f});
    // The index is what QualitySetting receives: 0 for Fast, 1 for Good, 2 for Beautiful. Keep
    // this order when adding an entry.
    const struct {
        const char* Name;
        hh::Phrase Caption;
        hh::Ref<hh::Button> MainMenuKVZ::*Field;
    } qualities[] = {{"FastKVZ", hh::Tr("settings", "Fast"), &MainMenuKVZ::FastKVZ},
                     {"GoodKVZ", hh::Tr("settings", "Good"), &MainMenuKVZ::GoodKVZ},
                     {"BeautifulKVZ", hh::Tr("settings", "Beautiful"), &MainMenuKVZ::BeautifulKVZ}};
    const int count = static_cast<int>(std::size(qualities));
    for (int q = 0; q < count; ++q) {
        hh::Button* b = Button(qualities[q].Name, settings, qualities[q].Caption, {0.5f, 1.0f},
                               kQualitySize, {RowX(q, count, kQualityStep), -280.0f}, kWhite);
        // The level in force cannot be pressed: it shows lit, the others dimmed.
        b->Colors.Normal = Vec4(0.22f, 0.36f, 0.55f, 1.0f);
        b->Colors.Pressed = Vec4(0.3f, 0.5f, 0.75f, 1.0f);
        b->Colors.Disabled = kOrange;
        // `q` is copied, so each button keeps its own number after the loop has moved on.
        b->OnClick.AddListener([menu, q] { menu->QualitySetting(q); });
        menu->*qualities[q].Field = b;
    }
    Label("SfxLabel", settings, hh::Tr("settings", "Effects volume"), 44.0f, {0.5f, 1.0f},
          {900.0f, 60.0f}, {0.0f, -400.0f});
    hh::Slider* sfx =
        SettingSlider("SfxSliderKVZ", settings, Settings::Sfx, {800.0f, 50.0f}, {0.0f, -470.0f});
    // The new value is dropped and the handler called without it. The slider itself is given to
    // the menu on the next line.
    sfx->OnValueChanged.AddListener([menu](float) { menu->OnSfxValueChange(); });
    menu->SfxSliderKVZ = sfx;
    Label("CameraFarLabel", settings, hh::Tr("settings", "View distance"), 44.0f, {0.5f, 1.0f},
          {900.0f, 60.0f}, {0.0f, -570.0f});
    // Shorter than the effects slider and moved left to make room for its number: it ends at -60 +
    // 350 = 290, and the text begins at 420 - 100 = 320.
    hh::Slider* far = SettingSlider("CameraFarSliderKVZ", settings, Settings::CameraFar,
                                    {700.0f, 50.0f}, {-60.0f, -640.0f});
    far->OnValueChanged.AddListener([menu](float) { menu->OnCameraFarValueChange(); });
    menu->CameraFarSliderKVZ = far;
    menu->CameraFarTextKVZ =
        Label("CameraFarTextKVZ", settings, std::to_string(Settings::CameraFar.Default), 44.0f,
              {0.5f, 1.0f}, {200.0f, 60.0f}, {420.0f, -640.0f}, kGold);
    // The last row: the trailer path switch and the controls screen side by side.
    hh::Button* aid = Button("ReversingAidButton", settings, MainMenuKVZ::ReversingAidCaption(true),
                             {0.5f, 1.0f}, {330.0f, 76.0f}, {-360.0f, -745.0f}, kBlue);
    // The captions are built for fixed starting states, on for this switch and off for the colour
    // one. Both texts are handed to the menu, which can then replace them.
    aid->OnClick.AddListener([menu] { menu->OnReversingAidClick(); });
    menu->ReversingAidText = aid->Owner().GetComponentInChildren<hh::Text>(true);
    hh::Button* safe =
        Button("ColourSafePathButton", settings, MainMenuKVZ::ColourSafeCaption(false),
               {0.5f, 1.0f}, {330.0f, 76.0f}, {-15.0f, -745.0f}, kBlue);
    safe->OnClick.AddListener([menu] { menu->OnColourSafeClick(); });
    menu->ColourSafeText = safe->Owner().GetComponentInChildren<hh::Text>(true);
    // Keys and controller buttons, over the settings.
    ControlsScreen* controls = ControlsScreen::Build(canvas);
    // The controls screen hangs from the canvas, not from the settings box, and was made after it,
    // so it draws over the settings when opened and does not depend on the box's scale.
    Button("ControlsButton", settings, hh::Tr("settings", "Controls"), {0.5f, 1.0f},
           {300.0f, 76.0f}, {340.0f, -745.0f}, kBlue)
        ->OnClick.AddListener([controls] { controls->Open(); });
}

void BuildPrivacyPopUp(MainMenuKVZ* menu, GameObject* canvas) {
    using namespace layout;
    GameObject* gdprRoot = Modal("GdprPanelKVZ", canvas);
    menu->GdprPanelKVZ = gdprRoot;
    // The consent logic lives on the pop-up's own root, and that root is also the panel it is told
    // to manage. The buttons below call this component and not the menu, which merely holds the
    // root in GdprPanelKVZ.
    auto* privacy = gdprRoot->AddComponent<PrivacyKVZ>();
    privacy->PrivacyAndGdprPanelObj = gdprRoot;
    GameObject* gdpr = Box("GdprBox", gdprRoot, {0.5f, 0.5f}, kGdprBoxSize, {}, kPopUp);
    Label("GdprTitle", gdpr, hh::Tr("privacy", "Your privacy"), 68.0f, {0.5f, 1.0f},
          {1000.0f, 90.0f}, {0.0f, -80.0f});
    hh::Text* body =
        Label("GdprText", gdpr,
              hh::Tr("privacy", "We show adverts to keep HitchHaul free. May we show adverts "
                                "that suit your interests? You can change your choice here at "
                                "any time."),
              40.0f, {0.5f, 0.62f}, {1150.0f, 220.0f});
    body->Bold = false;
    Button("YesButton", gdpr, hh::Tr("privacy", "Yes, relevant ads"), {0.5f, 0.0f},
           kConsentButtonSize, {-kConsentButtonX, 250.0f}, kGreen)
        ->OnClick.AddListener(
            [privacy] { privacy->RelevantOrIrrelevantAds(PrivacyKVZ::kShowRelevant); });
    Button("NoButton", gdpr, hh::Tr("privacy", "No, thanks"), {0.5f, 0.0f}, kConsentButtonSize,
           {kConsentButtonX, 250.0f}, kGrey)
        ->OnClick.AddListener(
            [privacy] { privacy->RelevantOrIrrelevantAds(PrivacyKVZ::kShowIrrelevant); });
    Button("PrivacyPolicyButton", gdpr, hh::Tr("privacy", "Privacy policy"), {0.5f, 0.0f},
           {460.0f, 90.0f}, {0.0f, 100.0f}, kBlue)
        ->OnClick.AddListener([privacy] { privacy->OpenPrivacyPolicy(); });
    // Closing passes no choice on: unlike the Yes and No buttons, it never calls
    // RelevantOrIrrelevantAds.
    Button("GdprCloseButton", gdpr, "X", {1.0f, 1.0f}, kCloseSize, kCloseAt, kRed)
        ->OnClick.AddListener([privacy] { privacy->ClosePrivacyPanel(); });
}

void BuildMessages(MainMenuKVZ* menu, GameObject* canvas) {
    GameObject* notes =
        hh::ui::CreateRect("NotificationsPanelKVZ", canvas, {0.5f, 0.5f}, layout::kScreen);
    notes->GetTransform().SetLocalScale(Vec3(0.0f));
    menu->NotificationsPanelKVZ = notes;
    // Ties each note to the menu field that shows it. A further message needs a field in the menu
    // and a row here; the loop does the rest.
    const struct {
        const char* Name;
        hh::Phrase Text;
        Vec4 Accent;
        hh::Ref<GameObject> MainMenuKVZ::*Field;
    } messages[] = {
        {"NoAdAvailableMsgKVZ", hh::Tr("messages", "No video right now. Try again later."), kGrey,
         &MainMenuKVZ::NoAdAvailableMsgKVZ},
        {"NoCashMsgKVZ", hh::Tr("messages", "Not enough coins!"), kRed, &MainMenuKVZ::NoCashMsgKVZ},
        {"EarnedCashMsgKVZ", hh::Tr("messages", "+100 coins!"), kGreen,
         &MainMenuKVZ::EarnedCashMsgKVZ},
        {"NewTractorUnlockMsgKVZ", hh::Tr("messages", "New tractor unlocked!"), kGreen,
         &MainMenuKVZ::NewTractorUnlockMsgKVZ},
        {"NewTrailerUnlockMsgKVZ", hh::Tr("messages", "New trailer unlocked!"), kGreen,
         &MainMenuKVZ::NewTrailerUnlockMsgKVZ},
    };
    for (const auto& m : messages)
        menu->*m.Field = Message(m.Name, notes, m.Text, m.Accent);
}

// Over everything; the menu opens it at a mode selection once its picture is in.
void BuildCrossPromotionPopUp(MainMenuKVZ* menu, GameObject* canvas) {
    GameObject* popUp = hh::ui::CreateRect("CPPopUpAd", canvas, {0.5f, 0.5f}, layout::kScreen);
    popUp->GetComponent<hh::RectTransform>()->Stretch();
    hh::Image* bg = hh::ui::CreateImage("BgImage", popUp, {0.5f, 0.5f}, {4000.0f, 3000.0f}, {},
                                        Vec4(0.0f, 0.0f, 0.0f, 0.8f));
    // Switches off the image component alone. The object stays active, so CPPopUpAd can bring the
    // dark background back through the BgImage reference.
    bg->SetEnabled(false);
    GameObject* holder = hh::ui::CreateRect("AdHolder", popUp, {0.5f, 0.5f}, {1200.0f, 800.0f});
    hh::Button* adImage =
        hh::ui::CreateButton("AdImage", holder, "", {0.5f, 0.5f}, {1200.0f, 700.0f});
    hh::Button* close =
        Button("CloseIcon", holder, "X", {1.0f, 1.0f}, {100.0f, 100.0f}, {0.0f, 0.0f}, kRed);
    // Shares the corner and size of the X, so the count and the close button take the same spot.
    // With IsWaitForCountDownToCloseAd set below, the advert is told to finish counting before it
    // can be closed.
    hh::Text* countDown =
        Label("CountDownText", holder, "3", 60.0f, {1.0f, 1.0f}, {100.0f, 100.0f}, {0.0f, 0.0f});
    auto* popUpAd = popUp->AddComponent<CPPopUpAd>();
    popUpAd->BgImage = bg;
    popUpAd->AdHolder = holder;
    popUpAd->AdImage = adImage->Owner().GetComponent<hh::Image>();
    popUpAd->CloseIcon = &close->Owner();
    popUpAd->CountDownText = &countDown->Owner();
    popUpAd->IsWaitForCountDownToCloseAd = true;
    adImage->OnClick.AddListener([popUpAd] { popUpAd->OnAdClick(); });
    close->OnClick.AddListener([popUpAd] { popUpAd->OnAdClose(); });
    menu->cppopUpAd = popUpAd;
}

// The controller and its canvas. Pages are made back to front: later ones draw over earlier.
void BuildMenu(const Stand& stand, GameObject* animatedCamera, GameObject* rotatingCamera) {
    auto* menu = GameObject::Create("MainMenuKVZ")->AddComponent<MainMenuKVZ>();
    menu->EaseInwards = hh::Ease::OutBack;
    menu->EaseOutwards = hh::Ease::InBack;
    menu->AnimatedCameraKVZ = animatedCamera;
    menu->RotatingCameraKVZ = rotatingCamera;
    // The menu receives its own copies of the lists, so the Stand need not outlive the building of
    // the scene. The models themselves belong to the scene and are not duplicated here.
    menu->TractorsList = stand.Tractors;
    menu->TrailersList = stand.Trailers;
    menu->AudioManagerKVZ = ConfigureGameMixer();

    GameObject* canvas = hh::ui::CreateCanvas("Canvas");
    BuildMainPage(menu, canvas);
    BuildShowroomPages(menu, canvas);
    BuildModePage(menu, canvas);
    for (const ModeLook& look : kModeLooks)
        BuildLevelPage(menu, canvas, look);
    BuildLoadingPage(menu, canvas);
    // Comes after the pages so that balance, video and settings stay visible and pressable over
    // them, and before the pop-ups so that their shades cover it.
    BuildTopBar(menu, canvas);
    BuildSettingsPopUp(menu, canvas);
    BuildPrivacyPopUp(menu, canvas);
    BuildMessages(menu, canvas);
    BuildCrossPromotionPopUp(menu, canvas);
    // A menu left alone eases to a still picture, which the window keeps without redrawing;
    // input sets it moving at once. The spinner of a wait keeps turning.
    auto* rest = menu->Owner().AddComponent<MenuRest>();
    // Reads a field that BuildLoadingPage fills, so this has to stay after the pages are built.
    rest->KeepMoving.emplace_back(menu->LoadingPanelKVZ.Get());
    rest->Orbit = rotatingCamera->GetComponent<CameraRotationKVZ>();
}

// The order follows the dependencies: the orbit camera is aimed at the stand's pivot, and the menu
// takes the stand's models and both cameras, so it is built last.
void BuildMainMenuScene() {
    BuildYard();
    Stand stand = BuildStand();

    // Behind the main, mode and level pages: a slow sweep over the farmyard.
    GameObject* animated = GameObject::Create("AnimatedCameraKVZ");
    // An empty object at the origin does the turning and carries the camera as its child, 26 out
    // and 9 up, so the camera travels round in a circle. Its aim point lies on the axis of
    // rotation, so the single LookAt below stays right for the whole turn.
    animated->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    animated->AddComponent<ActionManagerKVZ>()->actionType = TweenActionType::ROTATE360;
    GameObject* sweep = GameObject::Create("AnimatedCamera", animated);
    sweep->GetTransform().SetLocalPosition({0.0f, 9.0f, -26.0f});
    sweep->GetTransform().LookAt(Vec3(0.0f, 0.5f, 0.0f));
    auto* sweepCamera = sweep->AddComponent<hh::Camera>();
    sweepCamera->FieldOfView = 55.0f;
    sweepCamera->FarClip = 500.0f;

    // Behind the showroom pages: the orbit around the stand.
    GameObject* rotating = GameObject::Create("RotatingCameraKVZ");
    rotating->GetTransform().SetPosition({6.2f, 3.0f, 6.2f});
    // Needs the position set first, as the direction is taken from there to the pivot. The camera
    // starts about 8.8 out from the axis and 1.7 above the pivot.
    rotating->GetTransform().LookAt(stand.Pivot->GetTransform().Position());
    auto* orbitCamera = rotating->AddComponent<hh::Camera>();
    orbitCamera->FieldOfView = CameraRotationKVZ::kZoomedOut;
    orbitCamera->FarClip = 500.0f;
    orbitCamera->Depth = 1;
    rotating->AddComponent<CameraRotationKVZ>()->vehicleRoot = stand.Pivot;
    // Starts switched off, leaving the sweep as the first view. The menu holds both cameras and
    // can change between them. The orbit component is already attached, which BuildMenu relies on
    // when it looks it up for the resting state.
    rotating->SetActive(false);

    BuildMenu(stand, animated, rotating);
}

// A global object whose constructor runs as the program starts and ties the scene's name to its
// builder. Nothing here calls the builder directly; code that loads the scene must use this exact
// name.
SceneRegistration registration("MainMenuKVZ", BuildMainMenuScene);

} // namespace
