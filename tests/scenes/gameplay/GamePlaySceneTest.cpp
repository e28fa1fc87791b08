// SPDX-License-Identifier: GPL-3.0-or-later
// The driving scene through its real builder: for every built level the handler ends up with
// the right environment, level root, vehicles at their markers and the one hitch detector of the
// pair; the level's volumes carry the tags the contact rules look for.
#include "scenes/GamePlayScene.h"
#include "app/LevelStart.h"
#include "audio/SoundManager.h"
#include "engine/core/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScript.h"
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/TrailerAttachKVZ.h"
#include "scenes/HudArt.h"
#include "scenes/levels/LevelData.h"
#include "scenes/levels/LevelEnvironment.h"
#include "state/GameManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using hh::test::GameHarness;

// Number counts from 1, as the player sees levels, while Tractor and Trailer are indexes from 0
// into the handler's lists.
struct Case {
    LevelMode Mode;
    int Number;
    int Tractor;
    int Trailer;
};

// The counter k runs on across the modes instead of starting again in each, so the machines rotate
// over the whole suite. Since 3 divides 6, the pairs repeat every six cases: k = 4 gives tractor 4
// with trailer 1, and k = 7 gives tractor 1 with trailer 1.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    int k = 0;
    for (LevelMode mode : kAllLevelModes) {
        for (int n : AvailableLevels(mode)) {
            cases.push_back({mode, n, k % 6, k % 3});
            ++k;
        }
    }
    return cases;
}

// Hill and Offroad share one environment object, so five modes lead to four names. The strings
// have to match the object names in the built scene, because the test looks the environment up by
// them.
const char* EnvironmentName(LevelMode mode) {
    switch (mode) {
    case LevelMode::Hill:
    case LevelMode::Offroad:
        return "HillAndOffroadEnvironment";
    case LevelMode::City:
        return "CityEnvironment";
    case LevelMode::Bumpy:
        return "BumpyEnvironment";
    case LevelMode::Parking:
        return "ParkingEnvironment";
    }
    return "";
}

class GamePlaySceneTest : public testing::TestWithParam<Case> {
protected:
    // The level and machines are chosen before the driving scene is loaded, so the choice is in
    // place when that scene starts. It returns void because gtest's fatal assertions leave a
    // function without a value. On success, handler points at the object owned by the scene, so it
    // must not be kept past another load.
    void Play(LevelMode mode, int number, int tractor, int trailer) {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({mode, number}, tractor, trailer));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        handler = LevelHandlerKVZ::Instance.Get();
        ASSERT_NE(handler, nullptr);
    }

    // Tags of the trigger and solid colliders under the played level's root.
    static void CollectTags(hh::GameObject& o, std::map<std::string, int>& tags) {
        // An object counts once however many colliders it carries. One without colliders adds
        // nothing, but its children are still visited.
        if (!o.GetComponents<hh::Collider>().empty())
            ++tags[o.Tag];
        for (hh::Transform* child : o.GetTransform().Children())
            CollectTags(child->Owner(), tags);
    }
    // The walk starts at the children, so a collider or tag on the level root itself is not
    // counted.
    std::map<std::string, int> TagsUnder(hh::GameObject& root) {
        std::map<std::string, int> tags;
        for (hh::Transform* child : root.GetTransform().Children())
            CollectTags(child->Owner(), tags);
        return tags;
    }

    GameHarness game;
    LevelHandlerKVZ* handler = nullptr;
};

