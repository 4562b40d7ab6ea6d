// Stand-ins for DirectDraw that a test scripts: any set-up step can fail,
// every object and reference is counted, Lock can report a lost surface.
// With a real DirectDraw object behind them they pass the calls on, so a
// step can fail after the display mode has really been switched.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

enum class FailStep { None, Create, Cooperation, DisplayMode, Surface, BackBuffer };

class FakeSurface;
class FakeDirectDraw;

// Everything the fakes were asked, and how they answer.
struct FakeDisplay {
    // Script.
    FailStep failAt = FailStep::None;
    bool passThrough = false;      // wrap the real DirectDraw
    int32_t extraPitch = 0;        // display rows this many pixels longer than the mode
    bool failGetDC = false;        // surfaces refuse GetDC
    bool failSurfaceDesc = false;  // GetSurfaceDesc fails and fills nothing
    bool blueHigh = false;         // 32-bit pixels with red low, blue in bits 16-23
    std::deque<HRESULT> lockResults;     // next Lock results; empty: success
    std::deque<HRESULT> restoreResults;  // next Restore results; empty: success
    std::deque<HRESULT> modeResults;     // next SetDisplayMode results; empty: as failAt says

    // What was asked.
    int creates = 0;
    HWND cooperationWindow = nullptr;
    DWORD cooperationFlags = 0;
    int cooperationCalls = 0;
    DWORD modeWidth = 0, modeHeight = 0, modeBits = 0;
    int modeCalls = 0;
    DDSURFACEDESC createDesc{};
    int createSurfaceCalls = 0;
    DWORD attachedCaps = 0;
    int attachedCalls = 0;
    int locks = 0, unlocks = 0, flips = 0, restores = 0;
    int getDCs = 0, releaseDCs = 0;
    bool brushRestoredAtReleaseDC = true;
    DWORD lockFlags = 0;
    bool lockWholeSurface = true;
    void* lockedPointer = nullptr;
    void* unlockPointer = nullptr;
    DWORD flipFlags = 0;
    bool flipOverrideNull = true;
    bool flipOnPrimary = true;
    bool restoreOnPrimary = true;
    int unexpectedCalls = 0;  // methods the surface has no business calling
    int callsOnDead = 0;      // any call on an object already released

    // Objects (kept until the display goes, so a call after the last
    // Release is seen rather than crashing).
    std::vector<std::unique_ptr<FakeSurface>> surfaces;
    std::vector<std::unique_ptr<FakeDirectDraw>> directDraws;
    FakeSurface* primary = nullptr;
    FakeSurface* backBuffer = nullptr;

    int Alive() const;  // fake objects with references left
    ~FakeDisplay();
};

// A surface backed by a DIB section of the display's pitch, so both GDI
// (GetDC) and Lock reach the same pixels.
class FakeSurface : public IDirectDrawSurface {
public:
    FakeSurface(FakeDisplay& display, int32_t width, int32_t height, IDirectDrawSurface* real);
    ~FakeSurface();
    FakeSurface(const FakeSurface&) = delete;
    FakeSurface& operator=(const FakeSurface&) = delete;

    uint32_t Pixel(int x, int y) const { return bits[size_t(y) * pitch + x]; }
    void Fill(uint32_t value);
    bool alive() const { return refs > 0; }

    FakeDisplay& display;
    IDirectDrawSurface* real;
    FakeSurface* attached = nullptr;  // the back buffer of a primary
    int32_t width, height, pitch;
    uint32_t* bits = nullptr;
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HGDIOBJ brushAtGetDC = nullptr;
    long refs = 1;

