// SPDX-License-Identifier: GPL-3.0-or-later
// Two small looks of the main menu: the lock picture that follows whether a button can be
// pressed, and the showroom caption that says which catalog item stands on the stand.
#include "frontend/LockedLook.h"
#include "frontend/StandCaption.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiBuilder.h"
#include "state/GameManager.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

constexpr double kFrame = 1.0 / 60.0;

} // namespace

// Whatever locks or unlocks the button, the "Lock" child shows exactly while it is locked; a
// lock shown by hand over a pressable button is put right; other children are left alone.
TEST(LockedLook, TheLockShowsExactlyWhileTheButtonCannotBePressed) {
    Engine engine;
    GameObject* canvas = ui::CreateCanvas("Canvas");
    Button* button = ui::CreateButton("Level3Button", canvas, "3", {0.5f, 0.5f}, {100, 100});
    GameObject* lock = ui::CreateRect("Lock", &button->Owner(), {0.5f, 0.5f}, {50, 50});
    GameObject* caption = &button->Owner().GetTransform().Find("Text")->Owner();
    button->Owner().AddComponent<LockedLook>();

    const struct {
        bool Interactable;
        bool LockShownBefore;
    } steps[] = {{true, false}, {false, false}, {false, true}, {true, true}, {true, false}};
    for (const auto& s : steps) {
        button->Interactable = s.Interactable;
        lock->SetActive(s.LockShownBefore);
        engine.Step(kFrame);
        EXPECT_EQ(lock->ActiveSelf(), !s.Interactable)
            << "interactable " << s.Interactable << ", lock shown before " << s.LockShownBefore;
        EXPECT_TRUE(caption->ActiveSelf());
    }
}

namespace {

// The game manager of a first launch: every catalog filled, nothing chosen yet.
class StandCaptionTest : public testing::Test {
protected:
    StandCaptionTest() {
        Log::SetEcho(false);
        Platform::Reset();
        Prefs::OpenInMemory();
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine_.Step(kFrame);
        gm_ = GameManager::Instance();
        label_ = ui::CreateLabel("VehicleNumber", ui::CreateCanvas("Canvas"), "", 30, {0.5f, 0.5f},
                                 {300, 40});
        caption_ = label_->Owner().AddComponent<StandCaption>();
    }
    ~StandCaptionTest() override { Prefs::Close(); }

    Engine engine_;
    GameManager* gm_ = nullptr;
    Text* label_ = nullptr;
    StandCaption* caption_ = nullptr;
};

} // namespace

TEST_F(StandCaptionTest, NamesTheItemOnTheStandAndHowManyThereAre) {
    ASSERT_NE(gm_, nullptr);
    const struct {
        bool Trailers;
        int Index;
        const char* Shown;
    } cases[] = {{false, 0, "Tractor 1 / 6"},
                 {false, 5, "Tractor 6 / 6"},
                 {true, 1, "Trailer 2 / 3"},
                 {true, 2, "Trailer 3 / 3"},
                 {false, 3, "Tractor 4 / 6"}};
    for (const auto& c : cases) {
        caption_->Trailers = c.Trailers;
        if (c.Trailers)
            gm_->SelectedTrailer = gm_->TrailersList[c.Index];
        else
            gm_->SelectedTractor = gm_->TractorsList[c.Index];
        engine_.Step(kFrame);
        EXPECT_EQ(label_->GetText(), c.Shown);
    }
}

// With the models' names, the caption shows the machine's name; an index without one falls back.
TEST_F(StandCaptionTest, ShowsTheMachinesNameWhenTheSceneGivesOne) {
    ASSERT_NE(gm_, nullptr);
    caption_->NameOf = [](int index) { return index == 1 ? "Heritage 45" : ""; };
    gm_->SelectedTractor = gm_->TractorsList[1];
    engine_.Step(kFrame);
    EXPECT_EQ(label_->GetText(), "Heritage 45  2 / 6");
    gm_->SelectedTractor = gm_->TractorsList[4];
    engine_.Step(kFrame);
    EXPECT_EQ(label_->GetText(), "Tractor 5 / 6");
}

// Nothing chosen (or no game manager at all): the caption keeps what it showed.
TEST_F(StandCaptionTest, KeepsItsTextWithNothingToShow) {
    engine_.Step(kFrame);
    EXPECT_EQ(label_->GetText(), "") << "nothing chosen yet";
    gm_->SelectedTractor = gm_->TractorsList[0];
    engine_.Step(kFrame);
    ASSERT_EQ(label_->GetText(), "Tractor 1 / 6");
    gm_->SelectedTractor = nullptr;
    engine_.Step(kFrame);
    EXPECT_EQ(label_->GetText(), "Tractor 1 / 6");
    gm_->SelectedTractor = gm_->TractorsList[2];
    GameObject::Destroy(&gm_->Owner()); // at the end of this frame
    engine_.Step(kFrame);
    ASSERT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(label_->GetText(), "Tractor 3 / 6");
    engine_.Step(kFrame);
    EXPECT_EQ(label_->GetText(), "Tractor 3 / 6");
}
