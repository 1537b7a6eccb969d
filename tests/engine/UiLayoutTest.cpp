/*
 * Checks the layout arithmetic on plain values, without a scene or host: rectangles from anchors,
 * affine transforms, UTF-8 decoding, text measuring and placement, and animation curves. Several
 * tests go both ways, solving a rectangle back to its offsets or a point back through the inverse
 * transform. The text cases use fixed letter metrics, so their sizes can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/base/Affine2D.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

TEST(UiRectLayout, AnchorPivotSizeTable) {
    const Rect parent{-500, -1000, 1000, 2000};  // a 1000x2000 parent with a centred pivot
    struct Case {
        const char* what;
        RectLayoutInput in;
        // The pivot's place in the parent's space, whereas the rectangle below is measured from
        // the element's own pivot.
        Vector2 position;
        Rect rect;
    };
    // Inputs are listed as anchor minimum, anchor maximum, pivot, anchored position and size
    // delta. In the third case the anchor is the parent's corner (-500, 1000); adding (60, -40)
    // puts the pivot at (-440, 960), and half of 80 on each side gives a rectangle from (-40,
    // -40). For stretched anchors the size delta is added to the parent's size: 1000 - 20 = 980.
    const Case cases[] = {
        {"centred fixed size",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
         {0, 0},
         {-50, -25, 100, 50}},
        {"top-left anchor, top-left pivot",
         {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}},
         {-480, 970},
         {0, -50, 100, 50}},
        {"top-left anchor, centred pivot",
         {{0, 1}, {0, 1}, {0.5f, 0.5f}, {60, -40}, {80, 80}},
         {-440, 960},
         {-40, -40, 80, 80}},
        {"stretched with zero offsets",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {0, 0},
         {-500, -1000, 1000, 2000}},
        {"stretched, inset 10 on every side",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}},
         {0, 0},
         {-490, -990, 980, 1980}},
        {"stretched horizontally, bottom strip",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 200}},
         {0, -990},
         {-500, 0, 1000, 200}},
        {"bottom-right pivot at the far corner",
         {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {300, 100}},
         {500, -1000},
         {-300, 0, 300, 100}},
    };
    for (const Case& c : cases) {
        RectLayoutResult r = ComputeRectLayout(parent, c.in);
        EXPECT_EQ(r.localPosition, c.position) << c.what;
        EXPECT_EQ(r.rect, c.rect) << c.what;
        // Solving back from the result gives the same offsets.
        RectLayoutInput solved = c.in;
        // Overwritten with unrelated numbers, so a solver that leaves its fields untouched cannot
        // pass.
        solved.anchoredPosition = {123, 456};
        solved.sizeDelta = {7, 8};
        SolveRectLayout(parent, r.localPosition, r.rect.size(), solved);
        EXPECT_EQ(solved.anchoredPosition, c.in.anchoredPosition) << c.what;
        EXPECT_EQ(solved.sizeDelta, c.in.sizeDelta) << c.what;
    }
}

TEST(UiRectLayout, TransformRoundTripsThroughItsInverse) {
    Affine2D m = Affine2D::TRS({100, 50}, 45, {2, 0.5f});
    Affine2D inv;
    ASSERT_TRUE(m.Inverse(inv));
    Vector2 p = inv.TransformPoint(m.TransformPoint({3, -7}));
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, -7, 1e-4);
    Vector2 x = Affine2D::TRS({}, 90, {1, 1}).TransformVector({1, 0});
    EXPECT_NEAR(x.x, 0, 1e-6);
    EXPECT_NEAR(x.y, 1, 1e-6);  // counter-clockwise in y-up space
    // A zero x scale flattens the plane to a line, which cannot be undone; Inverse reports this by
    // returning false.
    EXPECT_FALSE(Affine2D::TRS({}, 0, {0, 1}).Inverse(inv));
}

TEST(UiTextLayout, DecodesAndReplacesMalformedUtf8) {
    // Covers sequences of one, two, three and four bytes.
    EXPECT_EQ(TextLayout::Decode("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"A\u00E9\u20AC\U0001F600");
    EXPECT_EQ(TextLayout::Decode("\xC3"), U"\uFFFD");  // truncated
    EXPECT_EQ(TextLayout::Decode("\xC0\xAF"
                                 "x"),
              U"\uFFFD\uFFFDx");                                           // overlong
    // Each rejected byte gives its own replacement character, so three bytes become three, while a
    // lone truncated lead byte becomes one.
    EXPECT_EQ(TextLayout::Decode("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
    EXPECT_EQ(TextLayout::Decode("\xFF"), U"\uFFFD");
}

TEST(UiTextLayout, LinesWrapAndAlign) {
    // Without a font backend the metrics are fixed: 0.6 x size per letter, 0.32 x size per blank.
    Vector2 one = TextLayout::Measure("ABCD", "DejaVuSans", 10);
    EXPECT_FLOAT_EQ(one.x, 24);
    // One line is 1.17 x size high, so two lines make 23.4.
    EXPECT_FLOAT_EQ(one.y, 11.7f);
    Vector2 two = TextLayout::Measure("AB\nABCD", "DejaVuSans", 10);
    EXPECT_FLOAT_EQ(two.x, 24);
    EXPECT_FLOAT_EQ(two.y, 23.4f);
    // "AAA AAA" wraps at the blank when 30 units wide; the blank is dropped.
    Vector2 wrapped = TextLayout::Measure("AAA AAA", "DejaVuSans", 10, 30);
    // Unwrapped, the text would be 36 + 3.2 = 39.2 wide. After the break each line holds three
    // letters of 6 units, which makes 18.
    EXPECT_FLOAT_EQ(wrapped.x, 18);
    EXPECT_FLOAT_EQ(wrapped.y, 23.4f);
    // A word longer than the line breaks inside the word.
    EXPECT_FLOAT_EQ(TextLayout::Measure("AAAAAAAA", "DejaVuSans", 10, 30).y, 23.4f);

    TextLayoutResult r;
    TextLayout::Layout("AB", "DejaVuSans", 10, TextAnchor::LowerRight, {0, 0, 100, 50}, 0, r);
    ASSERT_EQ(r.glyphs.size(), 2u);
    // Two letters take 12 units, so right alignment starts them at 100 - 12 = 88.
    EXPECT_FLOAT_EQ(r.glyphs[0].pen.x, 88);
    EXPECT_FLOAT_EQ(r.glyphs[1].pen.x, 94);
    // The baseline lies 9.3 below the top of an 11.7 high line; with the line resting on the
    // bottom edge, that is y = 2.4.
    EXPECT_NEAR(r.glyphs[0].pen.y, 11.7f - 9.3f, 1e-5);
    TextLayout::Layout("A", "DejaVuSans", 10, TextAnchor::UpperLeft, {0, 0, 100, 50}, 0, r);
    EXPECT_FLOAT_EQ(r.glyphs[0].pen.x, 0);
    EXPECT_NEAR(r.glyphs[0].pen.y, 50 - 9.3f, 1e-5);
}

#include "engine/base/AnimationCurve.h"

TEST(UiAnimationCurve, HoldsEndsAndPassesThroughKeys) {
    AnimationCurve linear = AnimationCurve::Linear(0, 1, 1, 3);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 1);
    // A quarter of the way from 1 to 3 is 1.5; outside the keys the nearest end value is held.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 1.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2), 3);
    // A pop: 1 -> 1.3 -> 1 with flat tangents is symmetric and peaks at the middle key.
    AnimationCurve pop({{1, 1}, {0, 1}, {0.5f, 1.3f}});
    // The keys were given out of order, so they must be sorted by time before evaluation.
    EXPECT_FLOAT_EQ(pop.Evaluate(0.5f), 1.3f);
    EXPECT_NEAR(pop.Evaluate(0.25f), pop.Evaluate(0.75f), 1e-6);
    EXPECT_GT(pop.Evaluate(0.25f), 1.0f);
    EXPECT_LT(pop.Evaluate(0.25f), 1.3f);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    pop.AddKey({0.75f, 2});
    EXPECT_FLOAT_EQ(pop.Evaluate(0.75f), 2);
}