// Plays one case, then reads the level's data and its environment separately and compares the
// running scene with them. The expected positions and counts therefore come from the level data
// and not from numbers written here.
TEST_P(GamePlaySceneTest, SetsUpTheChosenLevel) {
    const Case c = GetParam();
    Play(c.Mode, c.Number, c.Tractor, c.Trailer);
    const LevelLoad level = LoadLevel(c.Mode, c.Number);
    ASSERT_TRUE(level);
    const LevelEnvironment& env = SharedEnvironment(EnvironmentFor(c.Mode));

    hh::GameObject* envRoot = game.Find(EnvironmentName(c.Mode));
    ASSERT_NE(envRoot, nullptr);
    EXPECT_TRUE(envRoot->ActiveSelf());
    // The handler counts levels from 0: level 7 of a mode is SelectedLevel 6.
    EXPECT_EQ(handler->SelectedLevel, c.Number - 1);

    const LevelHandlerKVZ::ObjectList& roots =
        c.Mode == LevelMode::Hill      ? handler->ForMode(LevelMode::Hill).Levels
        : c.Mode == LevelMode::Offroad ? handler->ForMode(LevelMode::Offroad).Levels
        : c.Mode == LevelMode::City    ? handler->ForMode(LevelMode::City).Levels
        : c.Mode == LevelMode::Bumpy   ? handler->ForMode(LevelMode::Bumpy).Levels
                                       : handler->ForMode(LevelMode::Parking).Levels;
    // Fatal on a mismatch, because the loop below and the later roots[c.Number - 1] index this
    // list without a check of their own.
    ASSERT_EQ(roots.size(), 15u);
    // For level 3 only root 2 may be active; a second active root would put two levels' obstacles
    // into the same environment.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(roots[i]->ActiveSelf(), i == c.Number - 1) << "level root " << i;

    // Vehicles stand at their markers (they may have settled onto their wheels).
    hh::GameObject* tractor = handler->Tractors[c.Tractor].Get();
    hh::GameObject* trailer = handler->Trailers[c.Trailer].Get();
    // Both pointers are tested here because everything below dereferences them.
    ASSERT_TRUE(tractor && trailer);
    EXPECT_TRUE(tractor->ActiveSelf());
    EXPECT_TRUE(trailer->ActiveSelf());
    const hh::Vec3 tp = tractor->GetTransform().Position();
    EXPECT_NEAR(tp.x, level.Level->Tractor.Position.X, 0.3f);
    EXPECT_NEAR(tp.z, level.Level->Tractor.Position.Z, 0.3f);
    // The ground is sampled where the tractor really stands, not at its marker, so a small
    // sideways shift on a slope does not distort the comparison. The tolerance is wider than the
    // 0.3 for x and z, as the tractor's origin need not lie on the ground.
    EXPECT_NEAR(tp.y, env.GroundHeight(tp.x, tp.z), 1.5f);
    const hh::Vec3 rp = trailer->GetTransform().Position();
    EXPECT_NEAR(rp.x, level.Level->Trailer.Position.X, 0.3f);
    EXPECT_NEAR(rp.z, level.Level->Trailer.Position.Z, 0.3f);
    // The play script that registered itself as the instance has to sit on the chosen tractor, not
    // on another one from the list.
    EXPECT_EQ(GamePlayKVZ::Instance.Get(), tractor->GetComponent<GamePlayKVZ>());

    // Exactly the pair's hitch detector probes.
    int probing = 0;
    // There is one list for each trailer and one entry in it for each tractor, 3 x 6 = 18
    // detectors. Adding the bool counts 1 for a detector that is active together with all its
    // parents.
    for (const auto* list : {&handler->Trailer1AttachPoints, &handler->Trailer2AttachPoints,
                             &handler->Trailer3AttachPoints}) {
        ASSERT_EQ(list->size(), 6u);
        for (const auto& d : *list)
            probing += d->ActiveInHierarchy();
    }
    EXPECT_EQ(probing, 1);
    const auto& pair = c.Trailer == 0   ? handler->Trailer1AttachPoints
                       : c.Trailer == 1 ? handler->Trailer2AttachPoints
                                        : handler->Trailer3AttachPoints;
    // The count of one would also hold if the wrong detector were active, so this names the right
    // one: tractor 4 with trailer 1 must use Trailer2AttachPoints[4].
    EXPECT_TRUE(pair[c.Tractor]->ActiveInHierarchy());

    hh::GameObject* driver = handler->FirstPersonCharacter.Get();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->ActiveSelf());
    EXPECT_NEAR(driver->GetTransform().Position().x, level.Level->Driver.Position.X, 0.3f);

    // The map is not const because operator[] inserts a 0 for a tag that was never met. A level
    // without water thus compares 0 with 0 and needs no special case.
    std::map<std::string, int> tags = TagsUnder(*roots[c.Number - 1].Get());
    EXPECT_EQ(tags["Player"], 1);
    EXPECT_EQ(tags["Parking"], 1);
    EXPECT_EQ(tags["Hurdle"], static_cast<int>(level.Level->Hurdles.size()));
    EXPECT_EQ(tags["Water"], static_cast<int>(level.Level->Water.size()));
    EXPECT_EQ(tags["LandSliding"], static_cast<int>(level.Level->Landslides.size()));
    EXPECT_EQ(tags["Gate"], static_cast<int>(level.Level->Gates.size()));
    // Only levels with landslides are held to having these objects. The stones must exist but be
    // switched off at the start, which is why they are reached through their parent's transform
    // and then asked for their own active flag.
    if (!level.Level->Landslides.empty()) {
        hh::GameObject* things = game.Find("LandSlidingThings");
        ASSERT_NE(things, nullptr);
        hh::Transform* stones = things->GetTransform().Find("Stones");
        ASSERT_NE(stones, nullptr);
        EXPECT_FALSE(stones->Owner().ActiveSelf()) << "stones wait for the landslide";
    }
    if (c.Mode == LevelMode::City) {
        EXPECT_NE(roots[c.Number - 1]->GetTransform().Find("ParkingPoint"), nullptr);
    }
    // With position 0, rfind can match only at the start of the line, so a message that merely
    // mentions an error further on does not fail the test.
    for (const std::string& line : hh::Log::Lines())
        EXPECT_EQ(line.rfind("Error: ", 0), std::string::npos) << line;
}

