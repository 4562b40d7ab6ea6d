// The full-screen surface on a display whose mode can really be switched
// (a Wine virtual desktop; run_in_desktop.sh starts one). Without it these
// tests skip, and the script counts a skip as a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "fake_direct_draw.h"
#include "surface/full_screen_surface_win.h"
#include "trace_capture.h"
#include "win_test_support.h"

namespace {

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would run on.
#define REQUIRE_VIRTUAL_DESKTOP()                                    \
    if (!std::getenv("PELM_VIRTUAL_DESKTOP")) {                      \
        GTEST_SKIP() << "needs a Wine virtual desktop (run_in_desktop.sh)"; \
    }

struct ScreenSize {
    int w, h;
};
ScreenSize CurrentScreen() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The unsigned seed makes the whole sum unsigned, so the product wraps instead of overflowing. The
// top byte is cleared because the comparisons below look at 24 bits only. Pixel (1, 0) with seed 0
// gives 13 * 2654435761 mod 2^32 = 0x08D12DFD, which is masked to 0xD12DFD.
uint32_t Pattern(int x, int y, uint32_t seed) {
    return ((x * 13 + y * 257 + seed * 977) * 2654435761u) & 0x00FFFFFF;
}

void FillFrame(FrameSurface& s, uint32_t seed) {
    for (int y = 0; y < s.Height(); y++)
        for (int x = 0; x < s.Width(); x++) s.Bits()[y * s.Pitch() + x] = Pattern(x, y, seed);
}

// Pixels of the visible (primary) surface that differ from the frame.
int DifferencesOnDisplay(FullScreenSurface& s) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    // DDLOCK_WAIT keeps trying while the surface is busy, for instance with a flip still under
    // way, instead of failing at once.
    HRESULT result = s.primary->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr);
    if (result != DD_OK) {
        ADD_FAILURE() << "cannot read the display back: " << std::hex << result;
        // No count of pixels can be -1, so a caller that expects 0 fails as well.
        return -1;
    }
    int differ = 0;
    for (int y = 0; y < s.Height(); y++) {
        // lPitch counts bytes, unlike Pitch(), which counts pixels, so the row address is worked
        // out on a byte pointer.
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch);
        // Only the display's pixel is masked. The frame's own pixels must therefore have a zero
        // top byte, as those from Pattern do.
        for (int x = 0; x < s.Width(); x++) differ += (row[x] & 0xFFFFFF) != s.Bits()[y * s.Pitch() + x];
    }
    s.primary->Unlock(desc.lpSurface);
    return differ;
}

// Pixels of the screen, as GDI reads them, that differ from the frame.
int DifferencesOnScreen(FrameSurface& s) {
    // With BI_BITFIELDS, GDI reads three colour masks directly behind the header, so the two are
    // laid out together and passed as a BITMAPINFO.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = s.Width();
    // A negative height makes the rows run from the top down, in the same order as the frame's.
    info.header.biHeight = -s.Height();
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xFF0000;
    info.masks[1] = 0xFF00;
    info.masks[2] = 0xFF;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, s.Width(), s.Height(), screen, 0, 0, SRCCOPY);
    // GDI may batch its drawing, so the copy has to be finished before the bits are read directly.
    GdiFlush();
    int differ = 0;
    const uint32_t* shown = static_cast<const uint32_t*>(bits);
    // The bitmap is exactly Width() pixels wide and 32-bit rows need no padding, so its rows are
    // Width() apart while the frame's are Pitch() apart.
    for (int y = 0; y < s.Height(); y++)
        for (int x = 0; x < s.Width(); x++)
            differ += (shown[y * s.Width() + x] & 0xFFFFFF) != s.Bits()[y * s.Pitch() + x];
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return differ;
}

class DesktopFullScreen : public ::testing::Test {
protected:
    TestWindow window{"PelmDesktopFullScreenTest", 0, 0, 320, 200};
    BoxCatcher boxes;
};

