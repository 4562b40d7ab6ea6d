// The full-screen surface on scripted DirectDraw objects: each set-up step
// failing, the flipping chain it asks for, the copy into the display and
// the lost-surface path.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fake_direct_draw.h"
#include "import_patch.h"
#include "surface/full_screen_surface_win.h"
#include "trace_capture.h"
#include "win_test_support.h"

namespace {

class FullScreenSurfaceTest : public ::testing::Test {
protected:
    void Use(FakeDisplay& fake) {
        // The old scope has to end first: assigning straight away would construct the new scope
        // and only then run the old one's destructor.
        scope.reset();
        scope = std::make_unique<FakeDirectDrawScope>(fake);
    }
    void TearDown() override { scope.reset(); }

    TestWindow window{"PelmFullScreenSurfaceTest", 0, 0, 320, 200};
    BoxCatcher boxes;
    std::unique_ptr<FakeDirectDrawScope> scope;
};

// Pixel (x, y) of a test pattern that differs in every channel and row.
uint32_t Pattern(int x, int y, uint32_t seed) {
    // The sum becomes unsigned, so the product wraps harmlessly. Pixel (0, 0) with seed 1 gives
    // 0x9E3779B1, masked to 0x003779B1. The top byte is always zero, which lets a filler such as
    // 0xA5A5A5A5 never pass for a pattern pixel.
    return ((x * 7 + y * 131 + seed) * 2654435761u) & 0x00FFFFFF;
}

void FillFrame(FullScreenSurface& s, uint32_t seed) {
    // Rows are stepped by Pitch, counted in pixels, not by Width.
    for (int y = 0; y < s.Height(); y++)
        for (int x = 0; x < s.Width(); x++) s.Bits()[y * s.Pitch() + x] = Pattern(x, y, seed);
}

// Counts pixels of a fake buffer that do not match the frame pattern, and
// pixels beyond the mode's width that are not `padding`.
struct CopyCheck {
    int wrong = 0;
    int paddingTouched = 0;
};
CopyCheck CheckCopy(const FakeSurface& target, int w, int h, uint32_t seed, uint32_t padding) {
    // GDI may batch its drawing, so it is flushed before the pixels are read straight from memory.
    GdiFlush();
    CopyCheck c;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) c.wrong += target.Pixel(x, y) != Pattern(x, y, seed);
        // The pitch is in pixels here. A 320-wide mode with 24 extra has its padding in columns
        // 320 to 343; without extra pitch this loop does not run and `padding` does not matter.
        for (int x = w; x < target.pitch; x++) c.paddingTouched += target.Pixel(x, y) != padding;
    }
    return c;
}

// The counts are how often each DirectDraw call is expected by the time set-up stops. A failing
// step still counts its own call, and the steps after it stay at 0.
struct FailureCase {
    FailStep step;
    const char* text;
    int cooperationCalls, modeCalls, createSurfaceCalls, attachedCalls;
};

TEST_F(FullScreenSurfaceTest, EachFailingStepShowsItsBoxStopsAndLeavesNothingHeld) {
    const FailureCase cases[] = {
        {FailStep::Create, "Error creating directdraw object", 0, 0, 0, 0},
        {FailStep::Cooperation, "Error setting cooperation", 1, 0, 0, 0},
        {FailStep::DisplayMode, "Error setting display mode", 1, 1, 0, 0},
        {FailStep::Surface, "Error creating surface", 1, 1, 1, 0},
        {FailStep::BackBuffer, "Error getting back buffer", 1, 1, 1, 1},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.text);
        FakeDisplay fake;
        fake.failAt = c.step;
        Use(fake);
        boxes.clear();

        // Built directly rather than through the factory, because the factory returns null on
        // failure and the half-built object could not be inspected.
        auto* surface = new FullScreenSurface(window.hwnd(), 640, 480);
        EXPECT_EQ(surface->ready, 0);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Error");
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        EXPECT_EQ(boxes.boxes()[0].owner, window.hwnd());
        EXPECT_EQ(fake.creates, 1);
        EXPECT_EQ(fake.cooperationCalls, c.cooperationCalls);
        EXPECT_EQ(fake.modeCalls, c.modeCalls);
        EXPECT_EQ(fake.createSurfaceCalls, c.createSurfaceCalls);
        EXPECT_EQ(fake.attachedCalls, c.attachedCalls);
        EXPECT_EQ(fake.getDCs, 0) << "nothing is painted after a failure";
        // The frame's pixels do not exist after a failure at any of these steps, so callers must
        // look at `ready` before they draw.
        EXPECT_EQ(surface->Bits(), nullptr);
        delete surface;
        EXPECT_EQ(fake.Alive(), 0);

        // The factory shows the one box, deletes the object and says so.
        boxes.clear();
        // This second attempt runs on the same fake, still set to fail, and adds to its counters.
        // That is why the call counts are checked above and not after it.
        EXPECT_EQ(MakeFullScreenSurface(window.hwnd(), 640, 480), nullptr);
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(fake.Alive(), 0);
        EXPECT_EQ(fake.callsOnDead, 0);
        EXPECT_EQ(fake.unexpectedCalls, 0);
    }
}

