#include "surface/frame_surface_win.h"

FrameSurface::FrameSurface()
    : bounds{}, window(nullptr), memoryDC(nullptr), bitmap(nullptr), previousBitmap(nullptr),
      bitmapInfo{}, pixels(nullptr) {}

// The back ends give back what they made; the base owns nothing of its own.
FrameSurface::~FrameSurface() {}

void FrameSurface::ReleaseBuffer() {
    if (memoryDC) {
        // The DIB section cannot be deleted while it is selected.
        SelectObject(memoryDC, previousBitmap);
        if (bitmap) DeleteObject(bitmap);
        DeleteDC(memoryDC);
    }
    memoryDC = nullptr;
    bitmap = nullptr;
    previousBitmap = nullptr;
    pixels = nullptr;  // the memory went with the DIB section
}

void FrameSurface::ApplyPalette(HDC) {}

uint32_t* FrameSurface::Bits() { return pixels; }

void FrameSurface::Present() {
    if (!window) return;  // GetDC(null) would be the whole screen
    HDC dc = GetDC(window);
    ApplyPalette(dc);
    BitBlt(dc, 0, 0, Width(), Height(), memoryDC, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

void FrameSurface::PaintTo(HDC dc) {
    ApplyPalette(dc);
    // The whole frame, whatever part of the window needs painting.
    BitBlt(dc, bounds.left, bounds.top, Width(), Height(), memoryDC, 0, 0, SRCCOPY);
}

int32_t FrameSurface::Width() { return bounds.right - bounds.left; }

int32_t FrameSurface::Pitch() { return (bounds.right - bounds.left + 3) & ~3; }

int32_t FrameSurface::Height() { return bounds.bottom - bounds.top; }

HDC FrameSurface::GetDrawDC() { return memoryDC; }

void FrameSurface::ReleaseDrawDC(HDC) {}
