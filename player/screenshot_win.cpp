// A picture of the player's windows as they sit on the screen: each window
// read back through its own DC, laid over the others in z-order.
#include <cstdio>
#include <vector>

#include "bmp_file.h"
#include "utf8_file.h"
#include "player_win.h"

namespace {

// Lists the calling thread's visible top-level windows, paints them into one bitmap covering them
// all, and saves that as a BMP. The list comes from the top window down, so painting walks it
// backwards. The pixels are copied out before the GDI objects are deleted, and the window
// positions are printed only once the file is in place. It has to run on the thread that owns the
// windows, as others are skipped.
struct Shot {
    HWND window;
    RECT rect;
};

// Returns TRUE for skipped windows too, since FALSE would end the enumeration.
BOOL CALLBACK Collect(HWND window, LPARAM data) {
    auto* shots = reinterpret_cast<std::vector<Shot>*>(data);
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId() || !IsWindowVisible(window))
        return TRUE;
    RECT r;
    if (!GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top) return TRUE;
    shots->push_back(Shot{window, r});
    return TRUE;
}

// Any window that is neither of the player's own two is reported as the plug-in's.
const char* Role(const Player& player, HWND window) {
    if (window == player.mainWindow) return "main";
    if (window == player.dockHost) return "dock";
    return "plugin";
}

}  // namespace

bool WriteScreenshot(Player& player, const std::string& path, std::string& error) {
    std::vector<Shot> shots;  // top first
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&shots));
    if (shots.empty()) {
        error = "no window to take a picture of";
        return false;
    }
    RECT all = shots[0].rect;
    for (const Shot& s : shots) UnionRect(&all, &all, &s.rect);
    const int width = all.right - all.left, height = all.bottom - all.top;
    if (width > 16384 || height > 16384) {
        error = "the windows span too large an area";
        return false;
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first, so bits begins with the top left pixel.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!canvas || !bits) {
        DeleteDC(memory);
        error = "cannot make a bitmap of " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    HGDIOBJ old = SelectObject(memory, canvas);
    // Gaps between the windows stay black.
    PatBlt(memory, 0, 0, width, height, BLACKNESS);
    for (size_t i = shots.size(); i-- > 0;) {
        const Shot& s = shots[i];
        // Has pending painting done now, so the copy does not show outdated content.
        UpdateWindow(s.window);
        HDC dc = GetWindowDC(s.window);
        // Screen positions become canvas positions: with all.left at -100, a window at 175 is
        // drawn at x 275. The window DC includes the frame, which matches the size from
        // GetWindowRect.
        BitBlt(memory, s.rect.left - all.left, s.rect.top - all.top, s.rect.right - s.rect.left,
               s.rect.bottom - s.rect.top, dc, 0, 0, SRCCOPY);
        ReleaseDC(s.window, dc);
    }
    // GDI may still hold drawing calls in a batch, and they must be finished before bits is read
    // directly.
    GdiFlush();

    BmpImage image;
    image.width = width;
    image.height = height;
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so the picture is one run of width * height values.
    image.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
    // The top byte of each pixel carries no colour and is cleared.
    for (uint32_t& p : image.pixels) p &= 0xFFFFFF;
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(canvas);
    DeleteDC(memory);

    // Written whole under a name of its own and then renamed: a full disk
    // or a failed write leaves no half picture under the wanted name.
    const std::string partial = path + ".partial";
    const std::wstring from = Wide(partial);
    if (!WriteBmp(partial, image) || !MoveFileExW(from.c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(from.c_str());
        error = "cannot write " + path;
        return false;
    }
    // Where everything was, for scripts and tests that read the picture.
    std::printf("screenshot %s %dx%d%+ld%+ld\n", path.c_str(), width, height, all.left, all.top);
    // Printed bottom window first, the order of painting. The signs are part of the format:
    // 275x116+0-20 is a window at left 0, top -20.
    for (size_t i = shots.size(); i-- > 0;) {
        const RECT& r = shots[i].rect;
        std::printf("window %s %ldx%ld%+ld%+ld\n", Role(player, shots[i].window), r.right - r.left,
                    r.bottom - r.top, r.left, r.top);
    }
    std::fflush(stdout);
    return true;
}
