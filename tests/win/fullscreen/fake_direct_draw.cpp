/*
 * Implements DirectDraw objects and surfaces that record in a FakeDisplay what they are asked and
 * answer from its script. The create function makes a DirectDraw object in the active display,
 * CreateSurface on that object makes the primary, and GetAttachedSurface on the primary makes the
 * back buffer. The display owns them all until its own destructor, so a released object can still
 * be called and the call counted. A handled call first checks that its object is alive; without a
 * scripted failure it is passed to the real object if there is one, and otherwise answered from
 * the fake's own memory.
 */
#include "fake_direct_draw.h"

#include <cstring>

#include "surface/full_screen_surface_win.h"

namespace {
// Not owned. FakeDirectDrawCreate uses it without a null check, so a display must be set before
// that function can be called and must stay alive as long as it is set.
FakeDisplay* activeDisplay = nullptr;
}  // namespace

// Unlike the scope, this leaves FullScreenDirectDrawCreate alone and undoes nothing later, so the
// caller has to replace the pointer before the display dies.
void UseFakeDisplay(FakeDisplay* display) {
    activeDisplay = display;
}

HRESULT WINAPI FakeDirectDrawCreate(GUID* guid, LPDIRECTDRAW* out, IUnknown* outer) {
    FakeDisplay& d = *activeDisplay;
    d.creates++;
    *out = nullptr;
    if (d.failAt == FailStep::Create) return DDERR_GENERIC;
    IDirectDraw* real = nullptr;
    if (d.passThrough) {
        HRESULT result = DirectDrawCreate(guid, &real, outer);
        if (result != DD_OK) return result;
    }
    // The vector holds pointers, so the object's address stays valid when the vector grows.
    d.directDraws.push_back(std::make_unique<FakeDirectDraw>(d, real));
    *out = d.directDraws.back().get();
    return DD_OK;
}

// Counts objects, not references: a surface with three references left adds one.
int FakeDisplay::Alive() const {
    int n = 0;
    for (const auto& s : surfaces) n += s->alive();
    for (const auto& dd : directDraws) n += dd->alive();
    return n;
}

FakeDisplay::~FakeDisplay() {
    // Whatever the surface under test left behind is given back here, so
    // one failing test does not hold the display for the next.
    for (auto& s : surfaces) {
        // The real back buffer belongs to the primary's flipping chain and goes with it, so it
        // gets no release of its own here.
        if (s->alive() && s->real && s.get() != backBuffer) s->real->Release();
        s->refs = 0;
    }
    for (auto& dd : directDraws) {
        if (dd->alive() && dd->real) dd->real->Release();
        dd->refs = 0;
    }
}

FakeDirectDrawScope::FakeDirectDrawScope(FakeDisplay& display) {
    // The display is set before the create function is switched, and the destructor undoes the two
    // in reverse, so the fake function is never installed without a display.
    activeDisplay = &display;
    FullScreenDirectDrawCreate = FakeDirectDrawCreate;
}

FakeDirectDrawScope::~FakeDirectDrawScope() {
    // Puts back the real function and not the one found at the start, so scopes do not nest: after
    // an inner one ends, the outer has no effect.
    FullScreenDirectDrawCreate = DirectDrawCreate;
    activeDisplay = nullptr;
}

// ---- FakeSurface ----

FakeSurface::FakeSurface(FakeDisplay& display, int32_t width, int32_t height,
                         IDirectDrawSurface* real)
    : display(display), real(real), width(width), height(height),
      pitch(width + display.extraPitch) {
    // A wrapped surface keeps its pixels in the real one. bits and dc stay null, so Pixel and Fill
    // must not be used on it, and the destructor has nothing to free.
    if (real) return;
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    info.header.biSize = sizeof info.header;
    // The bitmap is as wide as the pitch, not the mode. A width of 640 with an extraPitch of 16
    // gives rows of 656 pixels, which Describe reports as 2624 bytes.
    info.header.biWidth = pitch;
    // A negative height puts the top row first, so that y * pitch + x finds the pixel at (x, y).
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xFF0000;
    info.masks[1] = 0xFF00;
    info.masks[2] = 0xFF;
    dc = CreateCompatibleDC(nullptr);
    void* memory = nullptr;
    dib = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &memory,
                           nullptr, 0);
    bits = static_cast<uint32_t*>(memory);
    oldBitmap = SelectObject(dc, dib);
    // Starting out white, padding included, lets a test tell pixels that were never written from
    // ones that were drawn black.
    Fill(0x00FFFFFF);
}

