#include "surface/dib_surface_win.h"

#include <cstdint>

DibSurface::DibSurface(HWND window, const RECT* rect) : palette(nullptr) {
    Create(window, rect);
}

DibSurface::~DibSurface() { DibSurface::ReleaseBuffer(); }

void DibSurface::Create(HWND targetWindow, const RECT* rect) {
    // A second Create must not leak the first buffer.
    DibSurface::ReleaseBuffer();

    RECT r{};
    if (rect) {
        r = *rect;
    } else if (!GetClientRect(targetWindow, &r)) {
        r = RECT{};  // a dead window: an empty surface with no buffer
    }
    bounds = r;
    window = targetWindow;
    const int32_t w = Width();
    const int32_t h = Height();
    const int32_t row = Pitch();

    bitmapInfo = {};
    BITMAPINFOHEADER& header = bitmapInfo.header;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = row;
    header.biHeight = -h;  // top-down: the first row in memory is the top one
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_BITFIELDS;
    // The first three colour entries are the red, green and blue masks.
    const uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
    for (int i = 0; i < 3; ++i) {
        RGBQUAD& q = bitmapInfo.colors[i];
        q.rgbBlue = BYTE(masks[i]);
        q.rgbGreen = BYTE(masks[i] >> 8);
        q.rgbRed = BYTE(masks[i] >> 16);
        q.rgbReserved = BYTE(masks[i] >> 24);
    }

    memoryDC = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    if (memoryDC && w > 0 && h > 0) {
        bitmap = CreateDIBSection(memoryDC, reinterpret_cast<const BITMAPINFO*>(&bitmapInfo),
                                  DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    if (bitmap && bits) {
        pixels = static_cast<uint32_t*>(bits);
        previousBitmap = SelectObject(memoryDC, bitmap);
    } else {
        // No buffer: Bits stays null and nothing is drawn or shown. The DC
        // is kept so GetDrawDC still hands out something to measure text on.
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
        pixels = nullptr;
        previousBitmap = memoryDC ? GetCurrentObject(memoryDC, OBJ_BITMAP) : nullptr;
    }
    BuildPalette();
}

void DibSurface::DeletePalette() {
    if (palette) DeleteObject(palette);
    palette = nullptr;
}

void DibSurface::ReleaseBuffer() {
    DeletePalette();
    FrameSurface::ReleaseBuffer();
}

void DibSurface::ApplyPalette(HDC dc) {
    if (!screenHasPalette) return;
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
}

void DibSurface::BuildPalette() {
    struct {
        WORD palVersion;
        WORD palNumEntries;
        PALETTEENTRY entries[256];
    } grey{};
    grey.palVersion = 0x300;
    grey.palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        grey.entries[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    DeletePalette();
    palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&grey));

    HDC screen = GetDC(nullptr);
    screenHasPalette = screen && (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    HPALETTE old = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    UpdateColors(screen);
    // Put the screen's own palette back, or ours could not be deleted later.
    SelectPalette(screen, old, FALSE);
    ReleaseDC(nullptr, screen);
}
