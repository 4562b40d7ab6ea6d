/*
 * Pins where the visualisation window goes for a dock mode and the main window's rectangle, and
 * which modes are full-screen display sizes instead. DockedPlacement takes the mode and the main
 * window's left, top, right and bottom. Two properties of that rectangle choose the layout: a
 * height above 100 is tall, and a width of exactly 550 doubles the sizes. The cases hold literal
 * results, except for modes outside the table, which are compared with the entire-window mode.
 */
#include <gtest/gtest.h>

#include "settings/vis_settings.h"
#include "window/dock_layout.h"

namespace {

// The main window for most cases: left 300, top 200.
const int32_t L = 300, T = 200;

struct DockCase {
    int32_t dockMode;
    int32_t mainWidth, mainHeight;
    Placement expected;  // width, height, x, y
};

// Turns the case's size into the right and bottom edges DockedPlacement expects: 275x116 gives the
// rectangle 300, 200, 575, 316. The checks fail on the same lines for every case, so callers need
// a SCOPED_TRACE to tell which one it was.
void ExpectPlacement(const DockCase& c) {
    Placement p = DockedPlacement(c.dockMode, L, T, L + c.mainWidth, T + c.mainHeight);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
}

}  // namespace

TEST(DockLayout, NormalSize) {
    // Only two modes depend on the tall test. Entire window shrinks to 265x98 with a 5 pixel
    // inset, and 5 + 265 + 5 is again 275. Bottom moves from a fixed T + 14, overlapping a 100
    // tall main window, to its lower edge, T + 101 or T + 116.
    const DockCase cases[] = {
        // short main window (100 tall is not tall)
        {DOCK_ENTIRE_WINDOW, 275, 100, {275, 103, L, T + 13}},
        {DOCK_BOTTOM, 275, 100, {275, 116, L, T + 14}},
        {DOCK_TOP, 275, 100, {275, 116, L, T - 116}},
        {DOCK_LEFT, 275, 100, {275, 116, L - 275, T}},
        {DOCK_RIGHT, 275, 100, {275, 116, L + 275, T}},
        {DOCK_LITTLE_VIS, 275, 100, {81, 24, L + 22, T + 40}},
        {DOCK_LITTLE_VIS_NO_TIME, 275, 100, {83, 41, L + 20, T + 23}},
        // tall main window (101 and more)
        {DOCK_ENTIRE_WINDOW, 275, 116, {265, 98, L + 5, T + 13}},
        {DOCK_BOTTOM, 275, 116, {275, 116, L, T + 116}},
        {DOCK_BOTTOM, 275, 101, {275, 116, L, T + 101}},
        {DOCK_TOP, 275, 116, {275, 116, L, T - 116}},
        {DOCK_LEFT, 275, 116, {275, 116, L - 275, T}},
        {DOCK_RIGHT, 275, 116, {275, 116, L + 275, T}},
        {DOCK_LITTLE_VIS, 275, 116, {81, 24, L + 22, T + 40}},
        {DOCK_LITTLE_VIS_NO_TIME, 275, 116, {83, 41, L + 20, T + 23}},
    };
    for (const DockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.dockMode << " main " << c.mainWidth
                                        << "x" << c.mainHeight);
        ExpectPlacement(c);
    }
}

TEST(DockLayout, DoubledWhenMainWindowIsExactly550Wide) {
    // Sizes and fixed offsets are twice those of the normal layout: 81x24 at L + 22, T + 40
    // becomes 162x48 at L + 44, T + 80. Bottom under a tall window is the exception, as its offset
    // is the main window's real height: T + 101 stays T + 101.
    const DockCase cases[] = {
        {DOCK_ENTIRE_WINDOW, 550, 100, {550, 206, L, T + 26}},
        {DOCK_BOTTOM, 550, 100, {550, 232, L, T + 28}},
        {DOCK_TOP, 550, 100, {550, 232, L, T - 232}},
        {DOCK_LEFT, 550, 100, {550, 232, L - 550, T}},
        {DOCK_RIGHT, 550, 100, {550, 232, L + 550, T}},
        {DOCK_LITTLE_VIS, 550, 100, {162, 48, L + 44, T + 80}},
        {DOCK_LITTLE_VIS_NO_TIME, 550, 100, {166, 82, L + 40, T + 46}},
        // the tall test stays at 100, not 200
        {DOCK_ENTIRE_WINDOW, 550, 101, {530, 196, L + 10, T + 26}},
        {DOCK_ENTIRE_WINDOW, 550, 232, {530, 196, L + 10, T + 26}},
        {DOCK_BOTTOM, 550, 101, {550, 232, L, T + 101}},
        {DOCK_BOTTOM, 550, 232, {550, 232, L, T + 232}},
        {DOCK_TOP, 550, 232, {550, 232, L, T - 232}},
        {DOCK_LEFT, 550, 232, {550, 232, L - 550, T}},
        {DOCK_RIGHT, 550, 232, {550, 232, L + 550, T}},
        {DOCK_LITTLE_VIS, 550, 232, {162, 48, L + 44, T + 80}},
        {DOCK_LITTLE_VIS_NO_TIME, 550, 232, {166, 82, L + 40, T + 46}},
    };
    for (const DockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.dockMode << " main " << c.mainWidth
                                        << "x" << c.mainHeight);
        ExpectPlacement(c);
    }
}