FakeSurface::~FakeSurface() {
    if (!dc) return;
    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(dc);
}

void FakeSurface::Fill(uint32_t value) {
    // Drawing that GDI still holds in its batch would otherwise land on top of the new value.
    GdiFlush();
    for (size_t i = 0; i < size_t(pitch) * height; i++) bits[i] = value;
}

// A call on a dead object is counted here and then turned away by the caller, so it does not show
// in the other counters. QueryInterface and the unsupported methods do not come through here: they
// count as unexpected whether the object is alive or not.
bool FakeSurface::Enter() {
    if (alive()) return true;
    display.callsOnDead++;
    return false;
}

// The back buffer dies however many references it has left, so releasing it after the primary
// counts as a call on a dead object.
void FakeSurface::Die() {
    refs = 0;
    // A flipping chain goes as a whole with its primary.
    if (attached) attached->refs = 0;
}

HRESULT FakeSurface::QueryInterface(REFIID, void**) {
    display.unexpectedCalls++;
    return E_NOINTERFACE;
}

ULONG FakeSurface::AddRef() {
    if (!Enter()) return 0;
    if (real) real->AddRef();
    return ++refs;
}

ULONG FakeSurface::Release() {
    if (!Enter()) return 0;
    // Each fake reference stands for one real reference, the first being the one that came with
    // the real object's creation.
    if (real) real->Release();
    if (--refs == 0) Die();
    return refs;
}

HRESULT FakeSurface::Flip(LPDIRECTDRAWSURFACE override, DWORD flags) {
    if (!Enter()) return DDERR_GENERIC;
    display.flips++;
    display.flipFlags = flags;
    display.flipOverrideNull = override == nullptr;
    display.flipOnPrimary = this == display.primary;
    // The override would be a fake surface, which the real one cannot use, so null is passed on.
    // Without a real surface the two buffers do not change places, and a drawn frame stays in the
    // back buffer's bits.
    if (real) return real->Flip(nullptr, flags);
    return DD_OK;
}

HRESULT FakeSurface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* out) {
    if (!Enter()) return DDERR_GENERIC;
    display.attachedCalls++;
    display.attachedCaps = caps ? caps->dwCaps : 0;
    *out = nullptr;
    if (display.failAt == FailStep::BackBuffer) return DDERR_NOTFOUND;
    // The first call makes the back buffer, whose count starts at 1 for this caller. Later calls
    // return the same object with one more reference, so every successful call needs its own
    // Release.
    if (!attached) {
        IDirectDrawSurface* realBack = nullptr;
        if (real) {
            HRESULT result = real->GetAttachedSurface(caps, &realBack);
            if (result != DD_OK) return result;
        }
        display.surfaces.push_back(
            std::make_unique<FakeSurface>(display, width, height, realBack));
        attached = display.surfaces.back().get();
        display.backBuffer = attached;
    } else {
        attached->AddRef();
    }
    *out = attached;
    return DD_OK;
}

HRESULT FakeSurface::GetDC(HDC* out) {
    if (!Enter()) return DDERR_GENERIC;
    display.getDCs++;
    *out = nullptr;
    if (display.failGetDC) return DDERR_GENERIC;
    if (real) return real->GetDC(out);
    // Kept so that ReleaseDC can tell whether the caller put the original brush back. Wrapped
    // surfaces return earlier and are not checked.
    brushAtGetDC = GetCurrentObject(dc, OBJ_BRUSH);
    *out = dc;
    return DD_OK;
}