// gtest calls Cases() while it registers the tests, before a test body runs, so listing the
// available levels must not depend on a loaded game.
INSTANTIATE_TEST_SUITE_P(BuiltLevels, GamePlaySceneTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             // The name joins mode and number, such as city7. gtest needs unique
                             // names made of letters, digits and underscores, so the machines can
                             // stay out of it as long as a level is listed once per mode.
                             return std::string(LevelModeName(info.param.Mode)) +
                                    std::to_string(info.param.Number);
                         });

// Leaves out the machine arguments of SelectLevelForPlay and then looks at tractor 0, so it relies
// on the defaults leading to the first tractor.
TEST(GamePlayScene, EveryLevelPlaysItsOwnFile) {
    GameHarness game;
    game.Load("LoadingKVZ");
    game.Step();
    ASSERT_TRUE(SelectLevelForPlay({LevelMode::City, 7}));
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    game.Step();
    LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->SelectedLevel, 6);
    // Its own start, not that of one of the first four levels replayed.
    const LevelLoad own = LoadLevel(LevelMode::City, 7);
    // Fatal, since own.Level is dereferenced right below.
    ASSERT_TRUE(own);
    const hh::Vec3 p = handler->Tractors[0]->GetTransform().Position();
    EXPECT_NEAR(p.x, own.Level->Tractor.Position.X, 0.3f);
    EXPECT_NEAR(p.z, own.Level->Tractor.Position.Z, 0.3f);
    // The zone is looked up under root 6 and not in the whole scene, so another level's zone
    // cannot satisfy the check.
    EXPECT_NE(handler->ForMode(LevelMode::City).Levels[6]->GetTransform().Find("GetInZone"),
              nullptr);
    for (const std::string& line : hh::Log::Lines())
        EXPECT_EQ(line.rfind("Error: ", 0), std::string::npos) << line;
}