TEST(DockLayout, OnlyExactly550Doubles) {
    // One pixel either side of 550 falls back to the normal size, and so does 1100, though it is a
    // multiple of 275. The right-hand offset is then 275 and not the main window's width: a main
    // window 549 wide still gives L + 275.
    const DockCase cases[] = {
        {DOCK_RIGHT, 549, 116, {275, 116, L + 275, T}},
        {DOCK_RIGHT, 550, 116, {550, 232, L + 550, T}},
        {DOCK_RIGHT, 551, 116, {275, 116, L + 275, T}},
        {DOCK_LITTLE_VIS, 549, 50, {81, 24, L + 22, T + 40}},
        {DOCK_LITTLE_VIS, 551, 50, {81, 24, L + 22, T + 40}},
        {DOCK_ENTIRE_WINDOW, 1100, 232, {265, 98, L + 5, T + 13}},
    };
    for (const DockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.dockMode << " main " << c.mainWidth);
        ExpectPlacement(c);
    }
}

TEST(DockLayout, ModesOutsideTheTableAreEntireWindow) {
    // Negative values, 7..666, and everything above the last full-screen
    // mode: laid out over the main window, never as a display switch.
    for (int32_t mode : {-1, -667, INT32_MIN, 7, 100, 665, 666, 673, 1000, INT32_MAX}) {
        SCOPED_TRACE(mode);
        // 666 and 673 are the direct neighbours of the full-screen range 667..672, so an
        // off-by-one at either end fails here.
        EXPECT_FALSE(IsFullScreenMode(mode));
        // 100 and 101 lie on the two sides of the tall test, so the fallback has to follow both
        // entire-window layouts.
        for (int32_t height : {100, 101}) {
            Placement got = DockedPlacement(mode, L, T, L + 275, T + height);
            Placement want = DockedPlacement(DOCK_ENTIRE_WINDOW, L, T, L + 275, T + height);
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
        }
    }
}

TEST(DockLayout, FullScreenModes) {
    const struct {
        int32_t dockMode, width, height;
    } modes[] = {{667, 320, 200}, {668, 320, 240}, {669, 512, 384},
                 {670, 640, 400}, {671, 640, 480}, {672, 800, 600}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.dockMode);
        // Together with the neighbours tested above, this fixes both ends of the range. A
        // full-screen placement depends on the mode alone and starts at the screen's origin.
        EXPECT_TRUE(IsFullScreenMode(m.dockMode));
        Placement p = FullScreenPlacement(m.dockMode);
        EXPECT_EQ(p.width, m.width);
        EXPECT_EQ(p.height, m.height);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
    }
}

TEST(DockLayout, NegativeAndFarScreenPositions) {
    // Main windows left of or above the primary screen, and at the far end
    // of the coordinate range, are placed without overflow.
    Placement p = DockedPlacement(DOCK_LEFT, -2000, -50, -1725, 66);
    // The main window is 275 wide (-1725 + 2000) and 116 tall (66 + 50), so left docking gives
    // -2000 - 275.
    EXPECT_EQ(p.x, -2275);
    EXPECT_EQ(p.y, -50);
    p = DockedPlacement(DOCK_BOTTOM, -2000, -50, -1725, 66);
    // Tall layout: top plus height, -50 + 116, which is the main window's bottom edge.
    EXPECT_EQ(p.y, 66);
    // A rectangle whose width overflows 32 bits is neither doubled nor a crash.
    p = DockedPlacement(DOCK_RIGHT, INT32_MIN, 0, INT32_MAX, 116);
    // The true width is 4294967295, which does not fit in int32_t; the undoubled 275 must come
    // out.
    EXPECT_EQ(p.width, 275);
}
