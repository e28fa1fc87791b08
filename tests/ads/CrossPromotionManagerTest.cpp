// SPDX-License-Identifier: GPL-3.0-or-later
// The cross-promotion feed against a real server on 127.0.0.1: the random pick, store links
// kept exactly, independent spots, pictures that are not pictures, and hostile feeds that must
// end quietly.
#include "ads/CrossPromotionManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/HttpSystem.h"
#include "tests/engine/net/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

using namespace hh;

namespace {

// Runs CrossPromotionManager end to end: a local server hands out feeds and pictures, an Engine is
// stepped until the manager's routines have ended, and then the two spots and the log are read.
// The order matters: feeds are registered first, then Start runs the server and builds the engine,
// and only then can a manager be made, since its addresses contain the port. Entry builds the ad
// elements that most feeds are put together from. The Hostile cases put many bad feeds through one
// shared test body, using the icon spot alone.
std::string Entry(const std::string& store, const std::string& image) {
    return "<ad><adstorelink>" + store + "</adstorelink><adimagelink>" + image +
           "</adimagelink></ad>";
}

class CrossPromotion : public ::testing::Test {
protected:
    test::TestServer server;
    // Atomic because the server's handlers count on their own threads while the test reads the
    // value on its own.
    std::atomic<int> feedHits{0};
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        server.Serve("/pic.png", test::MakePng(6, 3), "image/png");
        server.Serve("/page", "<html><body>Sorry</body></html>", "text/html");
        server.Http.Get("/count.xml", [this](const httplib::Request&, httplib::Response& res) {
            ++feedHits;
            res.set_content("<ads>" + Entry("https://store/a", Pic()) + "</ads>", "text/xml");
        });
        server.Http.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // The length of this body, 41,943,040 bytes, is declared in the response header, so a
            // client can refuse it before reading any of it.
            res.set_content(std::string(40u * 1024u * 1024u, '<'), "text/xml");
        });
        server.Http.Get("/huge-stream", [](const httplib::Request&, httplib::Response& res) {
            // A chunked response declares no length, so the 1,048,576-byte limit can only be kept
            // by counting what arrives.
            res.set_chunked_content_provider("text/xml",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // Each chunk is 4096 times 4, or 16,384 bytes, so
                                                 // the stream would end after 2,560 chunks if the
                                                 // client took them all.
                                                 if (offset >= 40u * 1024u * 1024u) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 // Built on the first call and used again for the
                                                 // later ones.
                                                 static const std::string chunk = [] {
                                                     std::string c;
                                                     for (int i = 0; i < 4096; ++i)
                                                         c += "<ad>";
                                                     return c;
                                                 }();
                                                 // A write fails once the client has hung up; passing
                                                 // that result on ends the stream early.
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
    }
    void Start() {
        server.Start();
        engine = std::make_unique<Engine>();
    }
    // Ends the engine, and the managers in it, while the server member still exists.
    void TearDown() override { engine.reset(); }

    std::string Pic() const {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + "/pic.png";
    }
    // Not known before Start(): feeds written before it use this placeholder for the port.
    void Feed(const std::string& path, const std::string& body) {
        // The body is captured by value because the handler runs long after Feed has returned. The
        // port is looked up at request time, when it is known.
        server.Http.Get(path, [this, body](const httplib::Request&, httplib::Response& res) {
            std::string b = body;
            // Replaces one placeholder a round, 6 being the length of "{PORT}". The digits put in
            // cannot form a new placeholder, so the loop ends.
            for (size_t at; (at = b.find("{PORT}")) != std::string::npos;)
                b.replace(at, 6, std::to_string(server.Port()));
            res.set_content(b, "text/xml");
        });
    }

    // An empty argument leaves that spot without an address. The server's address includes its
    // port, so this is called after Start.
    CrossPromotionManager* Make(const std::string& icon, const std::string& popUp) {
        ConstructionScope scope; // configured before its creation step, as in a scene
        auto* m =
            GameObject::Create("CrossPromotionManager")->AddComponent<CrossPromotionManager>();
        m->IconAdXmlFileLink = icon.empty() ? "" : server.Url(icon);
        m->PopUpAdXmlFileLink = popUp.empty() ? "" : server.Url(popUp);
        return m;
    }
    // Frames until every routine of the manager has ended.
    bool Settle(CrossPromotionManager* m) {
        // Advances one frame of a sixtieth of a second between checks. Callers assert the result,
        // since a spot read while a routine still runs shows nothing final.
        return test::PollUntil([&] { engine->Step(1.0 / 60.0); },
                               [&] { return m->RunningRoutineCount() == 0; });
    }
};

const std::string kPicEntry = "http://127.0.0.1:{PORT}/pic.png";

TEST_F(CrossPromotion, ThreeEntriesArePickedAboutAThirdEachAndTheSpotsChooseIndependently) {
    // The three entries sit at different depths under different parents, so the pick has to
    // collect ad elements from the whole tree and give each the same chance.
    Feed("/three.xml", "<feed><group>" + Entry("A", kPicEntry) + "</group>" +
                           Entry("B", kPicEntry) + "<x><y>" + Entry("C", kPicEntry) +
                           "</y></x></feed>");
    Start();
    // A fixed seed gives the same sequence of random numbers on each run, so the tolerances below
    // are not at the mercy of a fresh draw.
    Random::Seed(2024);
    std::map<std::string, int> picks;
    int differ = 0;
    const int runs = 600;
    for (int run = 0; run < runs; ++run) {
        CrossPromotionManager* m = Make("/three.xml", "/three.xml");
        ASSERT_TRUE(Settle(m));
        ASSERT_TRUE(m->IsIconAdReady() && m->IsPopUpAdReady()) << "run " << run;
        ++picks[m->GetIconAdStoreLink()];
        ++picks[m->GetPopUpAdStoreLink()];
        // Adds 1 when the two links differ and 0 when they match.
        differ += m->GetIconAdStoreLink() != m->GetPopUpAdStoreLink();
        // Destruction takes effect in the step that follows. Without both lines the next manager
        // would find this one still in place and destroy itself as a later copy.
        GameObject::Destroy(&m->Owner());
        engine->Step(1.0 / 60.0);
    }
    // A link that was never picked has no entry in the map, so the loop below would miss it; the
    // count catches that.
    ASSERT_EQ(picks.size(), 3u);
    // 600 runs with two spots make 1,200 picks, about 400 for each link. The tolerance of 0.05
    // allows roughly 340 to 460.
    for (const auto& [link, count] : picks)
        EXPECT_NEAR(count / (2.0 * runs), 1.0 / 3.0, 0.05) << link;
    // The second spot matches the first one time in three, so about 400 of the 600 runs should
    // differ. A pick shared by both spots would give 0.
    EXPECT_NEAR(differ / double(runs), 2.0 / 3.0, 0.07);
}

TEST_F(CrossPromotion, ReadySpotHoldsThePictureAndTheExactStoreLink) {
    Feed("/breaks.xml",
         "<ads><ad>\n <adstorelink>\n  https://store/app?id=1&amp;x=2\n  </adstorelink>\n"
         " <adimagelink>\n  http://127.0.0.1:{PORT}/pic.png\n  </adimagelink></ad></ads>");
    Feed("/parts.xml", "<ads><ad adstorelink='attr'><adstorelink>one<b>two</b><![CDATA[ three]]>"
                       "</adstorelink><adimagelink>http://127.0.0.1:{PORT}/pic.png</adimagelink>"
                       "<adstorelink>second</adstorelink></ad></ads>");
    Start();
    CrossPromotionManager* m = Make("/breaks.xml", "/parts.xml");
    ASSERT_TRUE(Settle(m));
    ASSERT_TRUE(m->IsIconAdReady());
    // Line breaks and blanks around the store link are kept and only the entity is decoded. The
    // picture address has the same blanks around it and still loads, so it is trimmed before use.
    EXPECT_EQ(m->GetIconAdStoreLink(), "\n  https://store/app?id=1&x=2\n  ");
    ASSERT_NE(m->GetIconAdImage(), nullptr);
    // 6 by 3 is the size given to MakePng in SetUp, which shows that the served picture itself was
    // decoded.
    EXPECT_EQ(m->GetIconAdImage()->Width(), 6);
    EXPECT_EQ(m->GetIconAdImage()->Height(), 3);
    ASSERT_TRUE(m->IsPopUpAdReady());
    // The attribute of the same name is ignored and so is the second adstorelink element. The text
    // of the first is joined across the nested element and the CDATA section: "one", "two" and "
    // three".
    EXPECT_EQ(m->GetPopUpAdStoreLink(), "onetwo three");
}

// What may stand beside the root element of a sound document: its declaration, comments and
// blank lines, after a byte-order mark or none.
TEST_F(CrossPromotion, DeclarationCommentsAndBlankLinesAroundTheRootAreRead) {
    // An XML declaration has to open the document, so the byte-order mark in front of it must be
    // skipped and not taken for text.
    Feed("/decl.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- feed -->\n"
                      "<ads>" +
                          Entry("https://store/d", kPicEntry) + "</ads>\n\n");
    Feed("/plain.xml", "\r\n  <ads>" + Entry("https://store/p", kPicEntry) + "</ads>  ");
    Start();
    CrossPromotionManager* m = Make("/decl.xml", "/plain.xml");
    ASSERT_TRUE(Settle(m));
    EXPECT_TRUE(m->IsIconAdReady());
    EXPECT_EQ(m->GetIconAdStoreLink(), "https://store/d");
    EXPECT_TRUE(m->IsPopUpAdReady());
    EXPECT_EQ(m->GetPopUpAdStoreLink(), "https://store/p");
}

TEST_F(CrossPromotion, AnUnreachableIconFeedLeavesOnlyThePopUpReady) {
    Feed("/popup.xml", "<ads>" + Entry("https://store/p", kPicEntry) + "</ads>");
    Start();
    CrossPromotionManager* m;
    {
        // Make would turn both paths into addresses on the test server, so its steps are repeated
        // here by hand. The block ends the scope once both links are set and before any frame
        // runs.
        ConstructionScope scope;
        m = GameObject::Create("CrossPromotionManager")->AddComponent<CrossPromotionManager>();
        m->IconAdXmlFileLink = test::UnreachableUrl("/icon.xml");
        m->PopUpAdXmlFileLink = server.Url("/popup.xml");
    }
    ASSERT_TRUE(Settle(m));
    EXPECT_FALSE(m->IsIconAdReady());
    // The feed never arrived, so neither a picture nor a store link may be left in the icon spot,
    // while the pop-up finishes unaffected.
    EXPECT_EQ(m->GetIconAdImage(), nullptr);
    EXPECT_TRUE(m->GetIconAdStoreLink().empty());
    EXPECT_TRUE(m->IsPopUpAdReady());
    EXPECT_EQ(m->GetPopUpAdStoreLink(), "https://store/p");
    EXPECT_TRUE(Log::Contains("Couldn't connect to server"));
}

// One icon feed that must fail, and the traces it leaves. StoreLink shows how far the manager got:
// the link is stored before the picture is fetched, so picture failures leave "s" behind and feed
// failures leave nothing.
struct HostileCase {
    const char* Name;
    std::string Path;      // the icon feed
    // When this is empty no handler is added: /huge and /huge-stream come from SetUp, and
    // /missing.xml is meant to get a 404. The path /empty.xml is the exception.
    std::string Body;      // served at Path unless empty
    std::string Log;       // a line the failure writes
    bool LogIsPrefix;      // Log starts the line (parser wording follows)
    std::string StoreLink; // what remains stored
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.Name;
}

class Hostile : public CrossPromotion, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(Hostile, FeedEndsQuietlyAndTheSpotNeverBecomesReady) {
    const HostileCase& c = GetParam();
    // Without the second condition /empty.xml would have no handler and answer 404, which is a
    // different case from a successful reply with an empty body.
    if (!c.Body.empty() || c.Path == "/empty.xml")
        Feed(c.Path, c.Body);
    Start();
    CrossPromotionManager* m = Make(c.Path, "");
    ASSERT_TRUE(Settle(m));
    EXPECT_FALSE(m->IsIconAdReady());
    EXPECT_EQ(m->GetIconAdImage(), nullptr);
    EXPECT_EQ(m->GetIconAdStoreLink(), c.StoreLink);
    bool found = false;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // Other cases must equal the whole line.
    for (const auto& line : Log::Lines())
        found = found || (c.LogIsPrefix ? line.rfind(c.Log, 0) == 0 : line == c.Log);
    EXPECT_TRUE(found) << "no log line " << c.Log;
    // Requests are released when the routines end.
    EXPECT_EQ(HttpSystem::Shared().ActiveCount(), 0u);
}

// A well-formed document with its one entry a hundred thousand elements deep.
std::string Deep(int depth) {
    // At a depth of 100,000 the tags take 700,000 bytes, still below the 1,048,576-byte limit, so
    // the case tests nesting and not size. The entry in the middle points at a web page, so the
    // stored link "deep" together with "Texture Not Found" proves that the search got all the way
    // down.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<d>";
        close += "</d>";
    }
    return open + Entry("deep", "http://127.0.0.1:{PORT}/page") + close;
}