TEST_F(FullScreenSurfaceTest, SetUpAsksForAnExclusiveModeWithOneBackBuffer) {
    const struct {
        int w, h;
    } modes[] = {{320, 200}, {320, 240}, {512, 384}, {640, 400}, {640, 480}, {800, 600}};
    for (const auto& m : modes) {
        SCOPED_TRACE(testing::Message() << m.w << "x" << m.h);
        FakeDisplay fake;
        Use(fake);
        boxes.clear();

        FrameSurface* made = MakeFullScreenSurface(window.hwnd(), m.w, m.h);
        ASSERT_NE(made, nullptr);
        // `ready` and `screenPitch` are read through the concrete type; the factory hands back
        // only the FrameSurface interface.
        auto* surface = static_cast<FullScreenSurface*>(made);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(surface->ready, 1);
        EXPECT_EQ(fake.cooperationWindow, window.hwnd());
        EXPECT_EQ(fake.cooperationFlags, 0x11u);
        EXPECT_EQ(fake.modeWidth, DWORD(m.w));
        EXPECT_EQ(fake.modeHeight, DWORD(m.h));
        EXPECT_EQ(fake.modeBits, 32u);

        // Starts zeroed and is compared as a whole, so any further field that set-up fills in
        // makes the test fail, not just a wrong value in these four.
        DDSURFACEDESC wanted{};
        wanted.dwSize = 108;
        wanted.dwFlags = 0x21;
        wanted.dwBackBufferCount = 1;
        wanted.ddsCaps.dwCaps = 0x218;
        EXPECT_EQ(std::memcmp(&fake.createDesc, &wanted, sizeof wanted), 0)
            << "only size, flags, back-buffer count and caps are set";
        EXPECT_EQ(fake.attachedCaps, DWORD(DDSCAPS_BACKBUFFER));

        EXPECT_EQ(made->Width(), m.w);
        EXPECT_EQ(made->Height(), m.h);
        EXPECT_EQ(made->Pitch(), m.w);
        EXPECT_EQ(surface->screenPitch, m.w);
        ASSERT_NE(made->Bits(), nullptr);
        int nonZero = 0;
        // The frame's pitch equals its width here, so width * height covers it without gaps.
        for (int i = 0; i < m.w * m.h; i++) nonZero += made->Bits()[i] != 0;
        EXPECT_EQ(nonZero, 0) << "a new frame starts black";

        // Deleted through the base pointer on purpose: the derived destructor has to run, or the
        // DirectDraw objects would still be alive in the next check.
        delete made;
        EXPECT_EQ(fake.Alive(), 0);
        EXPECT_EQ(fake.callsOnDead, 0);
        EXPECT_EQ(fake.unexpectedCalls, 0);
    }
}

TEST_F(FullScreenSurfaceTest, ScreenPitchIsTheDisplayRowInPixels) {
    FakeDisplay fake;
    fake.extraPitch = 24;
    Use(fake);
    std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 512, 384));
    ASSERT_EQ(surface->ready, 1);
    // 512 visible pixels plus 24 extra make 536. DirectDraw gives the pitch in bytes, 2144 at four
    // bytes a pixel, so this also checks the division.
    EXPECT_EQ(surface->screenPitch, 536);
    EXPECT_EQ(surface->Pitch(), 512) << "the frame's own rows have no gaps";
}

