// SPDX-License-Identifier: GPL-3.0-or-later
// The ads settings file: defaults, what each key sets, and how bad input falls back.
#include "ads/AdsSettings.h"
#include "ads/AdsManager.h"
#include "ads/CrossPromotionManager.h"
#include "engine/core/Log.h"
#include "tests/support/RecordingAdNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace hh;

namespace {

// Checks how AdsSettings is built from JSON text, from one file, and from a shipped and a personal
// file merged. The tests pass text to AdsSettings::Parse, a path to AdsSettings::Load, or two
// paths to ReadSettingsDocument, whose merged result goes on to Parse, and then compare the fields
// and the log. The log outlives a single test, so the fixture empties it first; the tests that
// count lines depend on that. ExpectDefaults is the shared check for input that must change
// nothing. The last test goes one step further and installs the house network in MobileAds.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
};

// The ids and the fill rate are compared with a default-constructed object, but the banner is
// spelled out: one full-width adaptive slot at the bottom centre. Changing that default therefore
// means changing this helper too.
void ExpectDefaults(const AdsSettings& s) {
    const AdsSettings d;
    EXPECT_EQ(s.InterstitialAdId, d.InterstitialAdId);
    EXPECT_EQ(s.RewardedVideoId, d.RewardedVideoId);
    // ASSERT protects the dereferences below, but it returns from this helper only; the calling
    // test carries on.
    ASSERT_TRUE(s.Banners.has_value());
    ASSERT_EQ(s.Banners->size(), 1u);
    EXPECT_EQ((*s.Banners)[0].Banner_Sample_Sizes, BannerSampleSizes::AdaptiveBannerFullWidth);
    EXPECT_EQ((*s.Banners)[0].Banner_Sample_Position, BannerSamplePositions::BottomCentre);
    EXPECT_DOUBLE_EQ(s.HouseNetwork.FillRate, d.HouseNetwork.FillRate);
    EXPECT_TRUE(s.IconAdXmlFileLink.empty());
    EXPECT_TRUE(s.PopUpAdXmlFileLink.empty());
}

TEST_F(Settings, EveryKeyIsRead) {
    AdsSettings s = AdsSettings::Parse(R"({
      "ads": {
        "interstitialAdId": "i-1", "rewardedVideoId": "v-1",
        "banners": [
          {"name": "Top", "id": "b-1", "position": "TopLeft", "useSampleSize": true,
           "sampleSize": "MediumRectangle300x250_Phone_Tablets"},
          {"id": "b-2", "position": 9, "useSampleSize": false, "width": 468, "height": 60}
        ],
        "houseNetwork": {"fillRate": 0.25, "loadLatencySeconds": 2, "rewardedVideoSeconds": 4.5,
                         "interstitialAutoCloseSeconds": 3, "seed": 11}
      },
      "crossPromotion": {"iconAdXmlFileLink": "http://feeds/icon.xml",
                         "popUpAdXmlFileLink": "http://feeds/popup.xml"}
    })");
    EXPECT_EQ(s.InterstitialAdId, "i-1");
    EXPECT_EQ(s.RewardedVideoId, "v-1");
    ASSERT_TRUE(s.Banners.has_value());
    ASSERT_EQ(s.Banners->size(), 2u);
    const BannerClass& a = (*s.Banners)[0];
    EXPECT_EQ(a.Name, "Top");
    EXPECT_EQ(a.Id, "b-1");
    EXPECT_EQ(a.Banner_Sample_Position, BannerSamplePositions::TopLeft);
    EXPECT_TRUE(a.UseBannerSampleSize);
    EXPECT_EQ(a.Banner_Sample_Sizes, BannerSampleSizes::MediumRectangle300x250_Phone_Tablets);
    const BannerClass& b = (*s.Banners)[1];
    // The position may be a name or a number. 9 is kept as given, neither clamped nor refused, so
    // the test compares the integer and not an enumerator.
    EXPECT_EQ(static_cast<int>(b.Banner_Sample_Position), 9);
    EXPECT_FALSE(b.UseBannerSampleSize);
    EXPECT_EQ(b.BannerWidth, 468);
    EXPECT_EQ(b.BannerHeight, 60);
    EXPECT_DOUBLE_EQ(s.HouseNetwork.FillRate, 0.25);
    // JSON integers are accepted for fractional fields: 2 reads as 2.0 here, and 3 as 3.0 for the
    // auto-close time.
    EXPECT_DOUBLE_EQ(s.HouseNetwork.LoadLatencySeconds, 2.0);
    EXPECT_DOUBLE_EQ(s.HouseNetwork.RewardedVideoSeconds, 4.5);
    EXPECT_DOUBLE_EQ(s.HouseNetwork.InterstitialAutoCloseSeconds, 3.0);
    EXPECT_EQ(s.HouseNetwork.Seed, 11u);
    EXPECT_EQ(s.IconAdXmlFileLink, "http://feeds/icon.xml");
    EXPECT_EQ(s.PopUpAdXmlFileLink, "http://feeds/popup.xml");
    // The second banner has neither a name nor a sampleSize, so an empty log also shows that
    // leaving a key out is not reported.
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(Settings, BrokenInputFallsBackWithALogLine) {
    // The first two texts fail to parse. The other three are valid JSON whose top level is not an
    // object, and they must end the same way: full defaults and one log line.
    for (const char* text : {"", "{", "[1, 2]", "null", "\"ads\""}) {
        // SetUp runs once for the whole test, so without this the second text would find two lines
        // where one is expected.
        Log::Clear();
        ExpectDefaults(AdsSettings::Parse(text));
        EXPECT_EQ(Log::Lines().size(), 1u) << text;
    }
}

