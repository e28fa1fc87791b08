// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFixture.h"

#include <cmath>
#include <limits>

using namespace hh;
using hh::test::UiFixture;

namespace {

// ---- sliders -------------------------------------------------------------------------------

struct WholeCase {
    float Given;
    float Stored;
};
// UiFixture already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class WholeNumberSlider : public UiFixture, public testing::WithParamInterface<WholeCase> {};

// The range is 100 to 500. 300.4 rounds down and 300.6 up, 99 and -5 land on the lower end and 1e9
// on the upper. NaN compares false with everything, so a plain clamp could let it through; here it
// must end at the minimum. Whole numbers of this size are exact in a float, which is why EXPECT_EQ
// will do.
TEST_P(WholeNumberSlider, RoundsAndClampsIntoItsRange) {
    Slider* s = ui::CreateSlider("Far", canvas, 100.0f, 500.0f, {0.5f, 0.5f}, {400.0f, 40.0f});
    s->WholeNumbers = true;
    s->SetValue(GetParam().Given);
    EXPECT_EQ(s->Value(), GetParam().Stored);
}
INSTANTIATE_TEST_SUITE_P(
    Table, WholeNumberSlider,
    testing::Values(WholeCase{300.4f, 300.0f}, WholeCase{300.6f, 301.0f}, WholeCase{99.0f, 100.0f},
                    WholeCase{-5.0f, 100.0f}, WholeCase{1e9f, 500.0f},
                    WholeCase{std::numeric_limits<float>::quiet_NaN(), 100.0f}));

// The listener hears the stored value, not the one asked for: 2.0 arrives as 1.0, and 3.0 clamps
// to the same 1.0 and stays silent.
TEST_F(UiFixture, ASliderNotifiesEachChangeOnce) {
    Slider* s = ui::CreateSlider("Sfx", canvas, 0.0f, 1.0f, {0.5f, 0.5f}, {400.0f, 40.0f});
    std::vector<float> heard;
    s->OnValueChanged.AddListener([&](float v) { heard.push_back(v); });
    s->SetValue(0.5f);
    s->SetValue(0.5f); // no change, no call
    s->SetValue(2.0f); // clamps to 1
    s->SetValue(3.0f); // still 1: no call
    // The quiet setter still has to move the visuals. The range is 0 to 1, so the value 0.2 is
    // also the share of the track, and the fill's right anchor and the handle's anchor must both
    // stand at 0.2.
    s->SetValueWithoutNotify(0.2f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(s->Value(), 0.2f);
    EXPECT_FLOAT_EQ(s->FillRect->AnchorMax.x, 0.2f);
    EXPECT_FLOAT_EQ(s->HandleRect->AnchorMin.x, 0.2f);
}

TEST_F(UiFixture, DraggingASliderFollowsThePointer) {
    // 400 wide at the centre: x 760..1160 on the window.
    Slider* s = ui::CreateSlider("Far", canvas, 0.0f, 10.0f, {0.5f, 0.5f}, {400.0f, 40.0f});
    // The steps fall on halves on purpose: 860 is 100 of 400 pixels along, so 2.5 becomes 3, and
    // 1060 is 300 of 400, so 7.5 becomes 8. Rounding halves to even would turn 2.5 into 2.
    s->WholeNumbers = true;
    std::vector<float> heard;
    s->OnValueChanged.AddListener([&](float v) { heard.push_back(v); });
    PressAt({860.0f, 540.0f});   // a quarter along
    EXPECT_EQ(s->Value(), 3.0f); // 2.5 rounds up
    MoveTo({1060.0f, 545.0f});
    EXPECT_EQ(s->Value(), 8.0f);
    // The pointer is now off the slider and beyond the 1920 pixel window, yet the drag begun on
    // the slider goes on and the value stops at the maximum.
    MoveTo({5000.0f, 545.0f}); // past the end
    Release();
    EXPECT_EQ(s->Value(), 10.0f);
    // One entry for the press and one for each move; letting go at the same spot adds none.
    EXPECT_EQ(heard, (std::vector<float>{3.0f, 8.0f, 10.0f}));

    // A press at 760, the left end, would set 0 if the slider still took input, so a value left at
    // 10 shows that both press and drag were ignored.
    s->Interactable = false;
    PressAt({760.0f, 540.0f});
    MoveTo({800.0f, 540.0f});
    Release();
    EXPECT_EQ(s->Value(), 10.0f);
}

// ---- images and the draw list --------------------------------------------------------------

struct FillCase {
    float Given;
    float Stored;
};
class FillAmount : public testing::TestWithParam<FillCase> {};

// NaN has no place in the range and becomes 0, an empty bar, while infinity clamps to 1 like other
// large values.
TEST_P(FillAmount, ClampsToZeroThroughOne) {
    Image image;
    image.SetFillAmount(GetParam().Given);
    EXPECT_EQ(image.FillAmount(), GetParam().Stored);
}
INSTANTIATE_TEST_SUITE_P(Table, FillAmount,
                         testing::Values(FillCase{0.25f, 0.25f}, FillCase{-0.5f, 0.0f},
                                         FillCase{1.5f, 1.0f}, FillCase{1.0f, 1.0f},
                                         FillCase{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                         FillCase{std::numeric_limits<float>::infinity(), 1.0f}));

// The loading bar adds 0.02 a step in single precision: fifty steps from 0 stay just below 1, the
// fifty-first fills it, and no step ever passes 1.
TEST(FillSteps, FiftyStepsOfATwoHundredthStayBelowFullTheNextFills) {
    Image bar;
    bar.SetFillAmount(0.0f);
    int steps = 0;
    while (bar.FillAmount() < 1.0f) {
        // Each step starts from the stored value, so the rounding of fifty additions piles up. A
        // single multiplication, 50 * 0.02f, would round to exactly 1 and finish a step sooner.
        // The last step overshoots to about 1.02, and the clamp makes it exactly 1, which ends the
        // loop.
        bar.SetFillAmount(bar.FillAmount() + 0.02f);
        ++steps;
        ASSERT_LE(bar.FillAmount(), 1.0f);
    }
    EXPECT_EQ(steps, 51);
}

struct NumberCase {
    float Value;
    const char* Text;
};
class NumberText : public testing::TestWithParam<NumberCase> {};
// Seven digits hide the rounding of a float: 299.9f is really about 299.899994, which becomes
// 299.9000 and, without its trailing zeros, 299.9. The seven digits of 1234567 all survive, with
// no exponent.
TEST_P(NumberText, ShowsUpToSevenSignificantDigits) {
    EXPECT_EQ(FormatNumber(GetParam().Value), GetParam().Text);
}
INSTANTIATE_TEST_SUITE_P(Table, NumberText,
                         testing::Values(NumberCase{300.0f, "300"}, NumberCase{312.5f, "312.5"},
                                         NumberCase{299.9f, "299.9"}, NumberCase{212.7f, "212.7"},
                                         NumberCase{-10.5f, "-10.5"}, NumberCase{0.0f, "0"},
                                         NumberCase{1234567.0f, "1234567"}));

using DrawList = UiFixture;

// The 400 x 50 rect centred on (960, 540) spans x 760 to 1160 and y 515 to 565. Half filled from
// the left, it keeps its height and ends at 960.
TEST_F(DrawList, AHalfFilledImageCoversHalfItsRectAndHalfItsSprite) {
    auto texture = Texture::Solid(255, 255, 255);
    Image* bar = ui::CreateImage("Bar", canvas, {0.5f, 0.5f}, {400.0f, 50.0f});
    bar->Sprite = Sprite::FromTexture(texture);
    bar->Type = ImageType::Filled;
    bar->SetFillAmount(0.5f);
    const UiDrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.Commands.size(), 1u);
    EXPECT_EQ(list.Commands[0].Texture, texture);
    // One quad is four vertices and two triangles, hence six indices.
    EXPECT_EQ(list.Commands[0].IndexCount, 6u);
    const Box b = Bounds(list, 0, 4);
    EXPECT_FLOAT_EQ(b.MinX, 760.0f);
    EXPECT_FLOAT_EQ(b.MaxX, 960.0f);
    EXPECT_FLOAT_EQ(b.MinY, 515.0f);
    EXPECT_FLOAT_EQ(b.MaxY, 565.0f);
    // The texture coordinates must stop at 0.5 too: the sprite is cut at the fill's edge, not
    // squeezed into the smaller quad.
    float maxU = 0.0f;
    for (const UiVertex& v : list.Vertices)
        maxU = std::max(maxU, v.Uv.x);
    EXPECT_FLOAT_EQ(maxU, 0.5f);

    // Filling from the right keeps the other half, 960 to 1160. The list has to be built again to
    // show the change.
    bar->Origin = FillOrigin::Right;
    const Box right = Bounds(ui.BuildDrawList(), 0, 4);
    EXPECT_FLOAT_EQ(right.MinX, 960.0f);
    EXPECT_FLOAT_EQ(right.MaxX, 1160.0f);

    // An empty bar gives no quad at all, rather than one of zero width.
    bar->SetFillAmount(0.0f);
    EXPECT_TRUE(ui.BuildDrawList().Vertices.empty());
}

// A quad wholly outside the window is left out of the list (a page slid to x -4000 costs
// nothing); one that reaches the window by a pixel, or straddles its edge, is drawn whole.
TEST_F(DrawList, QuadsWhollyOutsideTheWindowAreLeftOut) {
    // With a half width of 50, a centre at -1009 is x = 960 - 1009 = -49 on the window, so the
    // right edge reaches pixel 1 and the image is drawn; at -1011 that edge is at -1 and it is
    // dropped. Vertically the limit is 540 + 50 = 590, between the 589 and 591 cases. (-1000, 560)
    // straddles a corner.
    const struct {
        Vec2 At; // centre in canvas units from the screen's centre; the image is 100 x 100
        bool Drawn;
    } cases[] = {{{0, 0}, true},      {{-4000, 0}, false},  {{-1009, 0}, true},
                 {{-1011, 0}, false}, {{1011, 0}, false},   {{0, 591}, false},
                 {{0, -589}, true},   {{-1000, 560}, true}, {{2000, 2000}, false}};
    for (const auto& c : cases) {
        Image* image = ui::CreateImage("Probe", canvas, {0.5f, 0.5f}, {100.0f, 100.0f}, c.At);
        const UiDrawList& list = ui.BuildDrawList();
        EXPECT_EQ(list.Vertices.size(), c.Drawn ? 4u : 0u) << c.At.x << ", " << c.At.y;
        EXPECT_EQ(list.Commands.size(), c.Drawn ? 1u : 0u);
        if (c.Drawn) {
            const Box b = Bounds(list, 0, 4);
            EXPECT_FLOAT_EQ(b.MaxX - b.MinX, 100.0f) << "drawn whole, not cut";
        }
        // The probes share one canvas, so this one must be out of the way before the next case
        // counts its vertices.
        image->Owner().SetActive(false);
    }
}

// OnTop is made first but its canvas has sort order 5, so it comes after the default canvas.
// Within that canvas Nested follows First, because its holder was added later; the holder itself
// adds no vertices.
TEST_F(DrawList, CanvasesDrawBySortOrderThenTreeOrderAndDisabledImagesNotAtAll) {
    GameObject* top = ui::CreateCanvas("Top", /*sortOrder=*/5);
    ui::CreateImage("OnTop", top, {0.5f, 0.5f}, {10.0f, 10.0f}, {0, 0}, Vec4(1, 0, 0, 1));
    ui::CreateImage("First", canvas, {0.5f, 0.5f}, {10.0f, 10.0f}, {0, 0}, Vec4(0, 1, 0, 1));
    GameObject* holder = ui::CreateRect("Holder", canvas, {0.5f, 0.5f}, {10.0f, 10.0f});
    ui::CreateImage("Nested", holder, {0.5f, 0.5f}, {10.0f, 10.0f}, {0, 0}, Vec4(0, 0, 1, 1));
    Image* off = ui::CreateImage("Off", canvas, {0.5f, 0.5f}, {10.0f, 10.0f}, {0, 0}, Vec4(1));
    off->SetEnabled(false);

    const UiDrawList& list = ui.BuildDrawList();
    // Three visible quads of four vertices: First starts at 0, Nested at 4 and OnTop at 8. Off
    // would make it 16.
    ASSERT_EQ(list.Vertices.size(), 12u);
    EXPECT_EQ(list.Vertices[0].Color, Vec4(0, 1, 0, 1));
    EXPECT_EQ(list.Vertices[4].Color, Vec4(0, 0, 1, 1));
    EXPECT_EQ(list.Vertices[8].Color, Vec4(1, 0, 0, 1));
    // Plain-colour quads share one command.
    EXPECT_EQ(list.Commands.size(), 1u);
    EXPECT_EQ(list.Commands[0].IndexCount, 18u);
    // The canvas drawn last takes the pointer first; the disabled image is never hit.
    EXPECT_EQ(ui.Raycast({960.0f, 540.0f})->Name, "OnTop");
    // With the top canvas gone, the hit falls to the last image drawn in the other one. Off comes
    // later in the tree but is disabled, so Nested is found.
    top->SetActive(false);
    EXPECT_EQ(ui.Raycast({960.0f, 540.0f})->Name, "Nested");
}

// DrawList() reads the list last built, whereas BuildDrawList() makes a new one. After the switch
// the frame leaves the old four vertices in place; with B they would be eight.
TEST_F(DrawList, IsBuiltEveryFrameUnlessSwitchedOff) {
    ui::CreateImage("A", canvas, {0.5f, 0.5f}, {10.0f, 10.0f});
    Frame();
    EXPECT_EQ(ui.DrawList().Vertices.size(), 4u);
    ui.BuildEachFrame = false;
    ui::CreateImage("B", canvas, {0.5f, 0.5f}, {10.0f, 10.0f});
    Frame();
    EXPECT_EQ(ui.DrawList().Vertices.size(), 4u);
}

// ---- labels --------------------------------------------------------------------------------

using Labels = UiFixture;

// The 400 x 80 box spans x 760 to 1160 and y 500 to 580. The margins below allow for the gap
// between a glyph's visible shape and the space it takes up in the line.
TEST_F(Labels, DrawOneQuadPerVisibleGlyphInsideTheirBox) {
    Text* label = ui::CreateLabel("Coins", canvas, "12 500", 40.0f, {0.5f, 0.5f}, {400.0f, 80.0f});
    const UiDrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.Vertices.size(), 5u * 4u); // the space draws nothing
    ASSERT_EQ(list.Commands.size(), 1u);
    ASSERT_TRUE(list.Commands[0].Texture);
    EXPECT_FALSE(list.Commands[0].Texture->Mipmaps);
    const Box b = Bounds(list, 0, list.Vertices.size());
    // Centred: the text's middle is the box's middle, and it stays inside the box.
    EXPECT_NEAR((b.MinX + b.MaxX) / 2.0f, 960.0f, 3.0f);
    EXPECT_NEAR((b.MinY + b.MaxY) / 2.0f, 540.0f, 6.0f);
    EXPECT_GT(b.MinX, 760.0f);
    EXPECT_LT(b.MaxY, 580.0f);
    EXPECT_NEAR(b.MaxX - b.MinX, label->PreferredWidth(), 8.0f); // less the side bearings

    // Alignment is changed on the same label, so the same five glyphs, 20 vertices, must now start
    // near the box's top left corner.
    label->Alignment = TextAnchor::UpperLeft;
    const Box left = Bounds(ui.BuildDrawList(), 0, 20);
    EXPECT_NEAR(left.MinX, 760.0f, 4.0f);
    EXPECT_NEAR(left.MinY, 500.0f, 6.0f);

    // A new text or size is laid out anew, never drawn from the last frame's glyphs.
    label->SetText("7");
    EXPECT_EQ(ui.BuildDrawList().Vertices.size(), 4u);
    const float small = Bounds(ui.DrawList(), 0, 4).MaxY - Bounds(ui.DrawList(), 0, 4).MinY;
    // FontSize is a plain field with no setter to announce the change, so the build itself has to
    // notice it. Doubling 40 to 80 must double the height of the 7.
    label->FontSize = 80.0f;
    const Box big = Bounds(ui.BuildDrawList(), 0, 4);
    EXPECT_NEAR(big.MaxY - big.MinY, 2.0f * small, 2.0f);
}

// Two glyphs of four vertices, drawn once for the shadow, eight times for the outline and once for
// the text, make 80. The first vertex has the shadow's colour, so the shadow lies lowest.
TEST_F(Labels, OutlineAndShadowDrawCopiesUnderTheText) {
    Text* label = ui::CreateLabel("L", canvas, "AB", 40.0f, {0.5f, 0.5f}, {400.0f, 80.0f});
    label->Color = Vec4(1.0f);
    label->Outline = true;
    label->Shadow = true;
    const UiDrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.Vertices.size(), 2u * 4u * (1 + 8 + 1));
    EXPECT_EQ(list.Vertices[0].Color, label->ShadowColor);
    EXPECT_EQ(list.Vertices.back().Color, Vec4(1.0f)); // the text itself comes last, on top
}