const std::string kMissingStore = "Error: Cross promotion Icon ad has no adstorelink element";
const std::string kNotXml = "Error: Cross promotion Icon feed is not well-formed XML: ";

INSTANTIATE_TEST_SUITE_P(
    CrossPromotionManager, Hostile,
    ::testing::Values(
        HostileCase{"Malformed", "/bad.xml", "<ads><ad><adstorelink>x</ads>", kNotXml, true, ""},
        HostileCase{"EmptyBodyIsNotAbsent", "/empty.xml", "", kNotXml, true, ""},
        HostileCase{"TwoRootElements", "/two.xml",
                    "<ads/>" + Entry("s", "http://127.0.0.1:{PORT}/pic.png"), kNotXml, true, ""},
        HostileCase{"TextAfterTheRoot", "/tail.xml",
                    "<ads>" + Entry("s", "http://127.0.0.1:{PORT}/pic.png") + "</ads>trailing",
                    kNotXml, true, ""},
        HostileCase{"TensOfMegabytesDeclared", "/huge", "",
                    "Response body larger than 1048576 bytes", false, ""},
        HostileCase{"TensOfMegabytesStreamed", "/huge-stream", "",
                    "Response body larger than 1048576 bytes", false, ""},
        HostileCase{
            "EntryGivenAsAttributes", "/attrs.xml",
            "<ads><ad adstorelink='https://s' adimagelink='http://127.0.0.1:{PORT}/pic.png'/>"
            "</ads>",
            kMissingStore, false, ""},
        HostileCase{"NoAdElement", "/none.xml", "<ads><Ad/><advert/></ads>",
                    "Cross Promotion Icon Ad Xml File Found But No Ad Node Found", false, ""},
        HostileCase{"NoPictureAddress", "/nopic.xml",
                    "<ads><ad><adstorelink>s</adstorelink></ad></ads>",
                    "Error: Cross promotion Icon ad has no adimagelink element", false, "s"},
        HostileCase{"PictureIsAPage", "/page.xml",
                    "<ads>" + Entry("s", "http://127.0.0.1:{PORT}/page") + "</ads>",
                    "Texture Not Found", false, "s"},
        HostileCase{"PictureNotFound", "/gone.xml",
                    "<ads>" + Entry("s", "http://127.0.0.1:{PORT}/nothing.png") + "</ads>",
                    "HTTP/1.1 404 Not Found", false, "s"},
        HostileCase{"PictureFromALocalFile", "/file.xml",
                    "<ads>" + Entry("s", "file:///etc/hostname") + "</ads>",
                    "Error: Cross promotion Icon picture address refused: only http and https "
                    "addresses are opened",
                    false, "s"},
        HostileCase{"PictureAddressWithABlankInside", "/blank.xml",
                    "<ads>" + Entry("s", "\n http://example.invalid/p ic.png\n") + "</ads>",
                    "Error: Cross promotion Icon picture address refused: the address holds "
                    "whitespace or a control character at position 24",
                    false, "s"},
        HostileCase{"FeedNotFound", "/missing.xml", "", "HTTP/1.1 404 Not Found", false, ""},
        HostileCase{"DeeplyNested", "/deep.xml", Deep(100000), "Texture Not Found", false, "deep"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CrossPromotion, EmptyAddressesLeaveBothSpotsHiddenWithALogLine) {
    Start();
    CrossPromotionManager* m = Make("", "");
    ASSERT_TRUE(Settle(m));
    EXPECT_FALSE(m->IsIconAdReady());
    EXPECT_FALSE(m->IsPopUpAdReady());
    // Each spot reports its own empty link, and the log calls the pop-up spot Full Screen.
    EXPECT_TRUE(Log::Contains("Cross Promotion Icon Ad Xml File Link Is Empty"));
    EXPECT_TRUE(Log::Contains("Cross Promotion Full Screen Ad Xml File Link Is Empty"));
}

TEST_F(CrossPromotion, ALaterCopyDestroysItselfAndNothingIsFetchedAgain) {
    Start();
    CrossPromotionManager* first = Make("/count.xml", "/count.xml");
    ASSERT_TRUE(Settle(first));
    ASSERT_TRUE(first->IsIconAdReady());
    // Two hits for one manager: each spot fetches its feed for itself, even when both addresses
    // are the same.
    EXPECT_EQ(feedHits.load(), 2);
    EXPECT_TRUE(first->Owner().IsPersistent());
    CrossPromotionManager* copy = Make("/count.xml", "");
    // The copy is already marked when Make returns, before any frame has run. The object is still
    // there to be asked, but the steps below remove it, so the pointer must not be used after
    // them.
    EXPECT_TRUE(copy->Owner().IsPendingDestroy());
    // Half a second of frames, so that a download wrongly started by the copy would have time to
    // show up in the hit count.
    for (int i = 0; i < 30; ++i)
        engine->Step(1.0 / 60.0);
    EXPECT_EQ(CrossPromotionManager::Instance(), first);
    EXPECT_EQ(engine->FindAll("CrossPromotionManager").size(), 1u);
    EXPECT_EQ(feedHits.load(), 2);
    EXPECT_TRUE(first->IsIconAdReady());
    EXPECT_EQ(first->GetIconAdStoreLink(), "https://store/a");
}

TEST_F(CrossPromotion, DestroyingTheManagerMidDownloadStopsItsTransfers) {
    server.Http.Get("/slow.xml", [](const httplib::Request&, httplib::Response& res) {
        // Holds the reply back for 300 milliseconds, so that both transfers are still open when
        // the manager is destroyed a frame later.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("<ads/>", "text/xml");
    });
    Start();
    CrossPromotionManager* m = Make("/slow.xml", "/slow.xml");
    engine->Step(1.0 / 60.0);
    // One transfer for each spot. Both must be under way here, or the zero below would prove
    // nothing.
    EXPECT_EQ(HttpSystem::Shared().ActiveCount(), 2u);
    GameObject::Destroy(&m->Owner());
    engine->Step(1.0 / 60.0);
    // The step that removes the object must also drop its transfers at once, and not leave them to
    // run until the server replies.
    EXPECT_EQ(HttpSystem::Shared().ActiveCount(), 0u);
}

} // namespace
