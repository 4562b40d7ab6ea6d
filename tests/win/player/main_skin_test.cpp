// The main window's picture drawn part by part after a change must be the
// picture drawn whole, and the rectangle it reports must hold every pixel
// that changed: else the screen keeps stale pixels.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "main_skin_win.h"

namespace {

// Applies each listed change in two ways and compares the pixels: on top of the earlier picture,
// drawing just the parts ChangedMainParts names, and as a whole picture on a second skin. A third
// skin keeps the earlier picture, which tells the test which pixels moved and so must lie in the
// returned rectangle. Pixels copies a skin's bitmap out, top row first and without the unused high
// byte. The three skins are made anew for each scale and reused from one change to the next.
std::vector<uint32_t> Pixels(const MainSkin& skin) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = skin.width;
    info.bmiHeader.biHeight = -skin.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(size_t(skin.width) * size_t(skin.height));
    GdiFlush();
    GetDIBits(skin.dc, skin.bitmap, 0, UINT(skin.height), pixels.data(), &info, DIB_RGB_COLORS);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// The text depends on the silent flag, so a change of that flag changes the info line too, and
// each view needs its own text.
std::string Info(const MainView& view) { return view.silent ? "0:30 loop  44 kHz  (silent)" : "0:30 loop  44 kHz"; }

void DrawWhole(MainSkin& skin, const MainView& view) {
    DrawMainParts(skin, view, MAIN_PART_ALL, "Pelm demo tune", Info(view));
}

MainView View(int32_t second, PlayState state, int barPixels, bool silent) {
    MainView v;
    v.second = second;
    v.state = state;
    v.barPixels = barPixels;
    v.silent = silent;
    return v;
}

struct Change {
    const char* what;
    MainView from, to;
};

// Rows are independent of each other: the test draws a row's first view whole before it applies
// the change.
const Change kChanges[] = {
    {"a second on", View(3, PlayState::Playing, 25, true), View(4, PlayState::Playing, 25, true)},
    {"ten minutes on", View(599, PlayState::Playing, 25, true), View(600, PlayState::Playing, 25, true)},
    {"paused", View(7, PlayState::Playing, 60, false), View(7, PlayState::Paused, 60, false)},
    {"stopped", View(7, PlayState::Paused, 60, false), View(0, PlayState::Stopped, 0, false)},
    {"the bar a pixel on", View(7, PlayState::Playing, 60, true), View(7, PlayState::Playing, 61, true)},
    {"the bar back (a seek)", View(20, PlayState::Playing, 200, true), View(2, PlayState::Playing, 17, true)},
    {"the bar full", View(29, PlayState::Playing, 254, true), View(29, PlayState::Playing, 255, true)},
    {"the bar past its end", View(29, PlayState::Playing, 250, true), View(29, PlayState::Playing, 9999, true)},
    {"sound gone", View(5, PlayState::Playing, 40, false), View(5, PlayState::Playing, 40, true)},
    {"everything", View(0, PlayState::Stopped, 0, false), View(65, PlayState::Playing, 140, true)},
    {"nothing", View(9, PlayState::Playing, 80, true), View(9, PlayState::Playing, 80, true)},
};

TEST(MainSkin, DrawsAChangeAsTheWholePictureWouldShowIt) {
    for (int scale : {1, 2}) {
        MainSkin stepwise, whole, before;
        ASSERT_TRUE(MakeMainSkin(stepwise, scale));
        ASSERT_TRUE(MakeMainSkin(whole, scale));
        ASSERT_TRUE(MakeMainSkin(before, scale));
        for (const Change& c : kChanges) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
            DrawWhole(stepwise, c.from);
            DrawWhole(before, c.from);
            const RECT changed =
                DrawMainParts(stepwise, c.to, ChangedMainParts(c.from, c.to), "Pelm demo tune", Info(c.to));
            DrawWhole(whole, c.to);
            const std::vector<uint32_t> got = Pixels(stepwise), want = Pixels(whole), old = Pixels(before);
            // "wrong" catches a part that was left undrawn, "outside" a part that was drawn but
            // not reported, and "moved" a row that changes nothing by mistake.
            int wrong = 0, outside = 0, moved = 0;
            for (int y = 0; y < whole.height; ++y) {
                for (int x = 0; x < whole.width; ++x) {
                    const size_t i = size_t(y) * size_t(whole.width) + size_t(x);
                    wrong += got[i] != want[i];
                    if (old[i] != want[i]) {
                        ++moved;
                        const POINT p = {x, y};
                        // PtInRect leaves out the right and bottom edges, so the rectangle must
                        // end one past the last changed pixel: a change at x 60 needs a right edge
                        // of at least 61.
                        outside += !PtInRect(&changed, p);
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(outside, 0);
            // The change shows, and the fixture does change what it says.
            EXPECT_EQ(moved == 0, std::string(c.what) == "nothing");
        }
        FreeMainSkin(stepwise);
        FreeMainSkin(whole);
        FreeMainSkin(before);
    }
}

}  // namespace
