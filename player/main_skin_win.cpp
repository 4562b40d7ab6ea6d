/*
 * Paints the player's window into an off-screen bitmap, from a fixed layout multiplied by the
 * scale. MakeMainSkin must succeed before DrawMainParts has anything to draw on. Each draw
 * repaints the requested boxes and returns one rectangle around them, for the caller to copy to
 * the screen. The fonts live outside the skin, so they outlast it when it is freed and made again.
 */
#include "main_skin_win.h"

#include <algorithm>

#include "utf8_file.h"

namespace {

const COLORREF kBackground = RGB(22, 26, 36);
const COLORREF kTitleBar = RGB(38, 44, 62);
const COLORREF kDim = RGB(120, 132, 160);
const COLORREF kText = RGB(214, 222, 240);
const COLORREF kLcd = RGB(110, 232, 160);
const COLORREF kBarBack = RGB(44, 50, 70);
const COLORREF kBarFill = RGB(96, 170, 255);

// Geometry in unscaled pixels (275 x 116). Each part owns its box: drawn
// again, the box is cleared first, and no two boxes overlap.
const RECT kTimeBox = {10, 22, 120, 58};
const RECT kSign = {10, 29, 19, 38};
const RECT kTimeText = {24, 22, 120, 58};
const RECT kTitle = {122, 24, 268, 40};
const RECT kInfo = {122, 42, 268, 56};
const RECT kBar = {10, 80, 265, 88};
const RECT kKeys = {10, 94, 268, 110};

// Turns layout pixels into bitmap pixels: at s = 2, kBar {10, 80, 265, 88} becomes {20, 160, 530,
// 176}.
struct Scaled {
    int s;
    RECT operator()(const RECT& r) const { return RECT{r.left * s, r.top * s, r.right * s, r.bottom * s}; }
    int operator()(int v) const { return v * s; }
};

HFONT MakeFont(int height, bool bold, const char* face) {
    // A negative height asks for the character height; a positive one would count the internal
    // leading too and give smaller letters.
    return CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

// Fonts made once per scale: each one made and freed costs the system.
struct Fonts {
    HFONT small, normal, big;
};

const Fonts& FontsFor(int scale) {
    static Fonts fonts[2] = {};
    // Slot 0 serves scale 1 and slot 1 serves scale 2; a null small font marks a slot still to be
    // made.
    Fonts& f = fonts[scale > 1 ? 1 : 0];
    if (!f.small) {
        f.small = MakeFont(11 * scale, false, "Tahoma");
        f.normal = MakeFont(12 * scale, false, "Tahoma");
        f.big = MakeFont(30 * scale, true, "Tahoma");
    }
    return f;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    // The DC's own brush colour: no brush to make and free.
    SetDCBrushColor(dc, colour);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// text is UTF-8.
void Text(HDC dc, const std::string& text, RECT r, HFONT font, COLORREF colour, UINT format) {
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    const std::u16string wide = Utf8ToUtf16(text);
    // DT_NOPREFIX keeps an & in a title visible instead of underlining the next letter.
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(wide.c_str()), int(wide.size()), &r,
              format | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, old);
}

// A small play, pause or stop sign in the box r.
void StateSign(HDC dc, const RECT& r, PlayState state) {
    SetDCBrushColor(dc, kLcd);
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // Polygon outlines with the current pen; the null pen leaves only the filled triangle.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (state == PlayState::Playing) {
        POINT p[3] = {{r.left, r.top}, {r.left + w, r.top + h / 2}, {r.left, r.top + h}};
        Polygon(dc, p, 3);
    } else if (state == PlayState::Paused) {
        // Each bar takes two fifths of the width: for the 9-pixel sign 9 * 2 / 5 = 3, so bars and
        // gap are 3 wide.
        RECT a = {r.left, r.top, r.left + w * 2 / 5, r.bottom};
        RECT b = {r.right - w * 2 / 5, r.top, r.right, r.bottom};
        FillRect(dc, &a, brush);
        FillRect(dc, &b, brush);
    } else {
        FillRect(dc, &r, brush);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

// Grows all to the bounding box of both, gaps included: the time box and the bar give {10, 22,
// 265, 88} at scale 1.
void Include(RECT& all, const RECT& r) {
    if (IsRectEmpty(&all)) {
        all = r;
    } else {
        UnionRect(&all, &all, &r);
    }
}

}  // namespace

bool MakeMainSkin(MainSkin& skin, int scale) {
    FreeMainSkin(skin);
    skin.scale = scale;
    skin.width = 275 * scale;
    skin.height = 116 * scale;
    HDC screen = GetDC(nullptr);
    skin.dc = CreateCompatibleDC(screen);
    // Made from the screen: a new memory DC holds a monochrome bitmap, and one compatible with it
    // would have no colours.
    skin.bitmap = CreateCompatibleBitmap(screen, skin.width, skin.height);
    ReleaseDC(nullptr, screen);
    if (!skin.dc || !skin.bitmap) {
        FreeMainSkin(skin);
        return false;
    }
    skin.oldBitmap = SelectObject(skin.dc, skin.bitmap);
    SetBkMode(skin.dc, TRANSPARENT);
    return true;
}

void FreeMainSkin(MainSkin& skin) {
    // A bitmap must not be deleted while selected into a DC, so the old one goes back first.
    if (skin.dc && skin.oldBitmap) SelectObject(skin.dc, skin.oldBitmap);
    if (skin.bitmap) DeleteObject(skin.bitmap);
    if (skin.dc) DeleteDC(skin.dc);
    skin.dc = nullptr;
    skin.bitmap = nullptr;
    skin.oldBitmap = nullptr;
}

RECT DrawMainParts(MainSkin& skin, const MainView& view, unsigned parts, const std::string& title,
                   const std::string& info) {
    RECT changed = {0, 0, 0, 0};
    if (!skin.dc || !parts) return changed;
    HDC dc = skin.dc;
    const Scaled S{skin.scale};
    const Fonts& fonts = FontsFor(skin.scale);
    const RECT client = {0, 0, skin.width, skin.height};
    // Equality, not a bit test: the frame and title are drawn only for the full mask, whose bits
    // then also run the three branches below.
    if (parts == MAIN_PART_ALL) {
        Fill(dc, client, kBackground);
        Fill(dc, RECT{0, 0, client.right, S(14)}, kTitleBar);
        Text(dc, "PELMPLAY", RECT{S(6), 0, client.right, S(14)}, fonts.small, kDim, DT_LEFT | DT_VCENTER);
        Text(dc, "x", RECT{0, 0, client.right - S(6), S(14)}, fonts.small, kDim, DT_RIGHT | DT_VCENTER);
        Text(dc, title, S(kTitle), fonts.normal, kText, DT_LEFT | DT_END_ELLIPSIS);
        Text(dc, "X play  C pause  V stop  \xC2\xAB \xC2\xBB seek  K vis  Esc quit", S(kKeys), fonts.small, kDim,
             DT_LEFT);
        changed = client;
    }
    if (parts & MAIN_PART_TIME) {
        Fill(dc, S(kTimeBox), kBackground);
        StateSign(dc, S(kSign), view.state);
        Text(dc, FormatShownTime(view.second), S(kTimeText), fonts.big, kLcd, DT_LEFT | DT_VCENTER);
        Include(changed, S(kTimeBox));
    }
    if (parts & MAIN_PART_INFO) {
        Fill(dc, S(kInfo), kBackground);
        Text(dc, info, S(kInfo), fonts.small, kDim, DT_LEFT);
        Include(changed, S(kInfo));
    }
    if (parts & MAIN_PART_BAR) {
        const RECT bar = S(kBar);
        Fill(dc, bar, kBarBack);
        if (view.barPixels > 0) {
            RECT done = bar;
            // Clamped to the bar's width, 255 pixels at scale 1, so the fill cannot run past its
            // box.
            done.right = bar.left + std::min<LONG>(view.barPixels, bar.right - bar.left);
            Fill(dc, done, kBarFill);
        }
        Include(changed, bar);
    }
    return changed;
}

RECT MainBarRect(int scale) { return Scaled{scale}(kBar); }
