// DrawTimeDisplay on a real DIB surface: the player's position asked for,
// the text put where the mode says, in the set colour, over the pixels.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "effects/time_display_win.h"
#include "host/plugin_globals_win.h"
#include "surface/dib_surface_win.h"
#include "win_test_support.h"

namespace {

const uint32_t Grey = 0x202020;

struct Glyphs {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    size_t count = 0;
    size_t exact = 0;     // pixels in exactly the text colour
    bool blended = true;  // every pixel between the background and the colour
};

bool Between(uint32_t p, uint32_t from, uint32_t to) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int v = (p >> shift) & 0xFF, a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        if (v < std::min(a, b) || v > std::max(a, b)) return false;
    }
    return true;
}

class TimeDisplayTest : public ::testing::Test {
protected:
    TestWindow host{"TimeHost", 40, 40, 262, 95};
    HostVisModule module{};

    void SetUp() override {
        RECT rect{0, 0, 262, 95};
        CurrentSurface = new DibSurface(host.hwnd(), &rect);
        PluginGlobals& g = Plugin();
        g.Settings = DefaultSettings();
        g.Settings.TimeDisp_Color = 0x0000FF;  // COLORREF red
        g.Render.FrameWidth = 262;
        g.Render.FrameHeight = 95;
        HDC dc = CurrentSurface->GetDrawDC();
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        CurrentSurface->ReleaseDrawDC(dc);
        g.Render.TextHeight = metrics.tmHeight;
        module.parentWindow = host.hwnd();
        host.position = 83456;
    }
    void TearDown() override {
        delete CurrentSurface;
        CurrentSurface = nullptr;
    }

    uint32_t* pixels() { return CurrentSurface->Bits(); }
    int pitch() { return CurrentSurface->Pitch(); }
    void FillGrey() {
        for (int y = 0; y < 95; ++y)
            for (int x = 0; x < 262; ++x) pixels()[y * pitch() + x] = Grey;
    }
    Glyphs Scan(uint32_t colour) {
        GdiFlush();
        Glyphs g;
        for (int y = 0; y < 95; ++y) {
            for (int x = 0; x < 262; ++x) {
                const uint32_t p = pixels()[y * pitch() + x] & 0xFFFFFF;
                if (p == Grey) continue;
                // Glyph edges may be smoothed: they blend from grey toward the colour.
                g.exact += p == colour;
                g.blended = g.blended && Between(p, Grey, colour);
                g.left = std::min(g.left, x);
                g.right = std::max(g.right, x);
                g.top = std::min(g.top, y);
                g.bottom = std::max(g.bottom, y);
                ++g.count;
            }
        }
        return g;
    }
};

}  // namespace

TEST_F(TimeDisplayTest, AsksThePlayerAndDrawsInTheSetColour) {
    FillGrey();
    DrawTimeDisplay(&module);
    const Glyphs g = Scan(0xFF0000);
    EXPECT_GT(g.count, 20u);
    // The colour as set, at full strength, written over the pixels rather
    // than added to them (added, the grey would show in every channel).
    EXPECT_GT(g.exact, 10u);
    EXPECT_TRUE(g.blended);
    ASSERT_GE(host.CountOf(WM_USER), 1);
    for (const TestWindow::Received& r : host.received) {
        if (r.message != WM_USER) continue;
        EXPECT_EQ(r.wParam, 0u);
        EXPECT_EQ(r.lParam, 105);
    }

    // Another position shows other text.
    FillGrey();
    host.position = 6000000;  // "100:00.00"
    DrawTimeDisplay(&module);
    const Glyphs wider = Scan(0xFF0000);
    EXPECT_GT(wider.right - wider.left, g.right - g.left);
}

TEST_F(TimeDisplayTest, PlacementFollowsTheMode) {
    const int32_t th = Plugin().Render.TextHeight;
    ASSERT_GT(th, 0);
    struct Case { int32_t mode; int rowFrom, rowTo; char align; } cases[] = {
        {5, 95 / 2 - th / 2, 95 / 2 - th / 2 + th, 'C'},  // Middle, Center
        {0, 0, th, 'L'},                                  // Top, Left
        {10, 95 - th, 95, 'R'},                           // Bottom, Right
        {0xF, 0, th, 'L'},                                // unset values: top left
    };
    for (const Case& c : cases) {
        Plugin().Settings.TimeDisp_Mode = c.mode;
        FillGrey();
        DrawTimeDisplay(&module);
        const Glyphs g = Scan(0xFF0000);
        ASSERT_GT(g.count, 0u) << c.mode;
        EXPECT_GE(g.top, c.rowFrom) << c.mode;
        EXPECT_LT(g.bottom, c.rowTo) << c.mode;
        if (c.align == 'L') {
            EXPECT_LT(g.left, 3) << c.mode;
        } else if (c.align == 'R') {
            EXPECT_GT(g.right, 258) << c.mode;
        } else {
            EXPECT_NEAR((g.left + g.right) / 2.0, 131, 3) << c.mode;
        }
    }
}

namespace {

// A surface whose drawing DC cannot be had.
class NoDcSurface : public FrameSurface {
public:
    void Create(HWND, const RECT*) override {}
    HDC GetDrawDC() override { return nullptr; }
    void ReleaseDrawDC(HDC) override { ++releases; }
    int releases = 0;
};

}  // namespace

TEST_F(TimeDisplayTest, NoSurfaceOrNoDcDrawsNothing) {
    delete CurrentSurface;
    CurrentSurface = nullptr;
    DrawTimeDisplay(&module);
    DrawTimeDisplay(nullptr);

    NoDcSurface* surface = new NoDcSurface;
    CurrentSurface = surface;
    DrawTimeDisplay(&module);
    EXPECT_EQ(surface->releases, 0);
}