// The command line's level choice takes a known mode and a number from 1 to 15, nothing else:
// it names a level, never a path.
TEST(LevelChoice, ParsesModeAndNumberOnly) {
    // Mode and Number are compared only in the valid rows; in the others they are fillers. The
    // rows cover both ends of the range (1 and 15), the values just outside it (0 and 16), a
    // missing number, trailing characters and a name with a path in front.
    const struct {
        const char* Text;
        bool Valid;
        const char* Mode;
        int Number;
    } cases[] = {{"hill:1", true, "hill", 1},
                 {"city:15", true, "city", 15},
                 {"parking:4", true, "parking", 4},
                 {"hill:0", false, "", 0},
                 {"hill:16", false, "", 0},
                 {"hill:", false, "", 0},
                 {"hill", false, "", 0},
                 {"hill:1x", false, "", 0},
                 {"../hill:1", false, "", 0},
                 {"hill:-1", false, "", 0},
                 {"moon:2", false, "", 0}};
    for (const auto& c : cases) {
        // A fresh string for each row, so a message left by an earlier rejection cannot pass for
        // this row's.
        std::string error;
        auto choice = ParseLevelChoice(c.Text, error);
        ASSERT_EQ(choice.has_value(), c.Valid) << c.Text;
        if (choice) {
            EXPECT_EQ(LevelModeName(choice->Mode), c.Mode) << c.Text;
            EXPECT_EQ(choice->Number, c.Number) << c.Text;
        } else {
            // A rejected choice has to come with a message, not just an empty result.
            EXPECT_FALSE(error.empty()) << c.Text;
        }
    }
}

} // namespace