HRESULT FakeSurface::ReleaseDC(HDC released) {
    if (!Enter()) return DDERR_GENERIC;
    display.releaseDCs++;
    if (real) return real->ReleaseDC(released);
    if (released != dc) return DDERR_INVALIDPARAMS;
    // The flag is only ever cleared, so one release with the wrong brush still shows after later
    // correct ones.
    if (GetCurrentObject(dc, OBJ_BRUSH) != brushAtGetDC) display.brushRestoredAtReleaseDC = false;
    return DD_OK;
}

void FakeSurface::Describe(DDSURFACEDESC* desc) const {
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = sizeof *desc;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = width;
    desc->dwHeight = height;
    // In bytes, at four bytes to a pixel, while the pitch field counts pixels.
    desc->lPitch = pitch * 4;
    desc->ddpfPixelFormat.dwSize = sizeof desc->ddpfPixelFormat;
    desc->ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc->ddpfPixelFormat.dwRGBBitCount = 32;
    // Only red and blue change places between the two layouts; green stays in the middle byte.
    desc->ddpfPixelFormat.dwRBitMask = display.blueHigh ? 0xFF : 0xFF0000;
    desc->ddpfPixelFormat.dwGBitMask = 0xFF00;
    desc->ddpfPixelFormat.dwBBitMask = display.blueHigh ? 0xFF0000 : 0xFF;
}

HRESULT FakeSurface::GetSurfaceDesc(LPDDSURFACEDESC desc) {
    if (!Enter()) return DDERR_GENERIC;
    // A wrapped surface answers before failSurfaceDesc is looked at, so that setting works only
    // without a real surface.
    if (real) return real->GetSurfaceDesc(desc);
    // The caller must set dwSize before the call. It is checked first because Describe overwrites
    // the whole structure.
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    if (display.failSurfaceDesc) return DDERR_GENERIC;
    Describe(desc);
    return DD_OK;
}