// The blackened rectangle is 640 x 480 whatever the mode. At 320 x 200 it covers the whole buffer,
// while at 800 x 600 it leaves 480000 - 307200 = 172800 pixels that must still hold the fake's
// initial white.
TEST_F(FullScreenSurfaceTest, BothBuffersArePaintedBlackWithinTheFixedRectangle) {
    const struct {
        int w, h;
    } modes[] = {{320, 200}, {640, 480}, {800, 600}};
    for (const auto& m : modes) {
        SCOPED_TRACE(testing::Message() << m.w << "x" << m.h);
        FakeDisplay fake;
        Use(fake);
        std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), m.w, m.h));
        ASSERT_EQ(surface->ready, 1);
        GdiFlush();
        // Both buffers matter because a flip exchanges them on a real display, so one left
        // unpainted would come into view.
        for (FakeSurface* buffer : {fake.primary, fake.backBuffer}) {
            int notBlack = 0, painted = 0;
            for (int y = 0; y < m.h; y++) {
                for (int x = 0; x < m.w; x++) {
                    bool inside = x < 640 && y < 480;
                    if (inside) notBlack += buffer->Pixel(x, y) != 0;
                    else painted += buffer->Pixel(x, y) != 0x00FFFFFF;
                }
            }
            EXPECT_EQ(notBlack, 0);
            EXPECT_EQ(painted, 0) << "outside 640 x 480 the buffer keeps what it held";
        }
        // One DC per buffer, each released again. The original brush has to be selected back
        // before the release, so that the DC does not keep a brush of the surface's.
        EXPECT_EQ(fake.getDCs, 2);
        EXPECT_EQ(fake.releaseDCs, 2);
        EXPECT_TRUE(fake.brushRestoredAtReleaseDC);
    }
}

TEST_F(FullScreenSurfaceTest, ABufferWhoseDCIsRefusedIsLeftAsItWas) {
    FakeDisplay fake;
    fake.failGetDC = true;
    Use(fake);
    std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 320, 200));
    // Painting the buffers black is optional: a refused DC neither fails set-up nor shows a box,
    // and with no DC obtained there is none to release.
    EXPECT_EQ(surface->ready, 1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(fake.releaseDCs, 0);
    EXPECT_EQ(fake.primary->Pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(fake.backBuffer->Pixel(0, 0), 0x00FFFFFFu);
}

TEST_F(FullScreenSurfaceTest, PresentCopiesEachRowIntoTheStartOfALongerDisplayRowAndFlips) {
    FakeDisplay fake;
    fake.extraPitch = 24;
    Use(fake);
    std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 320, 200));
    ASSERT_EQ(surface->ready, 1);
    FillFrame(*surface, 1);
    // A filler the pattern cannot produce shows up both a pixel that was not copied and a write
    // past the visible width.
    fake.backBuffer->Fill(0xA5A5A5A5);

    surface->Present();
    CopyCheck c = CheckCopy(*fake.backBuffer, 320, 200, 1, 0xA5A5A5A5);
    EXPECT_EQ(c.wrong, 0);
    EXPECT_EQ(c.paddingTouched, 0) << "the rest of a display row is not written";
    EXPECT_EQ(fake.locks, 1);
    EXPECT_EQ(fake.lockFlags, DWORD(DDLOCK_WAIT | DDLOCK_WRITEONLY));
    EXPECT_TRUE(fake.lockWholeSurface);
    EXPECT_EQ(fake.unlocks, 1);
    // Unlock must be given the very pointer that Lock handed out.
    EXPECT_EQ(fake.unlockPointer, fake.lockedPointer);
    EXPECT_EQ(fake.flips, 1);
    EXPECT_TRUE(fake.flipOnPrimary);
    EXPECT_TRUE(fake.flipOverrideNull);
    EXPECT_EQ(fake.flipFlags, DWORD(DDFLIP_WAIT));
    // Still black from set-up. The fake's flip records the call without exchanging the buffers, so
    // the copied frame can be read from the back buffer afterwards.
    EXPECT_EQ(fake.primary->Pixel(0, 0), 0u) << "only the back buffer is written";
}

TEST_F(FullScreenSurfaceTest, WithoutTheDisplayDescriptionRowsFollowTheLockedPitch) {
    FakeDisplay fake;
    fake.extraPitch = 16;
    fake.failSurfaceDesc = true;
    Use(fake);
    std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 320, 200));
    ASSERT_EQ(surface->ready, 1);
    // Zero means the pitch is unknown. Used as a row step it would put each row at the start of
    // the buffer, so Present has to take the step from the locked surface, 320 + 16 = 336 pixels
    // here.
    EXPECT_EQ(surface->screenPitch, 0);
    FillFrame(*surface, 5);
    fake.backBuffer->Fill(0xA5A5A5A5);
    surface->Present();
    CopyCheck c = CheckCopy(*fake.backBuffer, 320, 200, 5, 0xA5A5A5A5);
    EXPECT_EQ(c.wrong, 0) << "rows are not piled onto the first one";
    EXPECT_EQ(c.paddingTouched, 0);
}

