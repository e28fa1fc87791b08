// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP client against a real server on 127.0.0.1: outcomes, error descriptions, body caps,
// redirects, refused schemes and picture decoding.
#include "engine/net/Http.h"
#include "tests/engine/net/TestServer.h"

#include <gtest/gtest.h>

using namespace hh;
using hh::test::Finish;

namespace {

// Runs the HTTP client against an in-process server with fixed routes, then feeds the picture
// decoder handmade bytes. A client only makes progress when polled, so the tests start requests,
// poll until they finish and then read result, status, error, body and picture. The client
// settings are kept tiny so that small replies can cross the limits, and this body cap sizes both
// the replies and the client's limit. The decoder tests need no server: they build picture headers
// by hand and check what is refused, scaled or averaged.
constexpr size_t kCap = 4096;

// One server for the whole file: every route a case needs.
class HttpFixture : public ::testing::Test {
protected:
    // Googletest calls this once per test suite, so the plain fixture tests and the two
    // parameterised suites each get a fresh server, one after another. All routes are added before
    // Start, which begins listening on another thread.
    static void SetUpTestSuite() {
        server_ = new test::TestServer();
        auto& s = *server_;
        s.Serve("/text", "hello feed");
        s.Serve("/empty", "");
        s.Serve("/pic.png", test::MakePng(8, 4), "image/png");
        // 64 x 8 is 512 pixels, over the 256 allowed by Settings, so this one is refused.
        s.Serve("/wide.png", test::MakePng(64, 8), "image/png");
        // 48 x 4 is 192 pixels, within the pixel cap, but the side is over 32. It is scaled by
        // 32/48, and the height of 2.67 rounds to 3.
        s.Serve("/wider.png", test::MakePng(48, 4), "image/png");
        s.Serve("/page", "<html><body>Not a picture</body></html>", "text/html");
        s.Http.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        s.Http.Get("/broken",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        s.Http.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/text");
        });
        // Redirects to itself, so only the client's limit on redirects can end the request.
        s.Http.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop");
        });
        s.Http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // A plain body is sent with its length declared, so the client can learn from the headers
        // that 12288 bytes are coming.
        s.Serve("/big-declared", std::string(kCap * 3, 'x'));
        // Chunked replies declare no total length, so the cap can only be enforced by counting
        // bytes as they arrive.
        s.Http.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // The offset is what has been sent so far: 24 chunks
                                                 // of 512 bytes reach 12288, and the next call ends
                                                 // the body.
                                                 if (offset >= kCap * 3) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string chunk(512, 'y');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // Exactly the cap, to pin down that the limit is inclusive.
        s.Serve("/just-fits", std::string(kCap, 'z'));
        s.Http.Get("/huge-header-line", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Big", std::string(300 * 1024, 'h'));
            res.set_content("ok", "text/plain");
        });
        // No single line is large here; the 3000 values of 100 bytes pass the header limit only
        // when added up. The route above does it with one line.
        s.Http.Get("/many-headers", [](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 3000; ++i)
                res.set_header("X-H" + std::to_string(i), std::string(100, 'h'));
            res.set_content("ok", "text/plain");
        });
        s.Start();
    }
    static void TearDownTestSuite() {
        // The fixture owns the server through a raw pointer. Deleting it stops and joins the
        // listening thread, and the null leaves nothing dangling before the next suite's setup.
        delete server_;
        server_ = nullptr;
    }
    static std::string Url(const std::string& path) { return server_->Url(path); }

    // Limits shared by the clients in these tests. The expected error texts quote the body cap as
    // 4096, so changing it means changing those texts too.
    static HttpSettings Settings() {
        HttpSettings s;
        s.MaxBodyBytes = kCap;
        s.Pictures.MaxSide = 32;
        s.Pictures.MaxSourcePixels = 256;
        return s;
    }

    static test::TestServer* server_;
};
test::TestServer* HttpFixture::server_ = nullptr;

// Keeps "no body at all" apart from "a body of zero bytes": Absent expects an optional without a
// value, Empty expects a value of length 0.
enum class BodyIs { Absent, Empty, Present };

// One request and everything it must end with. Status is that of the last reply received: 0 when
// no server answered, 302 when a redirect was followed no further, 200 when a limit cut off a
// reply that had begun well.
struct Case {
    const char* Name;
    std::string Path; // on the test server, or a full address when it has "://"
    HttpRequest::Kind Kind;
    HttpResult Result;
    long Status;
    std::string Error; // exact description, empty on success
    BodyIs Body;
    std::string BodyText; // checked when present and given
};