HRESULT FakeSurface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) {
    if (!Enter()) return DDERR_GENERIC;
    display.locks++;
    display.lockFlags = flags;
    display.lockWholeSurface = rect == nullptr;
    if (!display.lockResults.empty()) {
        HRESULT scripted = display.lockResults.front();
        display.lockResults.pop_front();
        // A scripted DD_OK uses up its entry and goes on to the normal lock. A queue of
        // DDERR_SURFACELOST, DD_OK thus fails the first call and really locks on the second.
        if (scripted != DD_OK) return scripted;
    }
    if (real) {
        HRESULT result = real->Lock(rect, desc, flags, event);
        display.lockedPointer = desc->lpSurface;
        return result;
    }
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    Describe(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = bits;
    display.lockedPointer = bits;
    return DD_OK;
}

HRESULT FakeSurface::Unlock(LPVOID pointer) {
    if (!Enter()) return DDERR_GENERIC;
    display.unlocks++;
    // Recorded so that a test can compare it with lockedPointer.
    display.unlockPointer = pointer;
    if (real) return real->Unlock(pointer);
    return DD_OK;
}

HRESULT FakeSurface::Restore() {
    if (!Enter()) return DDERR_GENERIC;
    display.restores++;
    display.restoreOnPrimary = this == display.primary;
    if (!display.restoreResults.empty()) {
        HRESULT scripted = display.restoreResults.front();
        display.restoreResults.pop_front();
        // Unlike in Lock, a scripted DD_OK is returned as it is and the real surface is not
        // restored.
        return scripted;
    }
    if (real) return real->Restore();
    return DD_OK;
}

// Defines a method that the code under test is not expected to call: it only counts the call and
// reports it as unsupported, so the class is complete and a stray call shows up in the test.
#define FAKE_SURFACE_UNEXPECTED(name, params)  \
    HRESULT FakeSurface::name params {         \
        display.unexpectedCalls++;             \
        return DDERR_UNSUPPORTED;              \
    }
FAKE_SURFACE_UNEXPECTED(AddAttachedSurface, (LPDIRECTDRAWSURFACE))
FAKE_SURFACE_UNEXPECTED(AddOverlayDirtyRect, (LPRECT))
FAKE_SURFACE_UNEXPECTED(Blt, (LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDBLTFX))
FAKE_SURFACE_UNEXPECTED(BltBatch, (LPDDBLTBATCH, DWORD, DWORD))
FAKE_SURFACE_UNEXPECTED(BltFast, (DWORD, DWORD, LPDIRECTDRAWSURFACE, LPRECT, DWORD))
FAKE_SURFACE_UNEXPECTED(DeleteAttachedSurface, (DWORD, LPDIRECTDRAWSURFACE))
FAKE_SURFACE_UNEXPECTED(EnumAttachedSurfaces, (LPVOID, LPDDENUMSURFACESCALLBACK))
FAKE_SURFACE_UNEXPECTED(EnumOverlayZOrders, (DWORD, LPVOID, LPDDENUMSURFACESCALLBACK))
FAKE_SURFACE_UNEXPECTED(GetBltStatus, (DWORD))
FAKE_SURFACE_UNEXPECTED(GetCaps, (LPDDSCAPS))
FAKE_SURFACE_UNEXPECTED(GetClipper, (LPDIRECTDRAWCLIPPER*))
FAKE_SURFACE_UNEXPECTED(GetColorKey, (DWORD, LPDDCOLORKEY))
FAKE_SURFACE_UNEXPECTED(GetFlipStatus, (DWORD))
FAKE_SURFACE_UNEXPECTED(GetOverlayPosition, (LPLONG, LPLONG))
FAKE_SURFACE_UNEXPECTED(GetPalette, (LPDIRECTDRAWPALETTE*))
FAKE_SURFACE_UNEXPECTED(GetPixelFormat, (LPDDPIXELFORMAT))
FAKE_SURFACE_UNEXPECTED(Initialize, (LPDIRECTDRAW, LPDDSURFACEDESC))
FAKE_SURFACE_UNEXPECTED(IsLost, ())
FAKE_SURFACE_UNEXPECTED(SetClipper, (LPDIRECTDRAWCLIPPER))
FAKE_SURFACE_UNEXPECTED(SetColorKey, (DWORD, LPDDCOLORKEY))
FAKE_SURFACE_UNEXPECTED(SetOverlayPosition, (LONG, LONG))
FAKE_SURFACE_UNEXPECTED(SetPalette, (LPDIRECTDRAWPALETTE))
FAKE_SURFACE_UNEXPECTED(UpdateOverlay, (LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDOVERLAYFX))
FAKE_SURFACE_UNEXPECTED(UpdateOverlayDisplay, (DWORD))
FAKE_SURFACE_UNEXPECTED(UpdateOverlayZOrder, (DWORD, LPDIRECTDRAWSURFACE))

// ---- FakeDirectDraw ----

bool FakeDirectDraw::Enter() {
    if (alive()) return true;
    display.callsOnDead++;
    return false;
}

HRESULT FakeDirectDraw::QueryInterface(REFIID, void**) {
    display.unexpectedCalls++;
    return E_NOINTERFACE;
}

ULONG FakeDirectDraw::AddRef() {
    if (!Enter()) return 0;
    if (real) real->AddRef();
    return ++refs;
}

ULONG FakeDirectDraw::Release() {
    if (!Enter()) return 0;
    if (real) real->Release();
    // Surfaces keep their own counts and are not touched, so one that outlives its DirectDraw
    // object still shows in Alive.
    return --refs;
}

HRESULT FakeDirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
    if (!Enter()) return DDERR_GENERIC;
    display.cooperationCalls++;
    display.cooperationWindow = window;
    display.cooperationFlags = flags;
    // Fails before the real object is asked, so the window's real cooperative level stays as it
    // was.
    if (display.failAt == FailStep::Cooperation) return DDERR_INVALIDPARAMS;
    if (real) return real->SetCooperativeLevel(window, flags);
    return DD_OK;
}