    void Die();

    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void**) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE) override;
    STDMETHOD(AddOverlayDirtyRect)(LPRECT) override;
    STDMETHOD(Blt)(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDBLTFX) override;
    STDMETHOD(BltBatch)(LPDDBLTBATCH, DWORD, DWORD) override;
    STDMETHOD(BltFast)(DWORD, DWORD, LPDIRECTDRAWSURFACE, LPRECT, DWORD) override;
    STDMETHOD(DeleteAttachedSurface)(DWORD, LPDIRECTDRAWSURFACE) override;
    STDMETHOD(EnumAttachedSurfaces)(LPVOID, LPDDENUMSURFACESCALLBACK) override;
    STDMETHOD(EnumOverlayZOrders)(DWORD, LPVOID, LPDDENUMSURFACESCALLBACK) override;
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE, DWORD) override;
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS, LPDIRECTDRAWSURFACE*) override;
    STDMETHOD(GetBltStatus)(DWORD) override;
    STDMETHOD(GetCaps)(LPDDSCAPS) override;
    STDMETHOD(GetClipper)(LPDIRECTDRAWCLIPPER*) override;
    STDMETHOD(GetColorKey)(DWORD, LPDDCOLORKEY) override;
    STDMETHOD(GetDC)(HDC*) override;
    STDMETHOD(GetFlipStatus)(DWORD) override;
    STDMETHOD(GetOverlayPosition)(LPLONG, LPLONG) override;
    STDMETHOD(GetPalette)(LPDIRECTDRAWPALETTE*) override;
    STDMETHOD(GetPixelFormat)(LPDDPIXELFORMAT) override;
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC) override;
    STDMETHOD(Initialize)(LPDIRECTDRAW, LPDDSURFACEDESC) override;
    STDMETHOD(IsLost)() override;
    STDMETHOD(Lock)(LPRECT, LPDDSURFACEDESC, DWORD, HANDLE) override;
    STDMETHOD(ReleaseDC)(HDC) override;
    STDMETHOD(Restore)() override;
    STDMETHOD(SetClipper)(LPDIRECTDRAWCLIPPER) override;
    STDMETHOD(SetColorKey)(DWORD, LPDDCOLORKEY) override;
    STDMETHOD(SetOverlayPosition)(LONG, LONG) override;
    STDMETHOD(SetPalette)(LPDIRECTDRAWPALETTE) override;
    STDMETHOD(Unlock)(LPVOID) override;
    STDMETHOD(UpdateOverlay)(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDOVERLAYFX) override;
    STDMETHOD(UpdateOverlayDisplay)(DWORD) override;
    STDMETHOD(UpdateOverlayZOrder)(DWORD, LPDIRECTDRAWSURFACE) override;

private:
    bool Enter();  // counts calls on a released object
    void Describe(DDSURFACEDESC* desc) const;
};

class FakeDirectDraw : public IDirectDraw {
public:
    FakeDirectDraw(FakeDisplay& display, IDirectDraw* real) : display(display), real(real) {}
    FakeDisplay& display;
    IDirectDraw* real;
    long refs = 1;
    bool alive() const { return refs > 0; }

    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void**) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(Compact)() override;
    STDMETHOD(CreateClipper)(DWORD, LPDIRECTDRAWCLIPPER*, IUnknown*) override;
    STDMETHOD(CreatePalette)(DWORD, LPPALETTEENTRY, LPDIRECTDRAWPALETTE*, IUnknown*) override;
    STDMETHOD(CreateSurface)(LPDDSURFACEDESC, LPDIRECTDRAWSURFACE*, IUnknown*) override;
    STDMETHOD(DuplicateSurface)(LPDIRECTDRAWSURFACE, LPDIRECTDRAWSURFACE*) override;
    STDMETHOD(EnumDisplayModes)(DWORD, LPDDSURFACEDESC, LPVOID, LPDDENUMMODESCALLBACK) override;
    STDMETHOD(EnumSurfaces)(DWORD, LPDDSURFACEDESC, LPVOID, LPDDENUMSURFACESCALLBACK) override;
    STDMETHOD(FlipToGDISurface)() override;
    STDMETHOD(GetCaps)(LPDDCAPS, LPDDCAPS) override;
    STDMETHOD(GetDisplayMode)(LPDDSURFACEDESC) override;
    STDMETHOD(GetFourCCCodes)(LPDWORD, LPDWORD) override;
    STDMETHOD(GetGDISurface)(LPDIRECTDRAWSURFACE*) override;
    STDMETHOD(GetMonitorFrequency)(LPDWORD) override;
    STDMETHOD(GetScanLine)(LPDWORD) override;
    STDMETHOD(GetVerticalBlankStatus)(WINBOOL*) override;
    STDMETHOD(Initialize)(GUID*) override;
    STDMETHOD(RestoreDisplayMode)() override;
    STDMETHOD(SetCooperativeLevel)(HWND, DWORD) override;
    STDMETHOD(SetDisplayMode)(DWORD, DWORD, DWORD) override;
    STDMETHOD(WaitForVerticalBlank)(DWORD, HANDLE) override;

private:
    bool Enter();
};

// Points the full-screen surface at the fakes of `display` for the life of
// the scope, then back at the real DirectDrawCreate.
class FakeDirectDrawScope {
public:
    explicit FakeDirectDrawScope(FakeDisplay& display);
    ~FakeDirectDrawScope();
    FakeDirectDrawScope(const FakeDirectDrawScope&) = delete;
    FakeDirectDrawScope& operator=(const FakeDirectDrawScope&) = delete;
};

// The fakes' DirectDrawCreate, for patching into a loaded copy of the DLL;
// it makes its objects in the display last given to UseFakeDisplay.
HRESULT WINAPI FakeDirectDrawCreate(GUID* guid, LPDIRECTDRAW* out, IUnknown* outer);
void UseFakeDisplay(FakeDisplay* display);
