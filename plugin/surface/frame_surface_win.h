// The frame buffer behind an abstract surface. The virtual slots keep the
// order the plug-in has always used; do not reorder them.
#pragma once
#include <windows.h>

#include <cstdint>

class FrameSurface {
public:
    virtual void Create(HWND window, const RECT* rect) = 0;  // slot 0
    virtual void ReleaseBuffer();                            // slot 1
    virtual void ApplyPalette(HDC dc);                       // slot 2
    virtual ~FrameSurface();                                 // slot 3
    virtual uint32_t* Bits();                                // slot 4
    virtual void Present();                                  // slot 5
    virtual void PaintTo(HDC dc);                            // slot 6
    virtual int32_t Width();                                 // slot 7
    virtual int32_t Pitch();                                 // slot 8
    virtual int32_t Height();                                // slot 9
    virtual HDC GetDrawDC();                                 // slot 10
    virtual void ReleaseDrawDC(HDC dc);                      // slot 11

protected:
    FrameSurface();

    RECT bounds;
    HWND window;
    HDC memoryDC;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } bitmapInfo;
    uint32_t* pixels;
};

// The one surface in use; null until the first layout pass.
extern FrameSurface* CurrentSurface;