HRESULT FakeDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bits) {
    if (!Enter()) return DDERR_GENERIC;
    display.modeCalls++;
    display.modeWidth = width;
    display.modeHeight = height;
    display.modeBits = bits;
    // The queue comes before failAt and the real object: a scripted DD_OK reports success without
    // switching the real mode. The requested size is recorded above in either case.
    if (!display.modeResults.empty()) {
        HRESULT scripted = display.modeResults.front();
        display.modeResults.pop_front();
        return scripted;
    }
    if (display.failAt == FailStep::DisplayMode) return E_NOTIMPL;
    if (real) return real->SetDisplayMode(width, height, bits);
    return DD_OK;
}

HRESULT FakeDirectDraw::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* out,
                                      IUnknown* outer) {
    if (!Enter()) return DDERR_GENERIC;
    display.createSurfaceCalls++;
    // A copy, so that a test can read the request after the caller's structure is gone.
    display.createDesc = *desc;
    *out = nullptr;
    if (display.failAt == FailStep::Surface) return DDERR_OUTOFVIDEOMEMORY;
    IDirectDrawSurface* realPrimary = nullptr;
    if (real) {
        HRESULT result = real->CreateSurface(desc, &realPrimary, outer);
        if (result != DD_OK) return result;
    }
    // The size comes from the last SetDisplayMode call and not from desc, so the mode must be set
    // first: after 800 x 600 the primary is 800 x 600, and with no mode set it would be 0 x 0.
    display.surfaces.push_back(std::make_unique<FakeSurface>(
        display, int32_t(display.modeWidth), int32_t(display.modeHeight), realPrimary));
    display.primary = display.surfaces.back().get();
    *out = display.primary;
    return DD_OK;
}

#define FAKE_DD_UNEXPECTED(name, params)  \
    HRESULT FakeDirectDraw::name params { \
        display.unexpectedCalls++;        \
        return DDERR_UNSUPPORTED;         \
    }
FAKE_DD_UNEXPECTED(Compact, ())
FAKE_DD_UNEXPECTED(CreateClipper, (DWORD, LPDIRECTDRAWCLIPPER*, IUnknown*))
FAKE_DD_UNEXPECTED(CreatePalette, (DWORD, LPPALETTEENTRY, LPDIRECTDRAWPALETTE*, IUnknown*))
FAKE_DD_UNEXPECTED(DuplicateSurface, (LPDIRECTDRAWSURFACE, LPDIRECTDRAWSURFACE*))
FAKE_DD_UNEXPECTED(EnumDisplayModes, (DWORD, LPDDSURFACEDESC, LPVOID, LPDDENUMMODESCALLBACK))
FAKE_DD_UNEXPECTED(EnumSurfaces, (DWORD, LPDDSURFACEDESC, LPVOID, LPDDENUMSURFACESCALLBACK))
FAKE_DD_UNEXPECTED(FlipToGDISurface, ())
FAKE_DD_UNEXPECTED(GetCaps, (LPDDCAPS, LPDDCAPS))
FAKE_DD_UNEXPECTED(GetDisplayMode, (LPDDSURFACEDESC))
FAKE_DD_UNEXPECTED(GetFourCCCodes, (LPDWORD, LPDWORD))
FAKE_DD_UNEXPECTED(GetGDISurface, (LPDIRECTDRAWSURFACE*))
FAKE_DD_UNEXPECTED(GetMonitorFrequency, (LPDWORD))
FAKE_DD_UNEXPECTED(GetScanLine, (LPDWORD))
FAKE_DD_UNEXPECTED(GetVerticalBlankStatus, (WINBOOL*))
FAKE_DD_UNEXPECTED(Initialize, (GUID*))
FAKE_DD_UNEXPECTED(RestoreDisplayMode, ())
FAKE_DD_UNEXPECTED(WaitForVerticalBlank, (DWORD, HANDLE))
