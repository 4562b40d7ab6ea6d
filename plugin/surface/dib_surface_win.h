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
    // Asked of the screen once per surface: only a palette display needs
    // the palette selected and realized before every copy. On a true-colour
    // display that changes nothing shown and costs a round trip per frame.
    bool screenHasPalette = false;
};
