#include "win_test_support.h"

#include <cstdio>
#include <cstring>

namespace {

// The hook callback gets no pointer of its own, so it reaches the catcher through this one. Keep
// one BoxCatcher alive at a time: a second would take the pointer over, and destroying either
// clears it.
BoxCatcher* activeCatcher = nullptr;

std::string WindowText(HWND window) {
    char buffer[4096] = {};
    if (window) GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

BoxCatcher::BoxCatcher(std::function<bool(HWND)> dialogHandler)
    : hook(nullptr), handler(std::move(dialogHandler)) {
    activeCatcher = this;
    hook = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

BoxCatcher::~BoxCatcher() {
    if (hook) UnhookWindowsHookEx(hook);
    activeCatcher = nullptr;
}

LRESULT CALLBACK BoxCatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && activeCatcher) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        char cls[64] = {};
        GetClassNameA(dialog, cls, sizeof cls);
        if (std::string(cls) == "#32770") {
            // A dialog without control 0xFFFF gives a null window here, which WindowText turns
            // into an empty text.
            CaughtBox box{WindowText(dialog), WindowText(GetDlgItem(dialog, 0xFFFF)),
                          GetWindow(dialog, GW_OWNER)};
            // A dialog is activated again after its children; count it once.
            static HWND lastDialog = nullptr;
            const bool seen = dialog == lastDialog && IsWindow(dialog);
            lastDialog = dialog;
            if (!seen) {
                activeCatcher->caught.push_back(box);
                bool taken = activeCatcher->handler && activeCatcher->handler(dialog);
                // Posted, not sent, so the OK is handled by the dialog's own message loop after
                // this activation has finished.
                if (!taken) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void PumpMessages(DWORD ms) {
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps. The loop body
    // runs before the check, so even 0 ms dispatches what is queued.
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

bool PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        DrainMessages();
        // Tested before the time limit, so a limit of 0 still gets one try.
        if (done()) return true;
        if (GetTickCount() - start >= limitMs) return false;
        // Wakes early for a message but after 10 ms at the latest, because a condition met by
        // another thread may send none.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool WindowRectIs(HWND window, int x, int y, int w, int h) {
    RECT r{};
    return GetWindowRect(window, &r) && r.left == x && r.top == y && r.right - r.left == w &&
           r.bottom - r.top == h;
}

void DrainMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

TestWindow::TestWindow(const char* className, int x, int y, int w, int h) : window(nullptr) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassA(&wc);  // fails harmlessly when already registered
    window = CreateWindowExA(0, className, "test host", WS_POPUP | WS_VISIBLE, x, y, w, h,
                             nullptr, nullptr, wc.hInstance, this);
    // Set only once creation is over, so messages sent during CreateWindowExA find no object in
    // Proc and are not recorded.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TestWindow::~TestWindow() {
    if (window) {
        // Cleared first, so the messages DestroyWindow sends go to the default handling and not to
        // an object being destroyed.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

void TestWindow::MoveTo(int x, int y, int w, int h) {
    SetWindowPos(window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TestWindow::CountOf(UINT message) const {
    int n = 0;
    for (const Received& r : received) n += r.message == message;
    return n;
}

LRESULT CALLBACK TestWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_TIMER:
    case WM_GETICON:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        break;
    default:
        self->received.push_back({message, wParam, lParam});
    }
    if (message == 0x400 && lParam == 105) return self->position;
    // wParam carries the address of the sender's RECT. Returning 1 tells that it was filled in;
    // without answerDockRect the reply is 0.
    if (message == 0x401 && self->answerDockRect) {
        *reinterpret_cast<RECT*>(wParam) = self->dockRect;
        return 1;
    }
    if (message == 0x401) return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::string MakeTempFolder(const char* tag) {
    static int counter = 0;
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    std::string root = std::string(base) + "pelm-tests";
    CreateDirectoryA(root.c_str(), nullptr);
    // CreateDirectoryA fails on a name that exists, such as one left by an earlier process with
    // the same id, so the counter moves on until a folder is really new.
    for (;;) {
        char name[MAX_PATH];
        std::snprintf(name, sizeof name, "%s\\%s-%lu-%d", root.c_str(), tag,
                      GetCurrentProcessId(), ++counter);
        if (CreateDirectoryA(name, nullptr)) return name;
    }
}

LoadedPlugin LoadPluginCopy(const char* tag) {
    LoadedPlugin p;
    p.folder = MakeTempFolder(tag);
    std::string target = p.folder + "\\vis_pelm.dll";
    std::string source = PELM_DLL_PATH;
    for (char& c : source) {
        if (c == '/') c = '\\';
    }
    // Windows tells modules apart by path: loading the same file again would only raise its
    // reference count, while a copy gets its own globals.
    CopyFileA(source.c_str(), target.c_str(), FALSE);
    p.module = LoadLibraryA(target.c_str());
    // The early returns leave vis null, which PluginSession::loaded() tests. The module may still
    // be set, so UnloadPlugin is needed then too.
    if (!p.module) return p;
    using GetHeader = HostVisHeader*(__cdecl*)();
    auto getHeader =
        reinterpret_cast<GetHeader>(reinterpret_cast<void*>(GetProcAddress(p.module, "marluneVisGetHeader")));
    if (!getHeader) return p;
    p.header = getHeader();
    p.vis = p.header ? p.header->moduleGetter(0) : nullptr;
    return p;
}

// The pointers came from the DLL and are dropped with it. With module null, a second call frees
// nothing.
void UnloadPlugin(LoadedPlugin& plugin) {
    if (plugin.module) FreeLibrary(plugin.module);
    plugin.module = nullptr;
    plugin.header = nullptr;
    plugin.vis = nullptr;
}

namespace {

struct OutputWindowSearch {
    HMODULE module;
    HWND found;
};

BOOL CALLBACK MatchOutputWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<OutputWindowSearch*>(data);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    // The class name alone is not enough, since two loaded copies can each have a "Pelm" window;
    // the instance handle tells whose it is.
    if (std::strcmp(name, "Pelm") == 0 &&
        reinterpret_cast<HMODULE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) == search->module) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindOutputWindow(HMODULE module) {
    OutputWindowSearch search{module, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchOutputWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool TakeQuitMessage(WPARAM* exitCode) {
    MSG msg;
    // The filter takes WM_QUIT alone and leaves other messages queued. exitCode is written only
    // when one was found.
    if (!PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    if (exitCode) *exitCode = msg.wParam;
    return true;
}

std::vector<uint32_t> ReadWindowPixels(HWND window, int width, int height, int x, int y) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so the first row in memory is the top one. At
    // 32 bits a pixel rows need no padding, and pixel (x, y) of the result is at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC memory = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC dc = GetDC(window);
    BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    ReleaseDC(window, dc);
    // GDI may batch drawing calls, so the copy has to be flushed before the bitmap's memory is
    // read directly.
    GdiFlush();
    std::vector<uint32_t> pixels(size_t(width) * height);
    const uint32_t* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] & 0xFFFFFF;
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}