TEST_F(FullScreenSurfaceTest, ADisplayWithBlueInTheHighByteGetsRedAndBlueSwapped) {
    FakeDisplay fake;
    fake.blueHigh = true;
    fake.extraPitch = 4;
    Use(fake);
    std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 320, 200));
    ASSERT_EQ(surface->ready, 1);
    FillFrame(*surface, 6);
    // Three different channel values make the exchange visible: red 0x12 and blue 0x56 trade
    // places around green 0x34, giving 0x00563412.
    surface->Bits()[0] = 0x00123456;
    fake.backBuffer->Fill(0xA5A5A5A5);
    surface->Present();
    GdiFlush();
    EXPECT_EQ(fake.backBuffer->Pixel(0, 0), 0x00563412u);
    int wrong = 0;
    for (int y = 0; y < 200; y++) {
        for (int x = 0; x < 320; x++) {
            // This pixel was overwritten with the fixed value above and no longer follows the
            // pattern.
            if (x == 0 && y == 0) continue;
            const uint32_t p = Pattern(x, y, 6);
            const uint32_t swapped = (p & 0xFF00) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
            wrong += fake.backBuffer->Pixel(x, y) != swapped;
        }
        // The four padding pixels of each row must be neither copied to nor swapped.
        for (int x = 320; x < 324; x++) wrong += fake.backBuffer->Pixel(x, y) != 0xA5A5A5A5;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(surface->Bits()[0], 0x00123456u) << "the frame itself keeps its own layout";
}

TEST_F(FullScreenSurfaceTest, ALostSurfaceIsRestoredAndDropsExactlyOneFrame) {
    FakeDisplay fake;
    Use(fake);
    std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 320, 240));
    ASSERT_EQ(surface->ready, 1);
    FillFrame(*surface, 2);
    fake.backBuffer->Fill(0xA5A5A5A5);
    // The scripted result serves one Lock. The next Present finds the list used up and locks
    // normally.
    fake.lockResults = {DDERR_SURFACELOST};
    // PresentCount runs on across surfaces and tests, so only its change from here can be checked.
    const int32_t before = PresentCount;

    surface->Present();
    EXPECT_EQ(fake.restores, 1);
    EXPECT_TRUE(fake.restoreOnPrimary);
    EXPECT_EQ(fake.unlocks, 0);
    EXPECT_EQ(fake.flips, 0);
    EXPECT_EQ(PresentCount, before) << "a dropped frame is not counted";
    EXPECT_EQ(fake.backBuffer->Pixel(0, 0), 0xA5A5A5A5u);

    // The frame was not refilled in between: its pixels outlive the lost surface, and the next
    // Present copies them whole.
    surface->Present();
    EXPECT_EQ(fake.restores, 1);
    EXPECT_EQ(fake.flips, 1);
    EXPECT_EQ(PresentCount, before + 1);
    EXPECT_EQ(CheckCopy(*fake.backBuffer, 320, 240, 2, 0).wrong, 0);
}

