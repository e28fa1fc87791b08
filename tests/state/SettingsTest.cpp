// SPDX-License-Identifier: GPL-3.0-or-later
// The preference table (stored spellings, defaults, ranges) and the web addresses read from the
// settings file.
#include "state/Settings.h"
#include "state/GameLinks.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

using hh::Prefs;

namespace {

// Gives each test an empty in-memory store and an empty log. GameLinksTest derives from it, so the
// link cases start from the same state.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        hh::Log::SetEcho(false);
        // Tests below search or count the log's lines, so a line left by an earlier test would
        // pass for one of their own.
        hh::Log::Clear();
        Prefs::OpenInMemory();
    }
    void TearDown() override { Prefs::Close(); }
};

// Stores on players' machines hold these spellings and defaults: a change here loses their data.
TEST_F(SettingsTest, StoredKeysKeepTheirSpellingAndAbsentKeysReadTheirDefault) {
    const struct {
        // A reference, so the checks run on the game's own table entry rather than on a copy made
        // here.
        const IntSetting& Setting;
        const char* Key;
        int Default;
    } cases[] = {{Settings::Currency, "Curreny", 0},
                 {Settings::SelectedTruck, "SelectedTruck", 0},
                 {Settings::SelectedTrailer, "SelectedTrailer", 0},
                 {Settings::PlayerControl, "PlayerControl", 0},
                 {Settings::CameraFar, "CameraFar", 300},
                 {Settings::Quality, "QualitySetting", 1},
                 {Settings::Sfx, "Sfx", 0}};
    // The order matters: the default and the absence of the key can only be checked before Set
    // writes it.
    for (const auto& c : cases) {
        EXPECT_STREQ(c.Setting.Key, c.Key);
        EXPECT_EQ(c.Setting.Get(), c.Default) << c.Key;
        EXPECT_FALSE(c.Setting.IsStored()) << c.Key << ": reading writes nothing";
        // Seven above the default, so CameraFar stores 307. Reading it back through the literal
        // key with fallback -1 shows that Set wrote under that exact spelling.
        c.Setting.Set(c.Default + 7);
        EXPECT_EQ(Prefs::GetInt(c.Key, -1), c.Default + 7) << c.Key;
    }
    EXPECT_STREQ(Settings::Gdpr.Key, "Gdpr");
    EXPECT_EQ(Settings::Gdpr.Get(), "") << "absent until the ads manager writes it";
    Settings::Gdpr.Set(Settings::kGdprShowIrrelevant);
    EXPECT_EQ(Prefs::GetString("Gdpr"), "ShowIrrelevant");
}

TEST_F(SettingsTest, AValueOutsideTheRangeIsKeptInTheStoreAndClampedWhereARangeIsNeeded) {
    // CameraFar's range is 50 to 1000 with both ends included: 49 clamps up to 50, and 1001 down
    // to 1000.
    const struct {
        int Stored;
        int InRange;
        bool Contained;
    } cases[] = {
        {49, 50, false}, {50, 50, true}, {1000, 1000, true}, {1001, 1000, false}, {-5, 50, false}};
    for (const auto& c : cases) {
        Settings::CameraFar.Set(c.Stored);
        // Get hands back the stored number even when it is out of range; code that needs a usable
        // value has to call GetInRange.
        EXPECT_EQ(Settings::CameraFar.Get(), c.Stored);
        EXPECT_EQ(Settings::CameraFar.GetInRange(), c.InRange) << c.Stored;
        EXPECT_EQ(Settings::CameraFar.Contains(c.Stored), c.Contained) << c.Stored;
    }
    // A default outside its own range would make Get and GetInRange disagree on a fresh store.
    EXPECT_TRUE(Settings::CameraFar.Contains(Settings::CameraFar.Default));
    EXPECT_TRUE(Settings::Quality.Contains(Settings::Quality.Default));
    EXPECT_TRUE(Settings::Sfx.Contains(Settings::Sfx.Default));
}

TEST_F(SettingsTest, OnlyAStoredZeroUnlocksARecord) {
    EXPECT_EQ(Settings::LockKey("Trailer2"), "Trailer2IsLocked");
    EXPECT_EQ(Settings::StoredLock("Trailer2"), Settings::kLocked) << "absent counts as locked";
    for (int stored : {1, 2, -1}) {
        Prefs::SetInt("Trailer2IsLocked", stored);
        EXPECT_FALSE(Settings::IsStoredUnlocked("Trailer2")) << stored;
    }
    // The loop leaves -1 under the key, so this also shows that unlocking overwrites an earlier
    // value.
    Settings::StoreUnlocked("Trailer2");
    EXPECT_EQ(Prefs::GetInt("Trailer2IsLocked", -1), 0);
    EXPECT_TRUE(Settings::IsStoredUnlocked("Trailer2"));
}

struct LinkCase {
    const char* Name;
    const char* Json;
    const char* StoreListing; // expected; empty when the button must open nothing
    bool Warned;
};

// SettingsTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GameLinksTest : public SettingsTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(GameLinksTest, ReadsWebAddressesAndLeavesAnythingElseEmptyWithALogLine) {
    const LinkCase& c = GetParam();
    const GameLinks links = GameLinks::Parse(c.Json, "test.json");
    EXPECT_EQ(links.StoreListingUrl, c.StoreListing);
    bool warned = false;
    // A line counts only if it starts with the source name given to Parse and also names
    // storeListingUrl. The "Missing" case lacks the other addresses too, and a warning about one
    // of those must not satisfy the check.
    for (const std::string& line : hh::Log::Lines())
        warned = warned || (line.rfind("Warning: test.json: ", 0) == 0 &&
                            line.find("storeListingUrl") != std::string::npos);
    EXPECT_EQ(warned, c.Warned);
}

// The trailing lambda names each case after its Name field, which must therefore be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, GameLinksTest,
    ::testing::Values(
        LinkCase{"Https",
                 R"({"frontEnd": {"privacyPolicyUrl": "https://a.example/p",
                     "developerPageUrl": "https://a.example/d",
                     "storeListingUrl": "https://a.example/s"}})",
                 "https://a.example/s", false},
        LinkCase{"Missing", R"({"frontEnd": {}})", "", true},
        LinkCase{"NoSection", R"({"ads": {}})", "", true},
        LinkCase{"NotText", R"({"frontEnd": {"storeListingUrl": 3}})", "", true},
        LinkCase{"NotWeb", R"({"frontEnd": {"storeListingUrl": "file:///etc/passwd"}})", "", true},
        LinkCase{"Broken", R"({"frontEnd": )", "", true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SettingsTest, TheShippedSettingsFileHoldsEveryAddress) {
    const GameLinks links = GameLinks::Load(std::string(HH_TEST_ASSETS_DIR) + "/settings.json");
    // An empty address fails here as well, since rfind then returns npos instead of 0.
    for (const std::string* url :
         {&links.PrivacyPolicyUrl, &links.DeveloperPageUrl, &links.StoreListingUrl})
        EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
    EXPECT_TRUE(hh::Log::Lines().empty());
}

} // namespace
