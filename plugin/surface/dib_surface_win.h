#pragma once
#include "surface/frame_surface_win.h"

// The windowed back end: a top-down 32-bit DIB section in a memory DC.
class DibSurface : public FrameSurface {
public:
    // rect null: the window's client rectangle.
    DibSurface(HWND window, const RECT* rect);
    ~DibSurface() override;
    void Create(HWND window, const RECT* rect) override;
    void ReleaseBuffer() override;
    void ApplyPalette(HDC dc) override;
    virtual void BuildPalette();  // slot 12

protected:
    void DeletePalette();

    HPALETTE palette;
};
