/*
 * Pins down the exact pixels and colours that the line, gradient and triangle routines produce on
 * small frames. The shape tests draw into a fresh test frame, list its lit pixels and compare them
 * with a list written by hand or built by a simple rule, and many also check the fence around the
 * frame. The colour tests cover the arithmetic on packed channels, and the gradient tests use it
 * to turn pixels back into table entries. Many cases sit on the frame's borders or at the ends of
 * the 32-bit range, where clipping and overflow decide the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "effects/primitives.h"
#include "effects_test_frame.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Sorts by y, then x, which is the order lit() reports, so the expected points can be written in
// whatever order makes a case easy to read.
Points RowOrder(Points p) {
    std::sort(p.begin(), p.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return p;
}

enum Kind { PLAIN, THICK };

// The default colour puts 1 in each channel, so a pixel that had it added twice would read
// 0x020202 and fail an exact comparison.
void Draw(Kind kind, EffectsTestFrame& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
          uint32_t colour = 0x010101) {
    if (kind == PLAIN) DrawLine(f.view(), x1, y1, x2, y2, colour);
    else DrawThickLine(f.view(), x1, y1, x2, y2, colour);
}

// Table entries 64, 66, ..., 190; with a pure blue colour of 255 an entry i
// shows as centre blue 63 + 2i and side blue 47 + 2i.
struct GradientTable {
    uint8_t t[64];
    GradientTable() {
        for (int i = 0; i < 64; ++i) t[i] = uint8_t(64 + 2 * i);
    }
};
// Undoes the scaling for a pure blue line: entry 10 holds 84, 255 x 84 / 256 truncates to 83, and
// (83 - 63) / 2 is 10 again. An undrawn pixel gives -31, which matches no entry.
int EntryOf(uint32_t centre) { return (int(centre & 0xFF) - 63) / 2; }

}  // namespace

TEST(ColourFunctions, ToPixelShiftsEachChannelIntoPlace) {
    // In the first case red 0x40, green 0x80 and blue 0xFF are halved to 0x20, 0x40 and 0x7F. Each
    // channel is shifted on its own, so no low bit falls into its neighbour.
    struct Case { int32_t colour; int shift; uint32_t pixel; } cases[] = {
        {0xFF8040, 1, 0x20407F},
        {0xFF8040, 0, 0x4080FF},
        {int32_t(0xAB563412u), 0, 0x123456},  // the top byte is not a channel
        {0xFFFFFF, 7, 0x010101},
        {0x000001, 0, 0x010000},  // red is the low byte of a settings colour
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToPixel(c.colour, c.shift), c.pixel) << std::hex << c.colour << " >> " << c.shift;
}

// The factor counts in 256ths, so even 255 dims a little: 0xFF x 255 / 256 gives 0xFE, and 0x40
// gives 0x3F.
TEST(ColourFunctions, ScaleColorTruncatesEachChannel) {
    EXPECT_EQ(ScaleColor(0xFF8040, 128), 0x7F4020u);
    EXPECT_EQ(ScaleColor(0xFF8040, 255), 0xFE7F3Fu);
    EXPECT_EQ(ScaleColor(0xFFFFFF, 0), 0u);
    EXPECT_EQ(ScaleColor(0xFF010101, 200), 0u);  // 1 x 200 / 256 rounds down; top byte dropped
}

TEST(ColourFunctions, AddPixelSaturatesEachChannelAlone) {
    uint32_t p = 0;
    AddPixel(p, 0x808080);
    AddPixel(p, 0x808080);
    EXPECT_EQ(p, 0xFFFFFFu);
    AddPixel(p, 0x808080);
    EXPECT_EQ(p, 0xFFFFFFu);

    uint32_t q = 0x00F00010;
    AddPixel(q, 0x00200020);
    EXPECT_EQ(q, 0x00FF0030u);  // red stops at 255 without carrying into the top byte

    uint32_t top = 0xFF000102;
    AddPixel(top, 0);
    EXPECT_EQ(top, 0x00000102u);
}

TEST(ColourFunctions, EveryChannelPairAddsAndScalesLikeTheRule) {
    // All pairs of channel values, each pair in every channel at once.
    auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    // Red meets the pair (a, b) and green (b, a). Blue meets (255 - a, a ^ b), which also runs
    // through all 65,536 pairs, because for a fixed a the exclusive or takes each value once.
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            const uint32_t pixel = 0xFF000000u | a << 16 | b << 8 | (255 - a);
            const uint32_t colour = b << 16 | a << 8 | (a ^ b);
            uint32_t sum = pixel;
            AddPixel(sum, colour);
            ASSERT_EQ(sum >> 24, 0u);
            for (int shift : {0, 8, 16})
                ASSERT_EQ(channel(sum, shift),
                          std::min(255, channel(pixel, shift) + channel(colour, shift)))
                    << a << " " << b << " " << shift;
            const uint32_t scaled = ScaleColor(pixel, int(b));
            ASSERT_EQ(scaled >> 24, 0u);
            for (int shift : {0, 8, 16})
                ASSERT_EQ(channel(scaled, shift), (channel(pixel, shift) * int(b)) >> 8)
                    << a << " " << b << " " << shift;
        }
    }
}

struct WalkCase {
    const char* name;
    Kind kind;
    int32_t x1, y1, x2, y2;
    Points expected;
};

TEST(LineWalk, PixelsOfEachCase) {
    const int32_t MIN = INT32_MIN, MAX = INT32_MAX;
    // A vertical line leaves out its lower end and stops at row 8 of this 10x10 frame, while the
    // other plain lines include both ends. The minor axis steps as soon as it is half-way: from
    // (0, 0) to (4, 2) the rows are 0, 1, 1, 2, 2. A thick line adds the pixel below when shallow
    // and the one to the right when steep, and a pair that does not fit whole is skipped. Drawn
    // backwards, it loses the pair at the walk's first position, which shows only if that position
    // is inside the frame.
    const WalkCase cases[] = {
        {"vertical down", PLAIN, 5, 2, 5, 6, {{5, 2}, {5, 3}, {5, 4}, {5, 5}}},
        {"vertical up", PLAIN, 5, 6, 5, 2, {{5, 2}, {5, 3}, {5, 4}, {5, 5}}},
        {"vertical to the bottom stops at height - 2", PLAIN, 3, 6, 3, 40,
         {{3, 6}, {3, 7}, {3, 8}}},
        {"vertical from far above", PLAIN, 0, MIN, 0, 2, {{0, 0}, {0, 1}}},
        {"vertical left of the frame", PLAIN, -1, 0, -1, 9, {}},
        {"ends coincide", PLAIN, 4, 4, 4, 4, {}},
        {"shallow steps at once", PLAIN, 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"shallow reversed", PLAIN, 4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"shallow rising", PLAIN, 0, 4, 4, 2, {{0, 4}, {1, 3}, {2, 3}, {3, 2}, {4, 2}}},
        {"horizontal", PLAIN, 2, 7, 5, 7, {{2, 7}, {3, 7}, {4, 7}, {5, 7}}},
        {"diagonal", PLAIN, 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"steep", PLAIN, 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {"steep reversed", PLAIN, 2, 4, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {"clipped at the right", PLAIN, 7, 1, 12, 1, {{7, 1}, {8, 1}, {9, 1}}},
        {"clipped at the bottom", PLAIN, 8, 7, 9, 12, {{8, 7}, {8, 8}, {8, 9}}},
        {"started left of the frame", PLAIN, -4, -2, 4, 2,
         {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"wholly outside", PLAIN, -9, 3, -2, 5, {}},
        {"below the frame", PLAIN, 0, 12, 9, 15, {}},
        {"across the whole 32-bit range", PLAIN, MIN, 3, MAX, 3,
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}}},
        {"corner to corner of the 32-bit range", PLAIN, MIN, MIN, MAX, MAX,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
        {"vertical through the 32-bit range", PLAIN, 4, MAX, 4, MIN,
         {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}}},
        // x steps once, half-way: from row 0 on.
        {"steep through the 32-bit range", PLAIN, 3, MIN, 4, MAX,
         {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 9}}},

        {"thick shallow", THICK, 0, 0, 4, 2,
         {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 2}, {4, 3}}},
        {"thick reversed leaves out the first pair", THICK, 4, 2, 0, 0,
         {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 2}, {4, 3}}},
        {"thick steep pairs side by side", THICK, 0, 0, 2, 4,
         {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {2, 4}, {3, 4}}},
        {"thick steep reversed", THICK, 2, 4, 0, 0,
         {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {2, 4}, {3, 4}}},
        {"thick vertical is one pixel wide", THICK, 5, 2, 5, 5, {{5, 2}, {5, 3}, {5, 4}}},
        {"thick on the last row draws nothing", THICK, 0, 9, 5, 9, {}},
        {"thick steep on the last column", THICK, 9, 0, 8, 3,
         {{8, 2}, {9, 2}, {8, 3}, {9, 3}}},
        {"thick reversed from outside still draws its first visible pair", THICK, 12, 1, -3, 1,
         {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2},
          {5, 1}, {5, 2}, {6, 1}, {6, 2}, {7, 1}, {7, 2}, {8, 1}, {8, 2}, {9, 1}, {9, 2}}},
    };
    for (const WalkCase& c : cases) {
        EffectsTestFrame f(10, 10);
        Draw(c.kind, f, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(f.lit(), RowOrder(c.expected)) << c.name;
        for (auto [x, y] : f.lit()) EXPECT_EQ(f.at(x, y), 0x010101u) << c.name;
        EXPECT_TRUE(f.fenceIntact()) << c.name;
    }
}

TEST(LineWalk, NeverDrawsOnAnEmptyFrame) {
    uint32_t pixel = 0;
    for (int32_t w : {0, -1, 1}) {
        for (int32_t h : {0, -5, 1}) {
            if (w == 1 && h == 1) continue;
            // The view covers a single word, so a write to the first pixel would show in it
            // although the frame has no area.
            const FrameView one{&pixel, 1, w, h};
            DrawLine(one, 0, 0, 0, 5, 0xFFFFFF);
            DrawThickLine(one, -3, 0, 3, 0, 0xFFFFFF);
            // Declared inside the loop because FillTriangle reorders the array it is given.
            int32_t corners[6] = {-2, -2, 4, 0, 0, 4};
            FillTriangle(one, corners, 0xFFFFFF);
        }
    }
    DrawLine(FrameView{nullptr, 4, 4, 4}, 0, 0, 3, 1, 0xFFFFFF);
    EXPECT_EQ(pixel, 0u);
}

TEST(GradientLine, EntriesRunFromTheFirstEndPointToTheSecond) {
    const GradientTable table;
    struct Case {
        const char* name;
        int32_t x1, y1, x2, y2;
        std::vector<std::pair<int, int>> positions;  // drawn centres, in walk order
        std::vector<int> entries;
    };
    std::vector<Case> cases;
    {
        // 62 columns for 62 table steps, so the entry moves by exactly one per pixel.
        Case right{"left to right", 10, 10, 72, 10, {}, {}};
        Case left{"right to left", 72, 10, 10, 10, {}, {}};
        for (int x = 10; x <= 72; ++x) {
            right.positions.push_back({x, 10});
            right.entries.push_back(x - 10);
        }
        for (int x = 11; x <= 72; ++x) {  // (10, 10) is the walk's first position: left out
            left.positions.push_back({x, 10});
            left.entries.push_back(73 - x);  // 62 at x = 11 falling to 1 at x = 72
        }
        // Only 31 rows for 62 table steps, so the entry moves by two per row. The lower end, row
        // 31, is left out as on any vertical line, which is why the loop ends at 30.
        Case down{"downward", 10, 0, 10, 31, {}, {}};
        Case up{"upward", 10, 31, 10, 0, {}, {}};
        for (int y = 0; y <= 30; ++y) {
            down.positions.push_back({10, y});
            down.entries.push_back(2 * y);
            up.positions.push_back({10, y});
            up.entries.push_back(62 - 2 * y);
        }
        // A steep walk does not move t on rows above the frame; a shallow one
        // moves it left of the frame as well.
        Case steepIn{"steep from above the frame", 5, -31, 6, 31, {}, {}};
        // The line is 62 rows long, yet row 0 shows entry 0 and not 31, because the rows above the
        // frame do not count. By row 0 the walk is half-way, so x has already stepped to 6.
        for (int y = 0; y <= 31; ++y) {
            steepIn.positions.push_back({y >= 0 ? 6 : 5, y});
            steepIn.entries.push_back(y);
        }
        Case shallowIn{"shallow from left of the frame", -31, 5, 31, 6, {}, {}};
        // Here the columns left of the frame do count: column 0 shows entry 30 and column 31 shows
        // entry 61.
        for (int x = 0; x <= 31; ++x) {
            shallowIn.positions.push_back({x, 6});
            shallowIn.entries.push_back(x + 30);
        }
        cases = {right, left, down, up, steepIn, shallowIn};
    }
    for (const Case& c : cases) {
        EffectsTestFrame f(80, 40);
        DrawGradientLine(f.view(), c.x1, c.y1, c.x2, c.y2, 0xFF,
                         table.t);
        std::vector<int> got;
        for (auto [x, y] : c.positions) got.push_back(EntryOf(f.at(x, y)));
        EXPECT_EQ(got, c.entries) << c.name;
        EXPECT_TRUE(f.fenceIntact()) << c.name;
    }
}

TEST(GradientLine, SidesAreSixteenDimmerAndAcrossTheWalk) {
    const GradientTable table;
    EffectsTestFrame f(20, 20);
    DrawGradientLine(f.view(), 2, 5, 8, 5, 0xFF, table.t);
    // Entries 0 and 10 at (2, 5) and (3, 5): step 62 / 6 = 10.33.
    EXPECT_EQ(f.at(2, 5), ScaleColor(0xFF, table.t[0]));
    EXPECT_EQ(f.at(2, 4), ScaleColor(0xFF, table.t[0] - 16));
    EXPECT_EQ(f.at(2, 6), ScaleColor(0xFF, table.t[0] - 16));
    EXPECT_EQ(f.at(3, 5), ScaleColor(0xFF, table.t[10]));
    // A shallow line has its sides above and below, so the pixel just before its start stays dark.
    EXPECT_EQ(f.at(1, 5), 0u);

    EffectsTestFrame v(20, 20);
    // A vertical line has its sides left and right, and row 3, its lower end, is not drawn.
    DrawGradientLine(v.view(), 4, 1, 4, 3, 0xFF, table.t);
    EXPECT_EQ(v.lit(), RowOrder({{3, 1}, {4, 1}, {5, 1}, {3, 2}, {4, 2}, {5, 2}}));
    EXPECT_EQ(v.at(3, 1), ScaleColor(0xFF, table.t[0] - 16));
}

TEST(GradientLine, WholeGroupOrNothing) {
    const GradientTable table;
    // A centre and its two sides are drawn together or not at all. On column 0, column 9 or row 0
    // one side would fall outside, so nothing appears; row 1 is the first where a shallow line
    // fits.
    struct Case { const char* name; int32_t x1, y1, x2, y2; Points expected; } cases[] = {
        {"ends coincide", 5, 5, 5, 5, {}},
        {"vertical on the first column", 0, 0, 0, 5, {}},
        {"vertical on the last column", 9, 0, 9, 5, {}},
        {"shallow on the top row", 2, 0, 4, 0, {}},
        {"shallow on the second row", 2, 1, 3, 1, {{2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        EffectsTestFrame f(10, 10);
        DrawGradientLine(f.view(), c.x1, c.y1, c.x2, c.y2, 0xFF,
                         table.t);
        EXPECT_EQ(f.lit(), RowOrder(c.expected)) << c.name;
    }
}

TEST(FillTriangle, SpansFollowTheFloorRules) {
    struct Case { const char* name; int32_t corners[6]; Points expected; };
    // Where both edges are at whole columns, a span runs from one left of the left edge to one
    // left of the right edge: row 7 of the last case lies between 2 and 6 and fills columns 1 to
    // 5. In the right angle the left edge is 0, so column -1 is clipped and row 0 fills 0 to 3.
    const Case cases[] = {
        {"all corners on one row", {0, 3, 4, 3, 8, 3}, {}},
        {"right angle: the bottom row is never drawn", {0, 0, 4, 0, 0, 4},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}}},
        {"the same corners in another order", {0, 4, 4, 0, 0, 0},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}}},
        {"a sliver is one pixel wide", {5, 1, 5, 4, 5, 4}, {{4, 1}, {4, 2}, {4, 3}}},
        // Two corners on one spot: a line, drawn as one pixel per row from the
        // upper end down to the row before the lower one.
        {"a diagonal sliver", {2, 1, 6, 5, 6, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"corner below the frame", {2, 7, 6, 7, 4, 30},
         {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8},
          {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}}},
    };
    for (const Case& c : cases) {
        EffectsTestFrame f(10, 10);
        int32_t corners[6];
        // The table is const and FillTriangle sorts its argument in place, so it gets a copy.
        std::copy(c.corners, c.corners + 6, corners);
        FillTriangle(f.view(), corners, 0x010101);
        EXPECT_EQ(f.lit(), RowOrder(c.expected)) << c.name;
        EXPECT_TRUE(f.fenceIntact()) << c.name;
    }
}

TEST(FillTriangle, SortsTheCallersCornersByRow) {
    int32_t corners[6] = {5, 6, 7, 8, 1, 1};
    EffectsTestFrame f(10, 10);
    FillTriangle(f.view(), corners, 0x010101);
    // The rows 1, 6, 8 are in order and each x has moved along with its y.
    const int32_t sorted[6] = {1, 1, 5, 6, 7, 8};
    EXPECT_TRUE(std::equal(corners, corners + 6, sorted));
}

TEST(FillTriangle, ClipsAtTheFrameSides) {
    // Spans that start left of the frame and end beyond its right edge fill
    // whole rows and never reach the padding.
    EffectsTestFrame f(10, 12);
    int32_t corners[6] = {-20, 0, 40, 0, 10, 6};
    FillTriangle(f.view(), corners, 0x010101);
    Points expected;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) expected.push_back({x, y});
    // The left edge is at -20 + 5y, so it reaches column 0 on row 4 and column 5 on row 5, whose
    // span therefore starts at 4. Row 6 is the bottom corner and stays empty.
    for (int x = 4; x < 10; ++x) expected.push_back({x, 5});
    EXPECT_EQ(f.lit(), expected);
    EXPECT_TRUE(f.fenceIntact());
}

TEST(FillTriangle, FarCornersKeepTheirShape) {
    // Corners 80,000 apart would overflow 32-bit 16.16 slopes; the edges meet
    // at x = 0 on row 10, so every row above it spans the whole frame.
    EffectsTestFrame f(10, 12);
    // On row 9, the last one drawn, the edges are still at -4000 and 4000, far beyond both sides
    // of the frame.
    int32_t corners[6] = {-40000, 0, 40000, 0, 0, 10};
    FillTriangle(f.view(), corners, 0x010101);
    Points expected;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) expected.push_back({x, y});
    EXPECT_EQ(f.lit(), expected);

    // Rows above the frame are stepped over exactly: this thin wedge from
    // row -1000 is still under one pixel wide at row 0.
    EffectsTestFrame g(10, 4);
    // Each side moves one column in 2000 rows, so after the 1000 rows above the frame the edges
    // are at 4.5 and 5.5. An error that grew with each skipped row could shift the column expected
    // below.
    int32_t wedge[6] = {5, -1000, 6, 1000, 4, 1000};
    FillTriangle(g.view(), wedge, 0x010101);
    EXPECT_EQ(g.lit(), RowOrder({{4, 0}, {4, 1}, {4, 2}, {4, 3}}));

    // Corners at the ends of the 32-bit range: the rows in the frame are full.
    EffectsTestFrame h(10, 4);
    // Row 0 is half-way down, where the edges are about 2^30 columns to either side, so all 10 x 4
    // pixels must be lit.
    int32_t huge[6] = {0, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX};
    FillTriangle(h.view(), huge, 0x010101);
    EXPECT_EQ(h.lit().size(), 40u);
    EXPECT_TRUE(h.fenceIntact());
}