TEST_F(FullScreenSurfaceTest, ADisplayLeftInAnotherModeGetsOursBackBeforeTheChainIsRestored) {
    FakeDisplay fake;
    Use(fake);
    std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 512, 384));
    ASSERT_EQ(surface->ready, 1);
    // Wipes what set-up recorded, so the sizes checked below can only come from a new mode call.
    fake.modeWidth = fake.modeHeight = fake.modeBits = 0;

    // Restored after our mode is set again; the frame is still dropped.
    fake.lockResults = {DDERR_SURFACELOST};
    fake.restoreResults = {DDERR_WRONGMODE};
    surface->Present();
    // The counters are running totals. Set-up made the first mode call and this frame the second;
    // Restore ran once with the wrong mode and once more after the mode was set.
    EXPECT_EQ(fake.modeCalls, 2);
    EXPECT_EQ(fake.modeWidth, 512u);
    EXPECT_EQ(fake.modeHeight, 384u);
    EXPECT_EQ(fake.modeBits, 32u);
    EXPECT_EQ(fake.restores, 2);
    EXPECT_EQ(fake.flips, 0);
    surface->Present();
    EXPECT_EQ(fake.flips, 1);

    // The mode cannot be had yet: no second Restore, try again next frame.
    fake.lockResults = {DDERR_SURFACELOST};
    fake.restoreResults = {DDERR_WRONGMODE};
    fake.modeResults = {DDERR_NOEXCLUSIVEMODE};
    surface->Present();
    EXPECT_EQ(fake.modeCalls, 3);
    // Only one Restore is added, from 2 to 3, because the refused mode call ends the attempt for
    // this frame.
    EXPECT_EQ(fake.restores, 3);
    EXPECT_EQ(fake.flips, 1);

    // Any other Restore failure does not touch the mode.
    fake.lockResults = {DDERR_SURFACELOST};
    fake.restoreResults = {DDERR_GENERIC};
    surface->Present();
    EXPECT_EQ(fake.modeCalls, 3);
    // Restore goes from 3 to 4 while the mode calls stay at 3: only DDERR_WRONGMODE leads to a new
    // mode call.
    EXPECT_EQ(fake.restores, 4);
    EXPECT_TRUE(boxes.boxes().empty()) << "a lost display is never reported";
}

TEST_F(FullScreenSurfaceTest, AnyOtherLockFailureCopiesUnlocksAndFlipsNothing) {
    // Only DDERR_SURFACELOST leads to a Restore. For these results Present gives up on the frame,
    // and an Unlock would have no matching Lock.
    for (HRESULT failure : {DDERR_GENERIC, DDERR_SURFACEBUSY, DDERR_INVALIDPARAMS}) {
        SCOPED_TRACE(testing::Message() << std::hex << failure);
        FakeDisplay fake;
        Use(fake);
        std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 320, 200));
        ASSERT_EQ(surface->ready, 1);
        FillFrame(*surface, 3);
        fake.backBuffer->Fill(0xA5A5A5A5);
        fake.lockResults = {failure};
        const int32_t before = PresentCount;
        // Created after set-up, so it holds only what Present itself traces.
        TraceCapture trace;

        surface->Present();
        EXPECT_EQ(fake.restores, 0);
        EXPECT_EQ(fake.unlocks, 0);
        EXPECT_EQ(fake.flips, 0);
        EXPECT_EQ(PresentCount, before);
        EXPECT_TRUE(trace.lines().empty());
        EXPECT_EQ(fake.backBuffer->Pixel(0, 0), 0xA5A5A5A5u);
    }
}

TEST_F(FullScreenSurfaceTest, TraceLinesNumberTheFramesAcrossSurfaces) {
    FakeDisplay fake;
    Use(fake);
    TraceCapture trace;
    const int32_t start = PresentCount;
    {
        std::unique_ptr<FullScreenSurface> first(new FullScreenSurface(window.hwnd(), 320, 200));
        first->Present();
        // The dropped frame uses up no number: the four Present calls give three lines, numbered
        // start, start + 1 and, from the second surface, start + 2.
        fake.lockResults = {DDERR_SURFACELOST};
        first->Present();
        first->Present();
    }
    std::unique_ptr<FullScreenSurface> second(new FullScreenSurface(window.hwnd(), 640, 480));
    second->Present();
    ASSERT_EQ(trace.lines().size(), 3u);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(trace.lines()[i], "Frame" + std::to_string(start + i) + "\n");
}