// Googletest finds this by argument type and uses it in failure messages; otherwise it would dump
// the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.Name;
}

class HttpCases : public HttpFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(HttpCases, EndsWithTheExpectedOutcome) {
    const Case& c = GetParam();
    HttpClient client(Settings());
    std::string url = c.Path.find("://") != std::string::npos ? c.Path : Url(c.Path);
    HttpRequestPtr r = c.Kind == HttpRequest::Kind::Text ? client.Get(url) : client.GetPicture(url);
    ASSERT_TRUE(Finish(client, r));
    EXPECT_EQ(r->Result(), c.Result);
    EXPECT_EQ(r->StatusCode(), c.Status);
    EXPECT_EQ(r->Error(), c.Error);
    switch (c.Body) {
    case BodyIs::Absent:
        EXPECT_FALSE(r->Body().has_value());
        break;
    case BodyIs::Empty:
        ASSERT_TRUE(r->Body().has_value());
        EXPECT_TRUE(r->Body()->empty());
        break;
    case BodyIs::Present:
        ASSERT_TRUE(r->Body().has_value());
        // An empty BodyText means the content is not compared, only that a body exists.
        if (!c.BodyText.empty()) {
            EXPECT_EQ(*r->Body(), c.BodyText);
        }
        break;
    }
    // A finished request must leave the client's list whether it succeeded or failed.
    EXPECT_EQ(client.ActiveCount(), 0u);
    if (c.Result != HttpResult::Success) {
        EXPECT_FALSE(r->Picture().has_value());
    }
}