TEST_F(Labels, WrapAtSpacesToFitTheWidth) {
    Text* label = ui::CreateLabel("Msg", canvas, "Not enough coins to buy this tractor", 40.0f,
                                  {0.5f, 0.5f}, {300.0f, 300.0f});
    const auto lines = label->Layout(300.0f);
    ASSERT_GT(lines.size(), 1u);
    for (const auto& line : lines)
        EXPECT_LE(line.Width, 300.0f);
    // Without wrapping the sentence stays on one line however wide it gets, but explicit line
    // breaks still count: "one\ntwo\n" gives three lines, the last one empty after the final
    // break.
    label->Wrap = false;
    EXPECT_EQ(label->Layout(300.0f).size(), 1u);
    label->SetText("one\ntwo\n");
    EXPECT_EQ(label->Layout(300.0f).size(), 3u);
    // Letters outside the font's set fall back rather than vanish; broken UTF-8 too.
    label->SetText("\xE4\xB8\x96\xC3");
    EXPECT_EQ(label->Layout(300.0f).size(), 1u);
    // A width above zero shows that something stands in for the characters: a well-formed
    // three-byte one and a lead byte with nothing after it.
    EXPECT_GT(label->Layout(300.0f)[0].Width, 0.0f);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    // One, two and three byte sequences: C3 A9 carries the bits of E9, and E2 82 B9 those of 20B9.
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xB9"), (std::vector<uint32_t>{'A', 0xE9, 0x20B9}));
    // The literal is split because a hex escape takes in every hex digit that follows, and the a
    // would become part of \xFF. The cut-off sequence E2 82 gives two replacements, one for each
    // byte, so decoding resumes right after the first bad byte.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "a\xE2\x82"),
              (std::vector<uint32_t>{0xFFFD, 'a', 0xFFFD, 0xFFFD}));
}