TEST_F(FullScreenSurfaceTest, TextDrawnThroughTheDrawDCIsPartOfTheFrameThatReachesTheDisplay) {
    FakeDisplay fake;
    Use(fake);
    std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 320, 200));
    ASSERT_EQ(surface->ready, 1);
    // Set-up has already taken DCs to paint the buffers, so the check below compares against this
    // count instead of zero.
    const int dcsBefore = fake.getDCs;

    HDC dc = surface->GetDrawDC();
    ASSERT_NE(dc, nullptr);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // A fresh memory DC still has the default font selected, which makes its text height the
    // reference.
    HDC screenLike = CreateCompatibleDC(nullptr);
    TEXTMETRICA windowed{};
    GetTextMetricsA(screenLike, &windowed);
    DeleteDC(screenLike);
    EXPECT_EQ(metrics.tmHeight, windowed.tmHeight) << "the same font as the windowed frame";
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT rect{0, 0, 320, 200};
    DrawTextA(dc, "12:34.56", -1, &rect, DT_CENTER);
    surface->ReleaseDrawDC(dc);
    EXPECT_EQ(fake.getDCs, dcsBefore) << "the back buffer is not held while text is drawn";

    surface->Present();
    GdiFlush();
    int red = 0, differ = 0;
    for (int y = 0; y < 200; y++) {
        for (int x = 0; x < 320; x++) {
            // COLORREF keeps red in the lowest byte but a frame pixel keeps it in bits 16 to 23,
            // so RGB(255, 0, 0) reads back as 0x00FF0000. Only pure red counts, not blended glyph
            // edges.
            red += surface->Bits()[y * 320 + x] == 0x00FF0000;
            differ += fake.backBuffer->Pixel(x, y) != surface->Bits()[y * 320 + x];
        }
    }
    EXPECT_GT(red, 20) << "the glyphs are in the frame";
    EXPECT_EQ(differ, 0) << "and on the display";
}

// These calls come with the common surface interface and must leave the display alone. Create is
// given a 10 x 10 rectangle on purpose: the size stays that of the mode and the pixel pointer
// stays valid.
TEST_F(FullScreenSurfaceTest, OnlyPresentTouchesTheDisplay) {
    FakeDisplay fake;
    Use(fake);
    std::unique_ptr<FullScreenSurface> surface(new FullScreenSurface(window.hwnd(), 320, 200));
    ASSERT_EQ(surface->ready, 1);
    uint32_t* bits = surface->Bits();
    const int dcs = fake.getDCs;
    HDC windowDC = GetDC(window.hwnd());
    surface->PaintTo(windowDC);
    surface->ApplyPalette(windowDC);
    ReleaseDC(window.hwnd(), windowDC);
    surface->BuildPalette();
    surface->ReleaseBuffer();
    RECT rect{0, 0, 10, 10};
    surface->Create(window.hwnd(), &rect);
    EXPECT_EQ(fake.locks, 0);
    EXPECT_EQ(fake.flips, 0);
    EXPECT_EQ(fake.getDCs, dcs);
    EXPECT_EQ(surface->Bits(), bits);
    EXPECT_EQ(surface->Width(), 320);
    EXPECT_EQ(fake.unexpectedCalls, 0);
}

TEST_F(FullScreenSurfaceTest, DeletingTheSurfaceGivesBackItsFrameAndItsGdiObjects) {
    FakeDisplay fake;
    Use(fake);
    auto* surface = new FullScreenSurface(window.hwnd(), 640, 480);
    ASSERT_EQ(surface->ready, 1);
    HDC dc = surface->GetDrawDC();
    // Both handles are noted while the surface lives, because GetObjectType returns 0 for a handle
    // that no longer exists. A bitmap still selected into a DC cannot be deleted, so this also
    // catches a wrong order of clean-up.
    HGDIOBJ frameBitmap = GetCurrentObject(dc, OBJ_BITMAP);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    EXPECT_EQ(GetObjectType(frameBitmap), DWORD(OBJ_BITMAP));
    delete surface;
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_EQ(GetObjectType(frameBitmap), 0u);
    EXPECT_EQ(fake.Alive(), 0);
    EXPECT_EQ(fake.callsOnDead, 0);
}

// The surface code is linked into this program, so rewriting the
// program's own imports reaches its calls. The stand-ins call the real
// functions through the pointers saved here (a direct call would come back
// through the rewritten import).
void* realCreateDIBSection = nullptr;
void* realGlobalAlloc = nullptr;
void* realGlobalFree = nullptr;
int globalAllocs = 0, globalFrees = 0;

// Refuses the frame's DIB section (320 wide) and makes the others, such as
// the fake display's (wider).
HBITMAP WINAPI RefuseFrameDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                     HANDLE section, DWORD offset) {
    if (info->bmiHeader.biWidth == 320) {
        // Clears the pixel pointer as well, so the caller cannot mistake an old value for a usable
        // section.
        if (bits) *bits = nullptr;
        return nullptr;
    }
    // The cast restores the full function type, calling convention included, which the void
    // pointer does not carry.
    return reinterpret_cast<decltype(&CreateDIBSection)>(realCreateDIBSection)(
        dc, info, usage, bits, section, offset);
}
HGLOBAL WINAPI CountingGlobalAlloc(UINT flags, SIZE_T bytes) {
    globalAllocs++;
    return reinterpret_cast<decltype(&GlobalAlloc)>(realGlobalAlloc)(flags, bytes);
}
HGLOBAL WINAPI CountingGlobalFree(HGLOBAL block) {
    globalFrees++;
    return reinterpret_cast<decltype(&GlobalFree)>(realGlobalFree)(block);
}