TEST_F(Settings, AWrongTypeKeepsThatDefaultOnly) {
    AdsSettings s = AdsSettings::Parse(R"({"ads": {"interstitialAdId": 5, "rewardedVideoId": "v",
        "banners": [{"position": "Sideways", "width": "wide"}]}})");
    EXPECT_EQ(s.InterstitialAdId, AdsSettings().InterstitialAdId);
    EXPECT_EQ(s.RewardedVideoId, "v");
    ASSERT_EQ(s.Banners->size(), 1u);
    // A bad position falls back to that of a new BannerClass, TopCentre, and not to the
    // BottomCentre of the default banner list. The entry itself stays in the list.
    EXPECT_EQ((*s.Banners)[0].Banner_Sample_Position, BannerSamplePositions::TopCentre);
    EXPECT_EQ((*s.Banners)[0].BannerWidth, 0);
    // One line for each bad value: the number 5 given as an id, "Sideways" and "wide". The valid
    // rewardedVideoId adds none.
    EXPECT_EQ(Log::Lines().size(), 3u);
}

TEST_F(Settings, NullBannersMeansNoSlotsAtAll) {
    // Three inputs must stay distinct: an absent key gives the one default banner, null leaves the
    // optional without a value, and [] gives a value that holds an empty list.
    AdsSettings none = AdsSettings::Parse(R"({"ads": {"banners": null}})");
    EXPECT_FALSE(none.Banners.has_value());
    AdsSettings empty = AdsSettings::Parse(R"({"ads": {"banners": []}})");
    ASSERT_TRUE(empty.Banners.has_value());
    EXPECT_TRUE(empty.Banners->empty());
}

TEST_F(Settings, FilesLoadAndAMissingOneGivesDefaults) {
    const auto dir = std::filesystem::temp_directory_path() / "hh_ads_settings_test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "settings.json";
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before Load opens the file.
    std::ofstream(path) << R"({"crossPromotion": {"iconAdXmlFileLink": "http://x/i.xml"}})";
    EXPECT_EQ(AdsSettings::Load(path).IconAdXmlFileLink, "http://x/i.xml");
    ExpectDefaults(AdsSettings::Load(dir / "absent.json"));
    EXPECT_TRUE(Log::Contains("No settings file at " + (dir / "absent.json").string() +
                              "; default ad settings used"));
    // The checks in this body are EXPECTs, which do not return on failure, so the directory is
    // removed even when one of them fails.
    std::filesystem::remove_all(dir);
}

TEST_F(Settings, TheShippedFileParsesCleanly) {
    const auto path = std::filesystem::path(HH_SOURCE_DIR) / "assets" / "settings.json";
    // Ties the shipped file to the built-in defaults. Changing an ad id, the banner or the fill
    // rate in one place but not in the other fails here.
    ExpectDefaults(AdsSettings::Load(path));
    EXPECT_TRUE(Log::Lines().empty());
}

// The player's own settings file in ~/.config/hitchhaul laid over the shipped one.
class SettingsOverrides : public Settings {
protected:
    // A line of the log holds `part`.
    static bool Logged(const std::string& part) {
        for (const std::string& line : Log::Lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    void SetUp() override {
        // This override hides the base version, so the call is needed to have the log emptied for
        // these tests as well.
        Settings::SetUp();
        // The process id in the name keeps test programs that run at the same time out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("hh_settings_overrides_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        shipped = dir / "settings.json";
        // Only the path is set here. The personal file does not exist until a test writes it,
        // which is what the test without overrides starts from.
        mine = dir / "mine.json";
        std::ofstream(shipped) << R"({"ads": {"interstitialAdId": "shipped-i",
            "rewardedVideoId": "shipped-r", "houseNetwork": {"fillRate": 0.9, "seed": 3}},
            "crossPromotion": {"iconAdXmlFileLink": "http://x/i.xml"}})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Both files are merged into one document before parsing, so Parse does not know which file a
    // value came from.
    AdsSettings Read() { return AdsSettings::Parse(ReadSettingsDocument(shipped, mine)); }

    std::filesystem::path dir, shipped, mine;
};