// ---- state dumps ---------------------------------------------------------------------------

using StateValue = std::variant<bool, int, double, std::string>;

// Returns the first entry with the key. An absent key yields a marker string, so the comparison in
// the test fails with a readable value instead of throwing.
StateValue ValueOf(const Component& c, const std::string& key) {
    StateList out;
    c.Describe(out);
    for (const auto& e : out) {
        if (e.Key == key)
            return e.Value;
    }
    // The explicit std::string matters: under the C++17 rules a bare literal could convert to the
    // variant's bool.
    return std::string("<missing>");
}

// Variants are equal only if they hold the same alternative, so fractions must be described as
// double and the label's text as a string. 0.25 and 0.75 are exact in both float and double; a
// value such as 0.1 would differ after widening.
TEST_F(UiFixture, ElementsDescribeTheStateThatDumpsShow) {
    Button* button = ui::CreateButton("Buy", canvas, "Buy", {0.5f, 0.5f}, {100.0f, 50.0f});
    button->Interactable = false;
    Image* bar = ui::CreateImage("Bar", canvas, {0.5f, 0.5f}, {100.0f, 10.0f});
    bar->Type = ImageType::Filled;
    bar->SetFillAmount(0.25f);
    Text* label = ui::CreateLabel("Cash", canvas, "1200", 30.0f, {0.5f, 0.5f}, {100.0f, 50.0f});
    Slider* slider = ui::CreateSlider("Sfx", canvas, 0.0f, 1.0f, {0.5f, 0.5f}, {100.0f, 20.0f});
    slider->SetValue(0.75f);
    EXPECT_EQ(ValueOf(*button, "Interactable"), StateValue(false));
    EXPECT_EQ(ValueOf(*bar, "FillAmount"), StateValue(0.25));
    EXPECT_EQ(ValueOf(*label, "Text"), StateValue(std::string("1200")));
    EXPECT_EQ(ValueOf(*slider, "Value"), StateValue(0.75));
}

} // namespace
