// SPDX-License-Identifier: GPL-3.0-or-later
// The menu's pictures and stand: mode cards that show their environment, a level grid that is
// opaque and marks locked levels, the turntable that turns the machine under its lamps, and the
// icons drawn for the HUD and the grid.
#include "scenes/HudArt.h"
#include "scenes/ModePictures.h"
#include "scenes/levels/LevelData.h"
#include "tests/scenes/frontend/MenuFixture.h"

#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace hh::test {
namespace {

// Mean colour of a picture, 0..1 per channel, and the share of pixels drawn (alpha over half).
struct PictureStats {
    glm::vec3 Mean{0.0f};
    float Ink = 0.0f;
    bool Opaque = true;
};

PictureStats Stats(const Sprite& sprite) {
    PictureStats s;
    const auto& px = sprite.Texture->Pixels();
    const size_t n = px.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        s.Mean += glm::vec3(px[i * 4], px[i * 4 + 1], px[i * 4 + 2]) / 255.0f;
        s.Ink += px[i * 4 + 3] > 127 ? 1.0f : 0.0f;
        s.Opaque = s.Opaque && px[i * 4 + 3] == 255;
    }
    s.Mean /= static_cast<float>(n);
    s.Ink /= static_cast<float>(n);
    return s;
}

// Share of pixels where two same-sized pictures differ by more than a tenth in any channel.
float Difference(const Sprite& a, const Sprite& b) {
    const auto &pa = a.Texture->Pixels(), &pb = b.Texture->Pixels();
    if (pa.size() != pb.size())
        return 1.0f;
    size_t differing = 0;
    for (size_t i = 0; i < pa.size(); i += 4) {
        for (int k = 0; k < 4; ++k) {
            if (std::abs(pa[i + k] - pb[i + k]) > 25) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<float>(differing) / static_cast<float>(pa.size() / 4);
}

class MenuArt : public MenuTest {
protected:
    void SetUp() override { OpenMenu(); }
    // A child of a uniquely named object.
    GameObject& Child(const std::string& object, const std::string& child) {
        Transform* t = Object(object).GetTransform().Find(child);
        EXPECT_NE(t, nullptr) << object << "/" << child;
        return t ? t->Owner() : Object(object);
    }
    // An element's rectangle in its parent's units, for elements pinned at the parent's centre.
    static glm::vec4 Box(GameObject& o) {
        auto* r = o.GetComponent<RectTransform>();
        const Vec2 at = r->AnchoredPosition(), half = r->SizeDelta * 0.5f;
        return {at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
    }
};

} // namespace

// Every card carries its own mode's picture, whole and opaque, inside the card and above its
// name; no two modes share a picture or look nearly alike.
TEST_F(MenuArt, EachModeCardShowsAPictureOfItsOwnEnvironment) {
    std::vector<Sprite> shown;
    for (LevelMode mode : kAllLevelModes) {
        const std::string card = std::string(LevelModeTitle(mode)) + "ModeButton";
        SCOPED_TRACE(card);
        GameObject& picture = Child(card, "Picture");
        auto* image = picture.GetComponent<Image>();
        ASSERT_NE(image, nullptr);
        ASSERT_FALSE(image->Sprite.Empty());
        EXPECT_EQ(image->Sprite.Texture, mode_pictures::Picture(mode).Texture) << "made once";
        EXPECT_TRUE(Stats(image->Sprite).Opaque);
        EXPECT_FALSE(image->RaycastTarget) << "a press on the picture is a press on the card";
        const Vec2 cardSize = Object(card).GetComponent<RectTransform>()->SizeDelta;
        const Vec2 pictureSize = picture.GetComponent<RectTransform>()->SizeDelta;
        EXPECT_LE(pictureSize.x, cardSize.x);
        EXPECT_LT(pictureSize.y, cardSize.y);
        EXPECT_EQ(Child(card, "ModeName").GetComponent<Text>()->GetText(), LevelModeTitle(mode));
        shown.push_back(image->Sprite);
    }
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_GT(Difference(shown[a], shown[b]), 0.5f) << "modes " << a << " and " << b;
}

// Pressing the picture's part of a card chooses that mode.
TEST_F(MenuArt, PressingACardWithAPictureStillChoosesItsMode) {
    Click("PlayButton");
    game.Advance(1.2);
    Click("PlayButtonOnTractorSelectionKVZ");
    game.Advance(1.2);
    Click("PlayButtonOnTrailerSelectionKVZ");
    game.Advance(1.6);
    Click("CityModeButton");
    game.Advance(0.2);
    EXPECT_EQ(Manager().CurrentMode(), LevelMode::City);
}

// The board under each grid is opaque and holds every level button; locked buttons stay opaque
// too, show the padlock exactly while locked, and keep their number; the star slot is ready.
TEST_F(MenuArt, TheLevelGridIsOpaqueAndMarksLockedLevelsWithAPadlock) {
    Manager().SelectLevel(LevelMode::Bumpy, 1);
    Manager().SetMode(LevelMode::Bumpy);
    Menu().OnModeClick(LevelMode::Bumpy); // refreshes the pages: level 1 open, the rest locked
    game.Advance(1.6);
    for (LevelMode mode : kAllLevelModes) {
        const std::string title(LevelModeTitle(mode));
        SCOPED_TRACE(title);
        GameObject& board = Child(title + "LevelsPanelKVZ", "LevelGrid");
        EXPECT_FLOAT_EQ(board.GetComponent<Image>()->DrawColor().a, 1.0f);
        EXPECT_FLOAT_EQ(board.GetTransform().Find("Fill")->Owner().GetComponent<Image>()->Color.a,
                        1.0f);
        const glm::vec4 area = Box(board);
        for (int level = 1; level <= kLevelsPerMode; ++level) {
            GameObject& button = Object(title + "Level" + std::to_string(level));
            const glm::vec4 b = Box(button);
            EXPECT_TRUE(b.x >= area.x && b.y >= area.y && b.z <= area.z && b.w <= area.w)
                << "level " << level << " lies on the board";
            auto* image = button.GetComponent<Image>();
            auto* press = button.GetComponent<Button>();
            const bool locked = !press->Interactable;
            EXPECT_EQ(locked, level > 1) << level;
            EXPECT_FLOAT_EQ(image->DrawColor().a, 1.0f) << "level " << level;
            GameObject& lock = button.GetTransform().Find("Lock")->Owner();
            EXPECT_EQ(lock.ActiveSelf(), locked) << level;
            auto* padlock = lock.GetTransform().Find("LockIcon")->Owner().GetComponent<Image>();
            EXPECT_EQ(padlock->Sprite.Texture, hud_art::Padlock().Texture);
            EXPECT_EQ(button.GetTransform().Find("Text")->Owner().GetComponent<Text>()->GetText(),
                      std::to_string(level));
            Transform* stars = button.GetTransform().Find("Stars");
            ASSERT_NE(stars, nullptr);
            EXPECT_EQ(stars->Children().size(), 3u);
        }
    }
    // Unlocking a level lifts its padlock on the next frame.
    GameObject& second = Object("BumpyLevel2");
    second.GetComponent<Button>()->Interactable = true;
    game.Step();
    EXPECT_FALSE(second.GetTransform().Find("Lock")->Owner().ActiveSelf());
}

// The turntable turns the machine a full turn every 15 s of game time, stands still with the
// clock, and four lamps reach the machine on it.
TEST_F(MenuArt, TheTurntableTurnsTheMachineUnderItsLamps) {
    Transform& models = Object("StandModels").GetTransform();
    auto heading = [&] {
        const Vec3 f = models.Forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    };
    auto turned = [](float from, float to) { return std::fmod(to - from + 720.0f, 360.0f); };
    const float start = heading();
    game.Advance(3.75);
    EXPECT_NEAR(turned(start, heading()), 90.0f, 3.0f);
    game.Advance(7.5);
    EXPECT_NEAR(turned(start, heading()), 270.0f, 3.0f);
    game.GetEngine().SetTimeScale(0.0);
    const float stopped = heading();
    game.Advance(2.0);
    EXPECT_NEAR(heading(), stopped, 0.01f) << "a stopped clock stops the turntable";
    game.GetEngine().SetTimeScale(1.0);

    const Vec3 machine = Object("StandPivot").GetTransform().Position();
    int spots = 0;
    for (Light* light : Light::LocalLightsNear(machine, 1.0f)) {
        if (light->Type != LightType::Spot || light->Owner().Name != "StandLamp")
            continue;
        ++spots;
        const Vec3 toMachine = glm::normalize(machine - light->GetTransform().Position());
        EXPECT_GT(glm::dot(light->Direction(), toMachine), std::cos(glm::radians(15.0f)))
            << "aimed at the machine";
    }
    EXPECT_EQ(spots, Light::kMaxLocalLights);
}

// Each icon is a clear shape: some ink and much clear ground, pairwise unlike; the pause bars and
// the star and the coin are mirror images of themselves.
TEST(HudIcons, EachIconIsItsOwnClearShape) {
    const struct {
        const char* Name;
        Sprite Icon;
        bool MirrorsLeftRight;
    } icons[] = {
        {"camera", hud_art::Camera(), false},  {"headlight", hud_art::Headlight(), false},
        {"pause", hud_art::Pause(), true},     {"horn", hud_art::Horn(), false},
        {"padlock", hud_art::Padlock(), true}, {"star", hud_art::Star(), true},
        {"wheel", hud_art::Wheel(), false},    {"coin", hud_art::Coin(), true},
    };
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.Name);
        const PictureStats s = Stats(icon.Icon);
        EXPECT_GT(s.Ink, 0.12f);
        EXPECT_LT(s.Ink, 0.7f);
        if (icon.MirrorsLeftRight) {
            const auto& px = icon.Icon.Texture->Pixels();
            const int w = icon.Icon.Texture->Width(), h = icon.Icon.Texture->Height();
            int unlike = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w / 2; ++x)
                    unlike +=
                        std::abs(px[(y * w + x) * 4 + 3] - px[(y * w + w - 1 - x) * 4 + 3]) > 40;
            EXPECT_LT(unlike, w * h / 200);
        }
    }
    for (size_t a = 0; a < std::size(icons); ++a) {
        for (size_t b = a + 1; b < std::size(icons); ++b) {
            if (icons[a].Icon.Texture->Width() != icons[b].Icon.Texture->Width())
                continue;
            EXPECT_GT(Difference(icons[a].Icon, icons[b].Icon), 0.08f)
                << icons[a].Name << " and " << icons[b].Name;
        }
    }
}

} // namespace hh::test