namespace {

// Getting in hides the on-foot prompt for good; the HUD's gear selector follows the tractor's
// gears, from its buttons or the keyboard, and the reverse beep goes with reverse.
TEST(GamePlayScene, EnterHidesTheOnFootPromptAndReverseGearBeeps) {
    // Runs as one sequence: get in, start the engine, then change gear. Later steps depend on the
    // earlier ones, as the gear buttons are used only after the engine has been started.
    GameHarness game;
    game.Load("LoadingKVZ");
    game.Step();
    ASSERT_TRUE(SelectLevelForPlay({LevelMode::Parking, 1}));
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    game.Step();
    LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get();
    ASSERT_NE(handler, nullptr);
    auto* foot = handler->FirstPersonCharacter->GetComponent<FirstPersonKVZ>();
    ASSERT_NE(foot, nullptr);
    foot->EnterButton->SetActive(true); // as the get-in zone would
    EXPECT_EQ(hh::ClickElement(*foot->EnterButton.Get()), "");
    game.Step();
    EXPECT_FALSE(foot->EnterButton->ActiveInHierarchy()) << "the prompt is gone once inside";
    EXPECT_FALSE(handler->FirstPersonCharacter->ActiveSelf());
    hh::GameObject* start = game.Find("StartEngineButton", false);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(hh::ClickElement(*start), "");
    game.Step();
    SoundManager* sound = SoundManager::instance();
    ASSERT_NE(sound, nullptr);
    hh::AudioSource* beep = sound->BeepSound.Get();
    ASSERT_NE(beep, nullptr);
    // The silent start is the baseline: without it, a beep that plays all the time would pass the
    // reverse check below.
    EXPECT_FALSE(beep->IsPlaying());

    hh::GameObject* reverse = game.Find("ReverseButton", false);
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(hh::ClickElement(*reverse), "");
    game.Step();
    EXPECT_TRUE(beep->IsPlaying()) << "reverse from the HUD";
    EXPECT_EQ(hh::ClickElement(*game.Find("DriveButton", false)), "");
    game.Step();
    EXPECT_FALSE(beep->IsPlaying());
    // The keyboard's shift down, twice: neutral, then reverse.
    for (int press = 0; press < 2; ++press) {
        // The key is held for one frame and released for one, so the second round counts as a new
        // press. The tractor is in drive here after the click above, which is why it takes two
        // steps to reach reverse.
        hh::Input::SetKey(hh::Key::Q, true);
        game.Step();
        hh::Input::SetKey(hh::Key::Q, false);
        game.Step();
    }
    EXPECT_TRUE(beep->IsPlaying()) << "reverse from the keyboard";
}

// The HUD's switches and the horn show pictures, not words; the picture lets presses through, and
// the lights switch still trades places with its lit twin.
TEST(GamePlayScene, HudSwitchesShowTheirPictures) {
    GameHarness game;
    game.Load("LoadingKVZ");
    game.Step();
    ASSERT_TRUE(SelectLevelForPlay({LevelMode::Hill, 1}));
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    game.Step();
    const struct {
        const char* Button;
        hh::Sprite Picture;
    } cases[] = {{"PauseButton", hud_art::Pause()},      {"CameraButton", hud_art::Camera()},
                 {"HeadlightsOn", hud_art::Headlight()}, {"HeadlightsOff", hud_art::Headlight()},
                 {"SteerModeButton", hud_art::Wheel()},  {"HornButton", hud_art::Horn()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        hh::GameObject* button = game.Find(c.Button);
        ASSERT_NE(button, nullptr);
        // The picture is expected on a child named Icon, not on the button object itself.
        hh::Transform* icon = button->GetTransform().Find("Icon");
        ASSERT_NE(icon, nullptr);
        auto* image = icon->Owner().GetComponent<hh::Image>();
        EXPECT_EQ(image->Sprite.Texture, c.Picture.Texture);
        // The icon lies over its button; as a raycast target it would take the press meant for the
        // button.
        EXPECT_FALSE(image->RaycastTarget);
        EXPECT_EQ(button->GetComponentInChildren<hh::Text>(), nullptr) << "no word beside it";
    }
    LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get();
    ASSERT_NE(handler, nullptr);
    auto* foot = handler->FirstPersonCharacter->GetComponent<FirstPersonKVZ>();
    // The lights switch can be clicked only after the driver is in and the engine runs, so both
    // steps are gone through first.
    foot->EnterButton->SetActive(true);
    ASSERT_EQ(hh::ClickElement(*foot->EnterButton.Get()), "");
    game.Step();
    hh::GameObject* start = game.Find("StartEngineButton", false);
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(hh::ClickElement(*start), "");
    game.Step();
    hh::GameObject* lights = game.Find("HeadlightsOn", false);
    ASSERT_NE(lights, nullptr) << "the switch shows once the engine runs";
    ASSERT_EQ(hh::ClickElement(*lights), "");
    game.Step();
    // The default search has to return hidden objects too, since the switch just pressed is now
    // inactive and is still asked for its state.
    EXPECT_TRUE(game.Find("HeadlightsOff")->ActiveSelf());
    EXPECT_FALSE(game.Find("HeadlightsOn")->ActiveSelf());
}

} // namespace

namespace {

// A level started from the built scenes; `tractor` and `trailer` are lent for the run.
GameHarness& StartHill1(GameHarness& game) {
    // Stops before the driving scene is loaded, so a caller can still alter the selection or load
    // the scene when it suits. It uses EXPECT_TRUE because the fatal form cannot be used in a
    // function that returns a value.
    game.Load("LoadingKVZ");
    game.Step();
    EXPECT_TRUE(SelectLevelForPlay({LevelMode::Hill, 1}, 0, 0));
    return game;
}

} // namespace

// However the menu was left, the driving scene drives owned machines only.
TEST(GamePlayScene, ALockedSelectionIsReplacedByTheOwnedOne) {
    GameHarness game;
    StartHill1(game);
    GameManager* gm = GameManager::Instance();
    // Set after StartHill1 has made its valid selection and before the scene loads; in any other
    // order the driving scene would not meet the locked pair.
    gm->SelectedTractor = gm->TractorsList[4];
    gm->SelectedTrailer = gm->TrailersList[2];
    // Guards the premise: if these two entries were ever unlocked by default, the checks below
    // would prove nothing about replacement.
    ASSERT_TRUE(gm->SelectedTractor->IsLocked && gm->SelectedTrailer->IsLocked);
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    game.Step();
    LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->SelectedTractor, 0);
    EXPECT_EQ(handler->SelectedTrailer, 0);
    EXPECT_TRUE(gm->IsSelectionOwned());
    // The two literals join into one message, so rewording the warning in the scene means changing
    // it here as well.
    EXPECT_TRUE(hh::Log::Contains("Warning: Driving scene: the selected tractor or trailer is not "
                                  "owned; using an owned one"));
}

