/*
 * Checks a surface against real GDI: its size, row pitch and pixel order, what painting copies,
 * its palette, and the lifetime of its handles. The tests write pixels straight into the surface's
 * memory and read them back through GDI, or draw through GDI and read the memory. One helper
 * exposes the surface's inner handles, the other is a paint destination whose pixels can be read
 * one by one. Because GDI may batch its drawing, it is flushed before memory is read directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "surface/dib_surface_win.h"
#include "win_test_support.h"

namespace {

// Opens up the handles a surface keeps, to check they come back.
class ProbeSurface : public DibSurface {
public:
    using DibSurface::DibSurface;
    HDC Dc() const { return memoryDC; }
    HBITMAP Bitmap() const { return bitmap; }
    HPALETTE Palette() const { return palette; }
    RECT Bounds() const { return bounds; }
    bool ScreenHasPalette() const { return screenHasPalette; }
    // Sets the flag after construction, so a true-colour display can still exercise the palette
    // branch of ApplyPalette.
    void PretendPaletteScreen() { screenHasPalette = true; }
};

// A memory DC over a top-down 32-bit DIB of its own, for PaintTo.
struct TargetDib {
    TargetDib(int w, int h, uint32_t fill) : width(w), height(h) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height makes the rows run top-down, which is what lets At index them as y *
        // width + x.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint32_t*>(bits);
        // The DC's original bitmap is kept because a bitmap cannot be deleted while it is
        // selected; the destructor puts this one back first.
        old = SelectObject(dc, bitmap);
        for (int i = 0; i < w * h; ++i) pixels[i] = fill;
    }
    ~TargetDib() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    uint32_t At(int x, int y) const {
        GdiFlush();
        // The top byte is no part of the colour in a 32-bit DIB, so it is masked off before
        // comparing.
        return pixels[y * width + x] & 0xFFFFFF;
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    uint32_t* pixels;
};

}  // namespace

TEST(DibSurface, SizePitchAndTopDownPixelOrder) {
    TestWindow host("SurfaceHost", 100, 100, 50, 50);
    const struct {
        // The pitch is the width rounded up to a multiple of four pixels: 81 becomes 84, 1 becomes
        // 4, and 320 stays as it is.
        int w, h, pitch;
    } sizes[] = {{81, 24, 84}, {320, 200, 320}, {1, 3, 4}, {83, 41, 84}, {82, 2, 84}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        RECT r{0, 0, s.w, s.h};
        DibSurface surface(host.hwnd(), &r);
        EXPECT_EQ(surface.Width(), s.w);
        EXPECT_EQ(surface.Height(), s.h);
        EXPECT_EQ(surface.Pitch(), s.pitch);
        ASSERT_NE(surface.Bits(), nullptr);

        DIBSECTION dib{};
        HGDIOBJ bitmap = GetCurrentObject(surface.GetDrawDC(), OBJ_BITMAP);
        // GetObject fills a whole DIBSECTION only for a DIB section; for a plain bitmap it returns
        // the smaller BITMAP size, so the returned size tells them apart.
        ASSERT_EQ(GetObjectA(bitmap, sizeof dib, &dib), int(sizeof dib));
        EXPECT_EQ(dib.dsBm.bmWidth, s.pitch);
        EXPECT_EQ(dib.dsBm.bmHeight, s.h);
        EXPECT_EQ(dib.dsBmih.biCompression, DWORD(BI_BITFIELDS));
        EXPECT_EQ(dib.dsBitfields[0], 0xFF0000u);
        EXPECT_EQ(dib.dsBitfields[1], 0xFF00u);
        EXPECT_EQ(dib.dsBitfields[2], 0xFFu);

        // Pixel (x, y) is word y * Pitch + x, 0x00RRGGBB; GDI sees the same.
        uint32_t* bits = surface.Bits();
        // The last visible pixel shows a wrong stride best. For 81x24 it is word 23 * 84 + 80 =
        // 2012, while a stride of 81 would give 1943.
        const int x = s.w - 1, y = s.h - 1;
        bits[0] = 0x00102030;
        bits[y * s.pitch + x] = 0x00A0B0C0;
        GdiFlush();
        // COLORREF keeps red in its low byte and the DIB word keeps it in bits 16 to 23, so RGB()
        // is used here instead of the raw word.
        EXPECT_EQ(GetPixel(surface.GetDrawDC(), 0, 0), RGB(0x10, 0x20, 0x30));
        EXPECT_EQ(GetPixel(surface.GetDrawDC(), x, y), RGB(0xA0, 0xB0, 0xC0));
    }
}

TEST(DibSurface, RectangleIsGivenOrTheClientRectangle) {
    TestWindow host("SurfaceHost", 100, 100, 123, 45);
    ProbeSurface client(host.hwnd(), nullptr);
    EXPECT_EQ(client.Bounds().left, 0);
    EXPECT_EQ(client.Bounds().top, 0);
    EXPECT_EQ(client.Width(), 123);
    EXPECT_EQ(client.Height(), 45);
    EXPECT_EQ(client.Pitch(), 124);

    // Right and bottom are exclusive: 91 - 10 gives 81 columns and 29 - 5 gives 24 rows.
    RECT r{10, 5, 91, 29};
    ProbeSurface given(host.hwnd(), &r);
    EXPECT_EQ(given.Bounds().left, 10);
    EXPECT_EQ(given.Bounds().top, 5);
    EXPECT_EQ(given.Width(), 81);
    EXPECT_EQ(given.Height(), 24);
}

// PaintTo puts the whole frame at the corner of bounds and copies Width
// columns only: the row padding never shows.
TEST(DibSurface, PaintToCopiesTheVisibleFrameAtItsCorner) {
    TestWindow host("SurfaceHost", 100, 100, 50, 50);
    RECT r{10, 5, 91, 29};
    DibSurface surface(host.hwnd(), &r);
    uint32_t* bits = surface.Bits();
    ASSERT_NE(bits, nullptr);
    for (int y = 0; y < 24; ++y) {
        // Each visible pixel encodes its own position, so a shifted or flipped copy is noticed.
        // Columns 81 to 83 are padding and hold white, which would turn up at target columns 91 to
        // 93 if it were copied.
        for (int x = 0; x < 84; ++x) bits[y * 84 + x] = x < 81 ? uint32_t(y << 16 | x << 8 | 0x40) : 0xFFFFFF;
    }
    // Frame pixels end in 0x40 and this ends in 0x56, so the two can't be mistaken for each other.
    const uint32_t sentinel = 0x00123456;
    TargetDib target(120, 40, sentinel);
    surface.PaintTo(target.dc);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const bool inside = x >= 10 && x < 91 && y >= 5 && y < 29;
            // Target (10, 5) must hold frame pixel (0, 0), which is 0x000040, and target (90, 28)
            // must hold frame pixel (80, 23), which is 0x175040.
            const uint32_t want = inside ? uint32_t((y - 5) << 16 | (x - 10) << 8 | 0x40) : sentinel;
            ASSERT_EQ(target.At(x, y), want) << "at " << x << "," << y;
        }
    }
}

TEST(DibSurface, TextThroughTheDrawDCLandsInTheFrame) {
    TestWindow host("SurfaceHost", 100, 100, 50, 50);
    RECT r{0, 0, 81, 24};
    DibSurface surface(host.hwnd(), &r);
    uint32_t* bits = surface.Bits();
    for (int i = 0; i < 84 * 24; ++i) bits[i] = 0;
    HDC dc = surface.GetDrawDC();
    ASSERT_NE(dc, nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xFF, 0x80, 0x00));
    TextOutA(dc, 2, 2, "88", 2);
    surface.ReleaseDrawDC(dc);
    GdiFlush();
    int lit = 0;
    for (int i = 0; i < 84 * 24; ++i) {
        // Only pixels in the exact text colour count. Smoothed glyph edges blend with the black
        // frame and are passed over, and the glyph shapes depend on the font, so the test asks for
        // a minimum and not an exact number.
        if (bits[i] == 0x00FF8000) ++lit;
    }
    EXPECT_GT(lit, 10);
    // The DC stays the surface's after the release.
    EXPECT_EQ(surface.GetDrawDC(), dc);
}

TEST(DibSurface, GreyPalette) {
    TestWindow host("SurfaceHost", 100, 100, 50, 50);
    RECT r{0, 0, 16, 16};
    ProbeSurface surface(host.hwnd(), &r);
    ASSERT_EQ(GetObjectType(surface.Palette()), DWORD(OBJ_PAL));
    PALETTEENTRY entries[256] = {};
    ASSERT_EQ(GetPaletteEntries(surface.Palette(), 0, 256, entries), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(entries[i].peRed, i);
        EXPECT_EQ(entries[i].peGreen, i);
        EXPECT_EQ(entries[i].peBlue, i);
        EXPECT_EQ(entries[i].peFlags, 0);
    }
    // Building it again replaces the old palette instead of leaking it.
    HPALETTE first = surface.Palette();
    surface.BuildPalette();
    EXPECT_NE(surface.Palette(), nullptr);
    // GetObjectType returns 0 for a handle that no longer names an object, which shows that the
    // first palette was deleted.
    EXPECT_EQ(GetObjectType(first), 0u);
}

// On a true-colour display the palette changes nothing shown, so the copy
// leaves it out; on a palette display it is selected before every copy.
TEST(DibSurface, SelectsItsPaletteOnlyOnAPaletteDisplay) {
    TestWindow host("SurfaceHost", 100, 100, 81, 24);
    HDC screen = GetDC(nullptr);
    const bool paletteDisplay = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(nullptr, screen);
    ProbeSurface surface(host.hwnd(), nullptr);
    EXPECT_EQ(surface.ScreenHasPalette(), paletteDisplay);
    // The rest needs a true-colour display: there the first ApplyPalette must leave the DC's
    // palette alone, and only the changed flag may make the second one select it.
    ASSERT_FALSE(paletteDisplay) << "the tests run on a true-colour display";

    TargetDib target(8, 8, 0);
    HGDIOBJ before = GetCurrentObject(target.dc, OBJ_PAL);
    surface.ApplyPalette(target.dc);
    EXPECT_EQ(GetCurrentObject(target.dc, OBJ_PAL), before);

    surface.PretendPaletteScreen();
    surface.ApplyPalette(target.dc);
    EXPECT_EQ(GetCurrentObject(target.dc, OBJ_PAL), HGDIOBJ(surface.Palette()));
    // Puts the earlier palette back so that the surface's own is no longer selected in a DC when
    // it is deleted.
    SelectPalette(target.dc, HPALETTE(before), FALSE);
}

// Every GDI object a surface makes is gone once it is released or deleted,
// also after it has been shown (the palette is selected into the DCs then).
TEST(DibSurface, GivesBackEveryGdiObject) {
    TestWindow host("SurfaceHost", 100, 100, 81, 24);
    // The second round runs the destructor after ReleaseBuffer, so it must cope with a buffer that
    // is already gone.
    for (bool releaseFirst : {false, true}) {
        SCOPED_TRACE(releaseFirst ? "ReleaseBuffer, then delete" : "delete");
        auto* surface = new ProbeSurface(host.hwnd(), nullptr);
        // The handle values are copied now because they are checked after the surface itself has
        // been deleted.
        HDC dc = surface->Dc();
        HBITMAP bitmap = surface->Bitmap();
        HPALETTE palette = surface->Palette();
        EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
        EXPECT_EQ(GetObjectType(bitmap), DWORD(OBJ_BITMAP));
        EXPECT_EQ(GetObjectType(palette), DWORD(OBJ_PAL));
        surface->Present();
        PAINTSTRUCT ps;
        // BeginPaint clips to the invalid region; without this the region could be empty and
        // PaintTo would draw nothing.
        InvalidateRect(host.hwnd(), nullptr, FALSE);
        HDC paint = BeginPaint(host.hwnd(), &ps);
        surface->PaintTo(paint);
        EndPaint(host.hwnd(), &ps);
        if (releaseFirst) {
            surface->ReleaseBuffer();
            EXPECT_EQ(surface->Bits(), nullptr);
            EXPECT_EQ(surface->GetDrawDC(), nullptr);
        }
        FrameSurface* base = surface;
        delete base;  // through the virtual destructor, as the layout does
        EXPECT_EQ(GetObjectType(dc), 0u);
        EXPECT_EQ(GetObjectType(bitmap), 0u);
        EXPECT_EQ(GetObjectType(palette), 0u);
    }
}

// As many surfaces as Windows lets a process hold GDI objects at once: there
// a leak of any of the three makes the later ones fail. Wine allows more, so
// the handle checks above are what catch a leak here.
TEST(DibSurface, TenThousandSurfacesInARow) {
    TestWindow host("SurfaceHost", 100, 100, 81, 24);
    int withoutBuffer = 0;
    for (int i = 0; i < 10000; ++i) {
        FrameSurface* surface = new DibSurface(host.hwnd(), nullptr);
        // A surface that couldn't get its GDI objects shows up as null bits or a null DC. Failures
        // are counted, so a leak gives one report and not thousands.
        if (!surface->Bits() || !surface->GetDrawDC()) ++withoutBuffer;
        // Presenting on every thousandth pass puts ten of the surfaces on screen and keeps the
        // loop quick.
        if (i % 1000 == 0) surface->Present();
        delete surface;
    }
    EXPECT_EQ(withoutBuffer, 0);
}

TEST(DibSurface, NoBufferForAnEmptyRectangle) {
    TestWindow host("SurfaceHost", 100, 100, 81, 24);
    // No area in either direction, no height, no width, and an inverted rectangle whose width and
    // height both come to -40. The trace prints right and bottom, so the last one reads 10x10.
    const RECT empty[] = {{0, 0, 0, 0}, {0, 0, 81, 0}, {0, 0, 0, 24}, {50, 50, 10, 10}};
    for (const RECT& r : empty) {
        SCOPED_TRACE(testing::Message() << r.right << "x" << r.bottom);
        auto* surface = new ProbeSurface(host.hwnd(), &r);
        EXPECT_EQ(surface->Bits(), nullptr);
        HDC dc = surface->Dc();
        HPALETTE palette = surface->Palette();
        surface->Present();
        TargetDib target(8, 8, 0x00ABCDEF);
        surface->PaintTo(target.dc);
        // The target's fill must survive, as there is no frame to copy.
        EXPECT_EQ(target.At(0, 0), 0x00ABCDEFu);
        delete surface;
        EXPECT_EQ(GetObjectType(dc), 0u);
        EXPECT_EQ(GetObjectType(palette), 0u);
    }
}

TEST(DibSurface, WithoutAWindowPresentLeavesTheScreenAlone) {
    // A DC for a null window covers the whole screen, so a Present that didn't check its window
    // would draw in this corner.
    auto screenCorner = [] {
        TargetDib copy(16, 16, 0);
        HDC screen = GetDC(nullptr);
        BitBlt(copy.dc, 0, 0, 16, 16, screen, 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        std::vector<uint32_t> out;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) out.push_back(copy.At(x, y));
        }
        return out;
    };
    const std::vector<uint32_t> before = screenCorner();
    RECT r{0, 0, 16, 16};
    DibSurface surface(nullptr, &r);
    ASSERT_NE(surface.Bits(), nullptr);
    // Inverting the colour bits makes every pixel differ from the one on screen, for example
    // 0x00102030 becomes 0x00EFDFCF, so any copy would show. A width of 16 needs no padding, so
    // both buffers share the index i.
    for (int i = 0; i < 16 * 16; ++i) surface.Bits()[i] = before[i] ^ 0x00FFFFFF;
    surface.Present();
    // This relies on nothing else drawing in the corner between the two captures.
    EXPECT_EQ(screenCorner(), before);
}
