#include "surface/frame_surface_win.h"

// The base operations are being built with the windowed surface.
FrameSurface::FrameSurface()
    : bounds{}, window(nullptr), memoryDC(nullptr), bitmap(nullptr), previousBitmap(nullptr),
      bitmapInfo{}, pixels(nullptr) {}
FrameSurface::~FrameSurface() {}
void FrameSurface::ReleaseBuffer() {}
void FrameSurface::ApplyPalette(HDC) {}
uint32_t* FrameSurface::Bits() { return pixels; }
void FrameSurface::Present() {}
void FrameSurface::PaintTo(HDC) {}
int32_t FrameSurface::Width() { return bounds.right - bounds.left; }
int32_t FrameSurface::Pitch() { return (bounds.right - bounds.left + 3) & ~3; }
int32_t FrameSurface::Height() { return bounds.bottom - bounds.top; }
HDC FrameSurface::GetDrawDC() { return memoryDC; }
void FrameSurface::ReleaseDrawDC(HDC) {}
