#include "surface/full_screen_surface_win.h"

#include "surface/display_copy.h"

#include <cstdio>
#include <cstring>
#include <new>

static_assert(sizeof(DDSURFACEDESC) == 108, "the first DirectDraw surface description");

DirectDrawCreateProc FullScreenDirectDrawCreate = DirectDrawCreate;
int32_t PresentCount = 0;

FullScreenSurface::FullScreenSurface(HWND window, int32_t width, int32_t height)
    : screenPitch(0), modeWidth(0), modeHeight(0), directDraw(nullptr), surfaceDesc{},
      primary(nullptr), backBuffer(nullptr), frameBuffer(nullptr), ready(0),
      windowWasTopmost(false), swapRedBlue(false) {
    this->window = window;
    windowWasTopmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (FullScreenDirectDrawCreate(nullptr, &directDraw, nullptr) != DD_OK) {
        directDraw = nullptr;
        Fail("Error creating directdraw object");
        return;
    }
    if (directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) != DD_OK) {
        Fail("Error setting cooperation");
        return;
    }
    if (directDraw->SetDisplayMode(width, height, 32) != DD_OK) {
        Fail("Error setting display mode");
        return;
    }

    std::memset(&surfaceDesc, 0, sizeof surfaceDesc);
    surfaceDesc.dwSize = sizeof surfaceDesc;
    surfaceDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    surfaceDesc.dwBackBufferCount = 1;
    surfaceDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (directDraw->CreateSurface(&surfaceDesc, &primary, nullptr) != DD_OK) {
        primary = nullptr;
        Fail("Error creating surface");
        return;
    }

    primary->GetSurfaceDesc(&surfaceDesc);
    modeWidth = width;
    modeHeight = height;
    screenPitch = surfaceDesc.lPitch / 4;
    const DDPIXELFORMAT& format = surfaceDesc.ddpfPixelFormat;
    swapRedBlue = (format.dwFlags & DDPF_RGB) && format.dwRGBBitCount == 32 &&
                  format.dwRBitMask == 0xFF && format.dwGBitMask == 0xFF00 &&
                  format.dwBBitMask == 0xFF0000;

    DDSCAPS caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (primary->GetAttachedSurface(&caps, &backBuffer) != DD_OK) backBuffer = nullptr;
    if (!backBuffer) {
        Fail("Error getting back buffer");
        return;
    }

    PaintBlack(primary);
    PaintBlack(backBuffer);
    AllocateFrame();
    ready = 1;
}