using K = HttpRequest::Kind;
using R = HttpResult;
// Errors are compared word for word. A reply with a failing status yields its status line and
// keeps its body; a transfer that broke off yields a description and no body, even if some bytes
// had already arrived.
INSTANTIATE_TEST_SUITE_P(
    Http, HttpCases,
    ::testing::Values(
        Case{"Text", "/text", K::Text, R::Success, 200, "", BodyIs::Present, "hello feed"},
        Case{"EmptyBodyIsPresent", "/empty", K::Text, R::Success, 200, "", BodyIs::Empty, ""},
        Case{"NotFound", "/gone", K::Text, R::HttpError, 404, "HTTP/1.1 404 Not Found",
             BodyIs::Present, "not here"},
        Case{"ServerError", "/broken", K::Text, R::HttpError, 500,
             "HTTP/1.1 500 Internal Server Error", BodyIs::Present, ""},
        Case{"UnreachablePort", test::UnreachableUrl("/text"), K::Text, R::NetworkError, 0,
             "Couldn't connect to server", BodyIs::Absent, ""},
        Case{"RedirectFollowed", "/redirect", K::Text, R::Success, 200, "", BodyIs::Present,
             "hello feed"},
        Case{"RedirectLoopStops", "/loop", K::Text, R::NetworkError, 302,
             "Number of redirects hit maximum amount", BodyIs::Absent, ""},
        Case{"RedirectToFileRefused", "/to-file", K::Text, R::NetworkError, 302,
             "Unsupported protocol", BodyIs::Absent, ""},
        Case{"FileSchemeRefused", "file:///etc/hostname", K::Text, R::NetworkError, 0,
             "Unsupported protocol", BodyIs::Absent, ""},
        Case{"FtpSchemeRefused", "ftp://127.0.0.1/x", K::Text, R::NetworkError, 0,
             "Unsupported protocol", BodyIs::Absent, ""},
        Case{"DeclaredOversizeBody", "/big-declared", K::Text, R::NetworkError, 200,
             "Response body larger than 4096 bytes", BodyIs::Absent, ""},
        Case{"ChunkedOversizeBody", "/big-chunked", K::Text, R::NetworkError, 200,
             "Response body larger than 4096 bytes", BodyIs::Absent, ""},
        Case{"BodyAtTheCapFits", "/just-fits", K::Text, R::Success, 200, "", BodyIs::Present,
             std::string(kCap, 'z')},
        Case{"PictureNotFound", "/gone", K::Picture, R::HttpError, 404, "HTTP/1.1 404 Not Found",
             BodyIs::Present, ""},
        Case{"HeaderLineOf300KB", "/huge-header-line", K::Text, R::NetworkError, 200,
             "Response header larger than 65536 bytes", BodyIs::Absent, ""},
        Case{"HeadersOf300KB", "/many-headers", K::Text, R::NetworkError, 200,
             "Response header larger than 65536 bytes", BodyIs::Absent, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

struct PictureCase {
    const char* Name;
    std::string Path;
    bool Decoded;
    int Width, Height;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.Name;
}

class PictureCases : public HttpFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureCases, DecodesOnlyRealPicturesWithinTheCap) {
    const PictureCase& c = GetParam();
    HttpClient client(Settings());
    HttpRequestPtr r = client.GetPicture(Url(c.Path));
    ASSERT_TRUE(Finish(client, r));
    // A page or an oversized picture is still a successful download; it just is no picture.
    EXPECT_EQ(r->Result(), HttpResult::Success);
    // Stops the test on a mismatch, since the lines below read through the optional.
    ASSERT_EQ(r->Picture().has_value(), c.Decoded);
    if (c.Decoded) {
        EXPECT_EQ(r->Picture()->Width, c.Width);
        EXPECT_EQ(r->Picture()->Height, c.Height);
        // Four bytes per pixel: 8 x 4 gives 128 bytes, and the scaled 32 x 3 gives 96 pixels in
        // 384 bytes.
        ASSERT_EQ(r->Picture()->Rgba.size(), static_cast<size_t>(c.Width * c.Height * 4));
        // MakePng fills with red 200 and alpha 255 by default, so the first and fourth bytes show
        // that channel order survives.
        EXPECT_EQ(r->Picture()->Rgba[0], 200);
        EXPECT_EQ(r->Picture()->Rgba[3], 255);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Http, PictureCases,
    ::testing::Values(PictureCase{"Png", "/pic.png", true, 8, 4},
                      PictureCase{"HtmlPage", "/page", false, 0, 0},
                      PictureCase{"EmptyBody", "/empty", false, 0, 0},
                      PictureCase{"MorePixelsThanTheCap", "/wide.png", false, 0, 0},
                      PictureCase{"WiderThanShownIsScaledDown", "/wider.png", true, 32, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HttpFixture, ARequestCanLowerTheCapButNotRaiseIt) {
    HttpClient client(Settings());
    // The smaller of the two caps wins. Here 2048 beats the client's 4096 and a body of 4096
    // fails; below, 40960 is asked for but 4096 still applies to a body of 12288.
    HttpRequestPtr lowered = client.Get(Url("/just-fits"), kCap / 2);
    HttpRequestPtr raised = client.Get(Url("/big-declared"), kCap * 10);
    ASSERT_TRUE(Finish(client, lowered));
    ASSERT_TRUE(Finish(client, raised));
    EXPECT_EQ(lowered->Error(), "Response body larger than 2048 bytes");
    EXPECT_EQ(raised->Error(), "Response body larger than 4096 bytes");
}

TEST_F(HttpFixture, TextRequestsNeverDecode) {
    HttpClient client(Settings());
    HttpRequestPtr r = client.Get(Url("/pic.png"));
    ASSERT_TRUE(Finish(client, r));
    EXPECT_EQ(r->Result(), HttpResult::Success);
    EXPECT_FALSE(r->Picture().has_value());
}

TEST_F(HttpFixture, NothingMovesWithoutPoll) {
    HttpClient client(Settings());
    HttpRequestPtr r = client.Get(Url("/text"));
    // The server answers on its own thread, so this leaves ample time for a reply; the request
    // must still be untouched because nobody polled.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(r->IsDone());
    EXPECT_EQ(r->Result(), HttpResult::InProgress);
    EXPECT_FALSE(r->Body().has_value());
    ASSERT_TRUE(Finish(client, r));
    EXPECT_EQ(r->Result(), HttpResult::Success);
}

TEST_F(HttpFixture, ManyRequestsRunSideBySide) {
    HttpClient client(Settings());
    std::vector<HttpRequestPtr> rs;
    for (int i = 0; i < 12; ++i)
        rs.push_back(i % 2 ? client.Get(Url("/text")) : client.GetPicture(Url("/pic.png")));
    // Requests count as active from the moment they are made, before the first Poll.
    EXPECT_EQ(client.ActiveCount(), rs.size());
    ASSERT_TRUE(test::PollUntil([&] { client.Poll(); }, [&] { return client.ActiveCount() == 0; }));
    for (size_t i = 0; i < rs.size(); ++i) {
        ASSERT_EQ(rs[i]->Result(), HttpResult::Success) << i;
        // Even indexes asked for a picture and odd ones for text, so a mix-up between transfers
        // running together would show here.
        EXPECT_EQ(rs[i]->Picture().has_value(), i % 2 == 0) << i;
    }
}

TEST_F(HttpFixture, AbortAndClientShutdownEndRunningRequests) {
    // Declared outside the block so that this handle is still held after the client is destroyed.
    HttpRequestPtr kept;
    {
        HttpClient client(Settings());
        HttpRequestPtr aborted = client.Get(Url("/text"));
        kept = client.Get(Url("/text"));
        aborted->Abort();
        // Abort takes effect at once: the result is set and the count falls from 2 to 1 without a
        // Poll.
        EXPECT_TRUE(aborted->IsNetworkError());
        EXPECT_EQ(aborted->Error(), "Request aborted");
        EXPECT_EQ(client.ActiveCount(), 1u);
        aborted->Abort(); // a second abort of a finished request is harmless
    }
    // The request outlives its client: it reads as aborted, and aborting it touches nothing.
    EXPECT_TRUE(kept->IsNetworkError());
    EXPECT_EQ(kept->Error(), "Request aborted");
    kept->Abort();
}

TEST(Image, DecodesNothingFromJunkOrTruncatedPictures) {
    const std::string png = test::MakePng(4, 4);
    EXPECT_TRUE(DecodeImage(png).has_value());
    EXPECT_FALSE(DecodeImage(png.substr(0, png.size() / 2)).has_value());
    // Twenty bytes are the 8-byte signature, the chunk's length and type, and the width; the
    // height is already missing.
    EXPECT_FALSE(DecodeImage(png.substr(0, 20)).has_value());
    EXPECT_FALSE(DecodeImage("").has_value());
    EXPECT_FALSE(DecodeImage(std::string(1000, '\0')).has_value());
    // The limits are given as longest side, then source pixels. A side of 4 is within 8, so only
    // the pixel cap can refuse this.
    EXPECT_FALSE(DecodeImage(png, {8, 15}).has_value()) << "16 pixels over a cap of 15";
}

// A picture is refused from its header when it claims more pixels than the cap, however small
// the file, and kept no larger than it is shown.
std::string Le(uint32_t v, int bytes) {
    // Lowest byte first, as BMP stores its numbers: Le(70, 4) gives the bytes 70, 0, 0, 0.
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

std::string BmpClaiming(uint32_t w, uint32_t h) {
    // File size 70, a reserved zero, and pixels starting at 54, which is the 14-byte file header
    // plus the 40-byte info header.
    std::string b = "BM" + Le(70, 4) + Le(0, 4) + Le(54, 4);
    b += Le(40, 4) + Le(w, 4) + Le(h, 4) + Le(1, 2) + Le(32, 2) + Le(0, 4) + Le(16, 4);
    b += Le(2835, 4) + Le(2835, 4) + Le(0, 4) + Le(0, 4);
    // Room for just four 32-bit pixels, whatever size the header claims.
    return b + std::string(16, '\x7f'); // 70 bytes
}

std::string PngClaiming(uint32_t w, uint32_t h) {
    std::string png = test::MakePng(4, 4);
    // PNG stores its numbers highest byte first, the reverse of Le.
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // The width starts at 16, after the 8-byte signature and the chunk's 4-byte length and 4-byte
    // type. Eight bytes replace eight, so everything behind them stays in place.
    png.replace(16, 8, be(w) + be(h)); // the IHDR chunk's width and height
    return png;
}

// Make is a plain function pointer, so the picture is built only when its case runs; the lambdas
// in the table convert to it because they capture nothing.
struct BoundCase {
    const char* Name;
    std::string (*Make)();
    int Width, Height; // 0: refused
};

// The banner's 2048 x 1024 is 2097152 pixels, which still passes, while one row of 3000000 does
// not. Accepted pictures keep their proportions with the long side at 1024 at most: 90 x 3000
// becomes 90 * 1024 / 3000 = 30.72, rounded to 31, by 1024.
const BoundCase kBounds[] = {
    {"Bmp70BytesClaiming4096Squared", [] { return BmpClaiming(4096, 4096); }, 0, 0},
    {"PngClaiming60000Squared", [] { return PngClaiming(60000, 60000); }, 0, 0},
    {"PngClaimingOneRowOf3Million", [] { return PngClaiming(3000000, 1); }, 0, 0},
    {"BannerAtTheCapIsHalved", [] { return test::MakePng(2048, 1024); }, 1024, 512},
    {"TallIconIsScaledToItsLongSide", [] { return test::MakePng(90, 3000); }, 31, 1024},
    {"ShownSizeIsKeptAsItIs", [] { return test::MakePng(1024, 300); }, 1024, 300},
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.Name;
}

class PictureBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(PictureBounds, DefaultLimitsRefuseOrScaleFromTheHeader) {
    const BoundCase& c = GetParam();
    const std::string bytes = c.Make();
    const auto image = DecodeImage(bytes);
    ASSERT_EQ(image.has_value(), c.Width > 0);
    if (!image)
        return;
    EXPECT_EQ(image->Width, c.Width);
    EXPECT_EQ(image->Height, c.Height);
    ASSERT_EQ(image->Rgba.size(), static_cast<size_t>(c.Width) * c.Height * 4);
    // The largest picture kept is 1024 x 1024 at four bytes a pixel, which is 4 MiB.
    EXPECT_LE(image->Rgba.size(), 4u * 1024u * 1024u);
    // One colour in, the same colour out, at both ends.
    for (size_t at : {size_t{0}, image->Rgba.size() - 4}) {
        EXPECT_EQ(image->Rgba[at], 200);
        EXPECT_EQ(image->Rgba[at + 1], 40);
        EXPECT_EQ(image->Rgba[at + 3], 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Image, PictureBounds, ::testing::ValuesIn(kBounds),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Image, TheDecoderStaysInsideItsMemoryBudget) {
    const std::string banner = test::MakePng(1024, 512);
    ASSERT_TRUE(DecodeImage(banner).has_value());
    // The pixels alone take 2097152 bytes. The peak belongs to the latest decode, so it has to be
    // read before the next one.
    EXPECT_GT(LastDecodePeakBytes(), 1024u * 512u * 4u) << "the pixels are counted";
    EXPECT_LE(LastDecodePeakBytes(), PictureLimits{}.MaxDecodeBytes);
    // A budget below what the picture needs refuses it cleanly (and ASan sees no leak of the
    // half-made decode).
    EXPECT_FALSE(DecodeImage(banner, {1024, 1u << 21, 1u << 20}).has_value());
    EXPECT_LE(LastDecodePeakBytes(), 1u << 20);
}

// A JPEG Huffman table declaring more than 256 codes made the decoder write past its table
// (seen by the sanitizers, found by the picture fuzzer); it is refused before decoding.
TEST(Image, AJpegTableWithTooManyCodesIsRefused) {
    std::string jpeg = "\xFF\xD8\xFF\xC4";
    // A table lists how many codes it has for each of 16 lengths; 200 for each makes 3200.
    const int codes = 16 * 200;
    // The segment length counts its own 2 bytes, the table's id byte with the 16 counts, and the
    // codes: 3219, written high byte first as 0x0C and 0x93.
    const int length = 2 + 17 + codes;
    jpeg += static_cast<char>(length >> 8);
    jpeg += static_cast<char>(length & 0xff);
    // Appended as a single character; as a string literal it would end at once and add nothing.
    jpeg += '\x00';
    jpeg += std::string(16, static_cast<char>(200));
    jpeg += std::string(codes, '\x01');
    jpeg += "\xFF\xD9";
    EXPECT_FALSE(DecodeImage(jpeg).has_value());
}

TEST(Image, ShrinkingAveragesThePixelsUnderEachKeptPixel) {
    // Two columns, black and white, halved to one grey pixel.
    std::string bmp = "BM" + Le(62, 4) + Le(0, 4) + Le(54, 4);
    bmp += Le(40, 4) + Le(2, 4) + Le(1, 4) + Le(1, 2) + Le(32, 2) + Le(0, 4) + Le(8, 4);
    bmp += Le(2835, 4) + Le(2835, 4) + Le(0, 4) + Le(0, 4);
    // The explicit length is needed because the data starts with zero bytes, at which a plain
    // literal would end. Each pixel is four bytes: opaque black, then opaque white.
    bmp += std::string("\0\0\0\xff\xff\xff\xff\xff", 8);
    // A longest side of 1 halves the 2 x 1 picture; the height would be half a pixel but is kept
    // at 1.
    const auto image = DecodeImage(bmp, {1, 100});
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->Width, 1);
    ASSERT_EQ(image->Height, 1);
    // The average of 0 and 255 is 127.5, so rounding either way passes, while simply picking one
    // of the two pixels gives 0 or 255 and fails.
    EXPECT_NEAR(image->Rgba[0], 128, 1);
}

} // namespace