TEST_F(SettingsOverrides, EachKeyGivenReplacesTheShippedOneAndTheRestStays) {
    std::ofstream(mine) << R"({"ads": {"rewardedVideoId": "mine-r", "houseNetwork":
        {"fillRate": 0.25}, "banners": null}})";
    const AdsSettings s = Read();
    EXPECT_EQ(s.RewardedVideoId, "mine-r");
    EXPECT_EQ(s.InterstitialAdId, "shipped-i") << "a sibling key is kept";
    // The merge goes inside houseNetwork key by key: 0.9 gives way to 0.25 while the shipped seed
    // 3 stays. Replacing the object as a whole would lose that seed.
    EXPECT_DOUBLE_EQ(s.HouseNetwork.FillRate, 0.25);
    EXPECT_EQ(s.HouseNetwork.Seed, 3) << "a sibling inside a nested object is kept";
    EXPECT_FALSE(s.Banners.has_value()) << "null replaces, as it means no slots";
    EXPECT_EQ(s.IconAdXmlFileLink, "http://x/i.xml");
    EXPECT_TRUE(Logged("with your changes from " + mine.string()));
}

TEST_F(SettingsOverrides, NoFileOrABrokenOneLeavesTheShippedSettings) {
    EXPECT_EQ(Read().RewardedVideoId, "shipped-r");
    EXPECT_TRUE(Log::Lines().empty()) << "no overrides is the usual case";

    // The first text is cut off. The other two are valid JSON, but only an object has keys to lay
    // over the shipped ones.
    for (const char* broken : {R"({"ads": )", "[1, 2]", "\"text\""}) {
        Log::Clear();
        // Opening the stream empties the file, so each round tests its own text and nothing left
        // from the round before.
        std::ofstream(mine) << broken;
        EXPECT_EQ(Read().RewardedVideoId, "shipped-r") << broken;
        EXPECT_TRUE(Logged(mine.string() + " is no JSON object")) << broken;
    }
}

TEST_F(SettingsOverrides, FilesOverOneMebibyteAreNotRead) {
    // 1,048,576 spaces, so any JSON in front takes the file over the limit. Blanks after the
    // closing brace are valid JSON, which leaves size as the only reason to refuse it.
    const std::string padding(1024 * 1024, ' ');
    std::ofstream(mine) << R"({"ads": {"rewardedVideoId": "mine-r"}})" << padding;
    EXPECT_EQ(Read().RewardedVideoId, "shipped-r");
    EXPECT_TRUE(Logged(mine.string() + " is no JSON object (or larger than 1 MiB)"));

    std::ofstream(shipped) << R"({"ads": {"rewardedVideoId": "big"}})" << padding;
    // With no second file underneath, an oversized file leads to the built-in defaults.
    EXPECT_EQ(AdsSettings::Load(shipped).RewardedVideoId, AdsSettings().RewardedVideoId);
    EXPECT_TRUE(Logged(shipped.string() + " is larger than 1 MiB"));
    // Just under the limit still reads.
    std::ofstream(shipped) << R"({"ads": {"rewardedVideoId": "big"}})"
                           << padding.substr(0, padding.size() - 64);
    // The JSON takes 35 bytes and the shortened padding 1,048,512, together 1,048,547, which is 29
    // below the limit.
    EXPECT_EQ(AdsSettings::Load(shipped).RewardedVideoId, "big");
}

TEST_F(SettingsOverrides, WithoutShippedSettingsTheOverridesStillApply) {
    std::filesystem::remove(shipped);
    std::ofstream(mine) << R"({"ads": {"rewardedVideoId": "mine-r"}})";
    const AdsSettings s = Read();
    EXPECT_EQ(s.RewardedVideoId, "mine-r");
    // Neither file gives this id now, so it comes from the built-in defaults.
    EXPECT_EQ(s.InterstitialAdId, AdsSettings().InterstitialAdId);
    EXPECT_TRUE(Logged(shipped.string() + " cannot be read"));
}

TEST_F(Settings, HouseNetworkIsInstalledOnlyWhereNoNetworkWasChosen) {
    // MobileAds keeps its network between tests. One left by an earlier test would count as
    // chosen, and the first install below would return false.
    MobileAds::Reset();
    AdsSettings s = AdsSettings::Parse(R"({"ads": {"houseNetwork": {"fillRate": 0.5}}})");
    EXPECT_TRUE(s.InstallHouseNetwork());
    // The cast gives null for any other kind of network, so the ASSERT proves the type before its
    // settings are read.
    auto* house = dynamic_cast<HouseAdNetwork*>(&MobileAds::Network());
    ASSERT_NE(house, nullptr);
    EXPECT_DOUBLE_EQ(house->Settings().FillRate, 0.5);
    auto fake = std::make_shared<RecordingAdNetwork>();
    MobileAds::SetNetwork(fake);
    EXPECT_FALSE(s.InstallHouseNetwork());
    // Comparing addresses shows that the chosen object itself is still in place, not merely one of
    // the same type.
    EXPECT_EQ(&MobileAds::Network(), fake.get());
    MobileAds::Reset();
}

} // namespace
