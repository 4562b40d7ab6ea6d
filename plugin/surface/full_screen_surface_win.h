#pragma once
#include <ddraw.h>

#include "surface/frame_surface_win.h"

// The full-screen back end: exclusive DirectDraw mode at 32 bits per pixel
// with one back buffer. Frames are drawn into a system-memory buffer and
// copied into the back buffer, then flipped.
//
// The frame buffer is a DIB section in a memory DC of its own (the
// inherited DIB fields), so the time display's text lands in the frame
// before Present copies it. If no DIB section can be made, a plain
// zero-filled block is used and text goes to the back buffer's DC, where
// the next copy overwrites it.
class FullScreenSurface : public FrameSurface {
public:
    // Afterwards read `ready`: 0 means an error box was shown and the
    // object must be deleted.
    FullScreenSurface(HWND window, int32_t width, int32_t height);
    ~FullScreenSurface() override;
    void Create(HWND window, const RECT* rect) override;
    void ReleaseBuffer() override;
    void ApplyPalette(HDC dc) override;
    uint32_t* Bits() override;
    void Present() override;
    void PaintTo(HDC dc) override;
    int32_t Width() override;
    int32_t Pitch() override;
    int32_t Height() override;
    HDC GetDrawDC() override;
    void ReleaseDrawDC(HDC dc) override;
    virtual void BuildPalette();  // slot 12

    int32_t screenPitch;
    int32_t modeWidth;
    int32_t modeHeight;
    IDirectDraw* directDraw;
    DDSURFACEDESC surfaceDesc;
    IDirectDrawSurface* primary;
    IDirectDrawSurface* backBuffer;
    uint32_t* frameBuffer;
    int32_t ready;

private:
    // Exclusive mode makes the window topmost and releasing DirectDraw does
    // not always undo that; the surface gives the window back as it was.
    bool windowWasTopmost;
    // The display keeps red in the low byte and blue in the third: swap them
    // while copying, so colours come out right.
    bool swapRedBlue;

    void Fail(const char* text);
    void PaintBlack(IDirectDrawSurface* surface);
    void AllocateFrame();
    void FreeFrame();
};

// Makes a full-screen DirectDraw surface of w x h. Returns it when it is
// ready; otherwise it has shown its error box, deleted itself and returns
// null, and the caller falls back to a windowed surface.
FrameSurface* MakeFullScreenSurface(HWND window, int32_t width, int32_t height);

// Where full-screen surfaces get their DirectDraw object. Tests point it at
// a fake to make any set-up step fail.
using DirectDrawCreateProc = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);
extern DirectDrawCreateProc FullScreenDirectDrawCreate;

// Frames presented in full screen since the module was loaded; numbers the
// debugger trace and is never reset.
extern int32_t PresentCount;