TEST_F(DesktopFullScreen, ModesSwitchAndEveryFlippedFrameReachesTheDisplay) {
    REQUIRE_VIRTUAL_DESKTOP();
    const ScreenSize before = CurrentScreen();
    TraceCapture trace;
    // The trace lines carry the running present count, which earlier tests may have moved, so the
    // expected numbers start from here. Two modes with two frames each give four lines: from 5
    // they would be Frame5 to Frame8.
    const int32_t start = PresentCount;
    const ScreenSize modes[] = {{640, 480}, {800, 600}};
    for (const ScreenSize& m : modes) {
        SCOPED_TRACE(testing::Message() << m.w << "x" << m.h);
        boxes.clear();
        FrameSurface* made = MakeFullScreenSurface(window.hwnd(), m.w, m.h);
        ASSERT_NE(made, nullptr) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text);
        // The factory returns the base type; primary and screenPitch are reached through the
        // full-screen class.
        std::unique_ptr<FullScreenSurface> surface(static_cast<FullScreenSurface*>(made));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(CurrentScreen().w, m.w);
        EXPECT_EQ(CurrentScreen().h, m.h);
        EXPECT_EQ(surface->Width(), m.w);
        EXPECT_EQ(surface->Pitch(), surface->Width());
        EXPECT_GE(surface->screenPitch, m.w);
        // Two frames: the second shows that the chain really flips.
        for (uint32_t seed : {1u, 2u}) {
            FillFrame(*surface, seed);
            surface->Present();
            EXPECT_EQ(DifferencesOnDisplay(*surface), 0) << "frame " << seed;
            // Wine puts a flip on the screen a moment later.
            int onScreen = -1;
            // The first read comes at once and the other 19 after 50 ms each, so a frame has about
            // 950 ms to appear before the check fails.
            for (int attempt = 0; attempt < 20 && onScreen != 0; attempt++) {
                if (attempt) Sleep(50);
                onScreen = DifferencesOnScreen(*surface);
            }
            EXPECT_EQ(onScreen, 0) << "frame " << seed;
        }
        // The surface is deleted here and not at the end of the scope, because the checks that
        // follow look at what its destructor gives back.
        surface.reset();
        EXPECT_FALSE(GetWindowLongA(window.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(CurrentScreen().w, before.w) << "deleting the surface gives the mode back";
        EXPECT_EQ(CurrentScreen().h, before.h);
    }
    ASSERT_EQ(trace.lines().size(), 4u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(trace.lines()[i], "Frame" + std::to_string(start + i) + "\n");
}

TEST_F(DesktopFullScreen, TheTimeTextShowsOnTheDisplay) {
    REQUIRE_VIRTUAL_DESKTOP();
    FrameSurface* made = MakeFullScreenSurface(window.hwnd(), 640, 480);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<FullScreenSurface> surface(static_cast<FullScreenSurface*>(made));
    HDC dc = surface->GetDrawDC();
    ASSERT_NE(dc, nullptr);
    SetTextColor(dc, RGB(0, 255, 0));
    SetBkMode(dc, TRANSPARENT);
    // A band 16 pixels high in the middle of the screen: (480 - 16) / 2 = 232.
    RECT rect{0, 232, 640, 248};
    DrawTextA(dc, "01:23.45", -1, &rect, DT_VCENTER | DT_CENTER);
    surface->ReleaseDrawDC(dc);
    surface->Present();
    int green = 0;
    // Green is the middle byte both in a COLORREF and in the frame's pixels, so RGB(0, 255, 0) is
    // 0x0000FF00 in either order. The single index relies on Pitch() being equal to Width().
    for (int i = 0; i < 640 * 480; i++) green += surface->Bits()[i] == 0x0000FF00;
    EXPECT_GT(green, 20);
    EXPECT_EQ(DifferencesOnDisplay(*surface), 0);
}

TEST_F(DesktopFullScreen, AFailingStepLeavesTheDisplayInItsPreviousMode) {
    REQUIRE_VIRTUAL_DESKTOP();
    const ScreenSize before = CurrentScreen();
    const struct {
        FailStep step;
        const char* text;
    } cases[] = {
        {FailStep::Create, "Error creating directdraw object"},
        {FailStep::Cooperation, "Error setting cooperation"},
        {FailStep::DisplayMode, "Error setting display mode"},
        {FailStep::Surface, "Error creating surface"},
        {FailStep::BackBuffer, "Error getting back buffer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FakeDisplay fake;
        // Calls reach the real DirectDraw up to the failing step. For the surface and back buffer
        // cases the mode has already been switched by then, so the size checks below show that it
        // was switched back.
        fake.passThrough = true;
        fake.failAt = c.step;
        // Declared after the fake, so it is destroyed first and the create function never points
        // at a display that is gone.
        FakeDirectDrawScope scope(fake);
        boxes.clear();
        EXPECT_EQ(MakeFullScreenSurface(window.hwnd(), 800, 600), nullptr);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        // Each object handed out must have been released down to zero, and none used after that.
        EXPECT_EQ(fake.Alive(), 0);
        EXPECT_EQ(fake.callsOnDead, 0);
        EXPECT_EQ(CurrentScreen().w, before.w);
        EXPECT_EQ(CurrentScreen().h, before.h);
    }
    EXPECT_FALSE(GetWindowLongA(window.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST)
        << "the window is given back as it was";
    // And the display can still be taken afterwards.
    FrameSurface* made = MakeFullScreenSurface(window.hwnd(), 640, 480);
    // EXPECT is enough here, since deleting a null pointer does nothing.
    EXPECT_NE(made, nullptr);
    delete made;
}

TEST_F(DesktopFullScreen, AWindowThatWasTopmostStaysTopmost) {
    REQUIRE_VIRTUAL_DESKTOP();
    // The opposite starting state to the other tests: the style must survive because the window
    // had it before, not be cleared as a matter of course.
    SetWindowPos(window.hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    delete MakeFullScreenSurface(window.hwnd(), 640, 480);
    EXPECT_TRUE(GetWindowLongA(window.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(DesktopFullScreen, FramesComeBackAfterAnotherProgramHadTheDisplay) {
    REQUIRE_VIRTUAL_DESKTOP();
    FrameSurface* made = MakeFullScreenSurface(window.hwnd(), 640, 480);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<FullScreenSurface> surface(static_cast<FullScreenSurface*>(made));
    FillFrame(*surface, 7);
    surface->Present();

    // Someone else takes the display in another mode and gives it back in
    // the desktop's: our chain is lost and the mode is no longer ours.
    TestWindow otherWindow("PelmDesktopOtherProgram", 0, 0, 100, 100);
    IDirectDraw* other = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
    EXPECT_EQ(other->SetCooperativeLevel(otherWindow.hwnd(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
              DD_OK);
    EXPECT_EQ(other->SetDisplayMode(800, 600, 32), DD_OK);
    other->Release();

    const int32_t before = PresentCount;
    // This call meets the lost chain. It is spent on setting the mode and recovering the surfaces,
    // so it shows no frame and leaves the count alone.
    surface->Present();
    EXPECT_EQ(PresentCount, before) << "the lost frame is dropped";
    EXPECT_EQ(CurrentScreen().w, 640) << "our mode is set again";
    // A new seed, so that pixels left from the frame with seed 7 cannot pass for this one.
    FillFrame(*surface, 8);
    surface->Present();
    EXPECT_EQ(PresentCount, before + 1);
    EXPECT_EQ(DifferencesOnDisplay(*surface), 0);
}

}  // namespace