class ImportSwap {
public:
    ImportSwap(const char* dll, const char* name, void* replacement, void** saved)
        : dll(dll), name(name) {
        // GetModuleHandleA(nullptr) is the running program itself, whose import table the
        // linked-in surface code calls through.
        original = PatchImport(GetModuleHandleA(nullptr), dll, name, replacement);
        *saved = original;
    }
    ~ImportSwap() {
        if (original) PatchImport(GetModuleHandleA(nullptr), dll, name, original);
    }
    bool ok() const { return original != nullptr; }

private:
    const char* dll;
    const char* name;
    void* original;
};

TEST_F(FullScreenSurfaceTest, WithoutADibSectionTheFrameIsAPlainZeroedBlockAndTextGoesToTheBackBuffer) {
    FakeDisplay fake;
    fake.extraPitch = 8;
    Use(fake);
    ImportSwap noDib("GDI32.dll", "CreateDIBSection",
                     reinterpret_cast<void*>(RefuseFrameDIBSection), &realCreateDIBSection);
    ImportSwap alloc("KERNEL32.dll", "GlobalAlloc", reinterpret_cast<void*>(CountingGlobalAlloc),
                     &realGlobalAlloc);
    ImportSwap free("KERNEL32.dll", "GlobalFree", reinterpret_cast<void*>(CountingGlobalFree),
                    &realGlobalFree);
    ASSERT_TRUE(noDib.ok() && alloc.ok() && free.ok());
    globalAllocs = globalFrees = 0;

    auto* surface = new FullScreenSurface(window.hwnd(), 320, 200);
    ASSERT_EQ(surface->ready, 1);
    EXPECT_TRUE(boxes.boxes().empty());
    // The one allocation is the frame's pixel block, which takes the place of the refused DIB
    // section. Set-up still succeeds and shows no box.
    EXPECT_EQ(globalAllocs, 1);
    ASSERT_NE(surface->Bits(), nullptr);
    int nonZero = 0;
    for (int i = 0; i < 320 * 200; i++) nonZero += surface->Bits()[i] != 0;
    EXPECT_EQ(nonZero, 0);

    const int dcs = fake.getDCs;
    HDC dc = surface->GetDrawDC();
    // A plain memory block has no DC to draw with, so GetDrawDC borrows the back buffer's, and
    // ReleaseDrawDC has to give it back before Present can lock that buffer.
    EXPECT_EQ(dc, fake.backBuffer->dc) << "text goes to the back buffer";
    surface->ReleaseDrawDC(dc);
    EXPECT_EQ(fake.getDCs, dcs + 1);
    EXPECT_EQ(fake.releaseDCs, fake.getDCs) << "every DC is given back";

    FillFrame(*surface, 4);
    surface->Present();
    EXPECT_EQ(CheckCopy(*fake.backBuffer, 320, 200, 4, 0).wrong, 0);
    EXPECT_EQ(fake.flips, 1);

    // Deleted by hand while the swaps are still active, so that the GlobalFree is counted.
    delete surface;
    EXPECT_EQ(globalFrees, 1);
    EXPECT_EQ(fake.Alive(), 0);
}

// The real DirectDraw on a display that refuses mode switches.
TEST(PlainDisplay, TheModeSwitchFailsAndTheWindowAndDisplayAreGivenBackAsTheyWere) {
    TestWindow window("PelmPlainDisplayTest", 10, 20, 320, 200);
    BoxCatcher boxes;
    // Measured beforehand, so the test depends on no particular screen size.
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(MakeFullScreenSurface(window.hwnd(), 640, 480), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Error setting display mode");
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screenW);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screenH);
    // Read from the window after the failed attempt: the surface's clean-up has to reach the
    // window style as well as the DirectDraw object.
    EXPECT_FALSE(GetWindowLongA(window.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST)
        << "exclusive mode made it topmost; the surface undoes that";
}

}  // namespace