// On foot, before getting in: the pause button and Escape stop the clock and the walk, Resume
// (or Escape again) starts them, and Home leaves for the menu through the loading scene.
struct FootPauseCase {
    // Becomes the suffix of the test's name, so it has to be unique and free of spaces.
    const char* Name;
    bool ByKey; // Escape, else the buttons
};

class FootPause : public ::testing::TestWithParam<FootPauseCase> {};

TEST_P(FootPause, StopsTheClockAndLeadsHome) {
    GameHarness game;
    hh::Prefs::SetInt("Sfx", -20);
    StartHill1(game);
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    game.Advance(0.5);
    using hh::GameObject;
    auto press = [&](const char* button) {
        if (GetParam().ByKey) {
            hh::Input::SetKey(hh::Key::Escape, true);
            game.Step();
            hh::Input::SetKey(hh::Key::Escape, false);
            game.Step();
        } else {
            GameObject* o = game.Find(button);
            ASSERT_NE(o, nullptr) << button;
            ASSERT_EQ(hh::ClickElement(*o), "") << button;
            game.Step();
        }
    };
    GameObject* walker = game.Find("FPCanvas/FootPausePanel", true);
    ASSERT_NE(walker, nullptr);
    // The effects fall silent while paused and come back at the stored volume, as the tractor's
    // pause does.
    auto sfx = [&] {
        float db = 999.0f;
        EXPECT_TRUE(game.GetEngine().GetSystem<hh::AudioSystem>()->GetMixer().GetFloat("Sfx", db));
        return db;
    };
    EXPECT_FLOAT_EQ(sfx(), -20.0f);
    press("FPCanvas/FootPauseButton");
    EXPECT_TRUE(walker->ActiveSelf());
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
    EXPECT_FALSE(game.Find("FPCanvas/FPControlsPanel", true)->ActiveSelf());
    EXPECT_FLOAT_EQ(sfx(), -80.0f);
    press("FPCanvas/FootPausePanel/ResumeButton");
    EXPECT_FALSE(walker->ActiveSelf());
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
    EXPECT_FLOAT_EQ(sfx(), -20.0f);
    EXPECT_TRUE(game.Find("FPCanvas/FPControlsPanel", true)->ActiveSelf());
    press("FPCanvas/FootPauseButton");
    ASSERT_EQ(hh::ClickElement(*game.Find("FPCanvas/FootPausePanel/HomeButton")), "");
    game.Step();
    game.Step();
    EXPECT_EQ(game.GetEngine().ActiveSceneName(), "LoadingKVZ");
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Ways, FootPause,
                         ::testing::Values(FootPauseCase{"Buttons", false},
                                           FootPauseCase{"Escape", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Once in the tractor the on-foot pause is gone with its canvas: a pause left open does not keep
// the clock stopped, and Escape no longer toggles it.
TEST(GamePlayScene, GettingInLeavesTheClockRunningAndTheFootPauseBehind) {
    // Opens the pause on foot and gets in without resuming, so the clock is at 0 at the moment the
    // driver changes over.
    GameHarness game;
    StartHill1(game);
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    game.Advance(0.5);
    auto* fp = game.FindComponent<FirstPersonKVZ>();
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(hh::ClickElement(*game.Find("FPCanvas/FootPauseButton")), "");
    game.Step();
    ASSERT_EQ(hh::Time::TimeScale(), 0.0);
    // Calls the handler directly instead of clicking the button, so the canvas has to be switched
    // off by hand in the next line.
    fp->OnEnterButtonClick();
    game.GetEngine().Find("FPCanvas", true)->SetActive(false); // as the Enter button does
    game.Step();
    hh::Input::SetKey(hh::Key::Escape, true);
    game.Step();
    hh::Input::SetKey(hh::Key::Escape, false);
    game.Step();
    // Read after the Escape press: had the key still reached the on-foot pause and stopped the
    // clock, the scale would be 0.
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
}