FullScreenSurface::~FullScreenSurface() {
    FreeFrame();
    // The back buffer belongs to the chain the primary heads.
    if (primary) primary->Release();
    primary = nullptr;
    backBuffer = nullptr;
    // Releasing DirectDraw gives the display and its mode back.
    if (directDraw) directDraw->Release();
    directDraw = nullptr;
    if (!windowWasTopmost && IsWindow(window) &&
        (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void FullScreenSurface::Fail(const char* text) {
    MessageBoxA(window, text, "Error", MB_OK);
}

// The same fixed rectangle in every mode: GDI clips it in the smaller ones.
void FullScreenSurface::PaintBlack(IDirectDrawSurface* surface) {
    HDC dc = nullptr;
    if (surface->GetDC(&dc) != DD_OK || !dc) return;
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 640, 480);
    SelectObject(dc, previousBrush);
    surface->ReleaseDC(dc);
}

void FullScreenSurface::AllocateFrame() {
    const size_t bytes = size_t(modeWidth) * size_t(modeHeight) * 4;
    bitmapInfo.header.biSize = sizeof(BITMAPINFOHEADER);
    bitmapInfo.header.biWidth = modeWidth;
    bitmapInfo.header.biHeight = -modeHeight;  // top row first
    bitmapInfo.header.biPlanes = 1;
    bitmapInfo.header.biBitCount = 32;
    bitmapInfo.header.biCompression = BI_BITFIELDS;
    auto* masks = reinterpret_cast<DWORD*>(bitmapInfo.colors);
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;

    memoryDC = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    if (memoryDC) {
        bitmap = CreateDIBSection(memoryDC, reinterpret_cast<BITMAPINFO*>(&bitmapInfo),
                                  DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    if (bitmap && bits) {
        previousBitmap = SelectObject(memoryDC, bitmap);
        pixels = static_cast<uint32_t*>(bits);
        std::memset(pixels, 0, bytes);
        frameBuffer = pixels;
        return;
    }
    if (bitmap) DeleteObject(bitmap);
    if (memoryDC) DeleteDC(memoryDC);
    bitmap = nullptr;
    memoryDC = nullptr;
    frameBuffer = static_cast<uint32_t*>(GlobalAlloc(GMEM_ZEROINIT, bytes));
}

void FullScreenSurface::FreeFrame() {
    // Without a memory DC the frame is the plain block; with one it is the
    // DIB section, which the shared release gives back.
    if (!memoryDC && frameBuffer) GlobalFree(frameBuffer);
    FrameSurface::ReleaseBuffer();
    frameBuffer = nullptr;
}

void FullScreenSurface::Present() {
    if (!backBuffer || !frameBuffer) return;
    DDSURFACEDESC locked;
    std::memset(&locked, 0, sizeof locked);
    locked.dwSize = sizeof locked;
    HRESULT result = backBuffer->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    if (result == DDERR_SURFACELOST) {
        // Whoever took the display may have left it in another mode; then
        // the chain can only come back once ours is set again.
        if (primary->Restore() == DDERR_WRONGMODE &&
            directDraw->SetDisplayMode(modeWidth, modeHeight, 32) == DD_OK) {
            primary->Restore();
        }
        return;
    }
    // Any other failure leaves no valid pointer: nothing to copy or show.
    if (result != DD_OK) return;
    if (!locked.lpSurface) {
        backBuffer->Unlock(nullptr);
        return;
    }

    char trace[32];
    std::snprintf(trace, sizeof trace, "Frame%d\n", static_cast<int>(PresentCount));
    PresentCount++;
    OutputDebugStringA(trace);

    // Text drawn through the memory DC must be in the bits before we copy.
    if (memoryDC) GdiFlush();
    // A display row is at least a frame row; if the primary's description
    // said otherwise, trust the lock's own pitch.
    int32_t step = screenPitch;
    if (step < modeWidth && locked.lPitch / 4 >= modeWidth) step = locked.lPitch / 4;
    CopyFrameToDisplay(static_cast<uint32_t*>(locked.lpSurface), step, frameBuffer, modeWidth,
                       modeHeight, swapRedBlue);
    backBuffer->Unlock(locked.lpSurface);
    primary->Flip(nullptr, DDFLIP_WAIT);
}

HDC FullScreenSurface::GetDrawDC() {
    if (memoryDC) return memoryDC;
    HDC dc = nullptr;
    if (!backBuffer || backBuffer->GetDC(&dc) != DD_OK) return nullptr;
    return dc;
}

void FullScreenSurface::ReleaseDrawDC(HDC dc) {
    if (!dc || dc == memoryDC) return;
    if (backBuffer) backBuffer->ReleaseDC(dc);
}

// All set-up happens in the constructor; there is no palette and nothing
// to paint outside Present.
void FullScreenSurface::Create(HWND, const RECT*) {}
void FullScreenSurface::ReleaseBuffer() {}
void FullScreenSurface::ApplyPalette(HDC) {}
void FullScreenSurface::PaintTo(HDC) {}
void FullScreenSurface::BuildPalette() {}
uint32_t* FullScreenSurface::Bits() { return frameBuffer; }
int32_t FullScreenSurface::Width() { return modeWidth; }
int32_t FullScreenSurface::Pitch() { return modeWidth; }
int32_t FullScreenSurface::Height() { return modeHeight; }

FrameSurface* MakeFullScreenSurface(HWND window, int32_t width, int32_t height) {
    auto* surface = new (std::nothrow) FullScreenSurface(window, width, height);
    if (!surface) return nullptr;
    if (surface->ready) return surface;
    delete surface;
    return nullptr;
}
