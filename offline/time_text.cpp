/*
 * Turns a playing position into text and stamps it on a frame with a bitmap font held in a table.
 * DrawTimeText formats the string, asks for the mode's rectangle and alignment, measures the text
 * to find its starting x, then copies the set pixels glyph by glyph. Measuring and drawing both
 * look characters up with FindGlyph and skip those it lacks, so they agree on the width. Nothing
 * is kept between calls.
 */
#include "time_text.h"

#include "effects/primitives.h"
#include "effects/time_display.h"

namespace {

// Three blank rows above and 11 drawn ones leave 2 below in a cell of TIME_FONT_HEIGHT (16).
enum { GLYPH_ROWS = 11, GLYPH_TOP = 3 };

struct Glyph {
    char c;
    // Distance to the next glyph's left edge, gap included: '0' draws 6 columns and advances 8.
    int advance;
    // The string's end stops the column loop, so glyphs may differ in width, but all 11 rows must
    // be given: a missing one would be a null pointer that drawing reads through.
    const char* rows[GLYPH_ROWS];  // '#' set, anything else clear
};

// Digits 6 wide with 2 pixels between them; the separators narrower.
const Glyph kGlyphs[] = {
    {'0', 8, {".####.", "##..##", "##..##", "##.###", "##.###", "###.##",
              "###.##", "##..##", "##..##", "##..##", ".####."}},
    {'1', 8, {"..##..", ".###..", "####..", "..##..", "..##..", "..##..",
              "..##..", "..##..", "..##..", "..##..", "######"}},
    {'2', 8, {".####.", "##..##", "....##", "....##", "...##.", "..##..",
              ".##...", "##....", "##....", "##....", "######"}},
    {'3', 8, {".####.", "##..##", "....##", "....##", "..###.", "....##",
              "....##", "....##", "....##", "##..##", ".####."}},
    {'4', 8, {"...##.", "..###.", ".####.", "##.##.", "##.##.", "######",
              "...##.", "...##.", "...##.", "...##.", "...##."}},
    {'5', 8, {"######", "##....", "##....", "##....", "#####.", "....##",
              "....##", "....##", "....##", "##..##", ".####."}},
    {'6', 8, {"..###.", ".##...", "##....", "##....", "#####.", "##..##",
              "##..##", "##..##", "##..##", "##..##", ".####."}},
    {'7', 8, {"######", "....##", "....##", "...##.", "...##.", "..##..",
              "..##..", "..##..", ".##...", ".##...", ".##..."}},
    {'8', 8, {".####.", "##..##", "##..##", "##..##", ".####.", "##..##",
              "##..##", "##..##", "##..##", "##..##", ".####."}},
    {'9', 8, {".####.", "##..##", "##..##", "##..##", "##..##", ".#####",
              "....##", "....##", "....##", "...##.", ".###.."}},
    {':', 4, {"..", "..", "..", "##", "##", "..", "..", "..", "##", "##", ".."}},
    {'.', 4, {"..", "..", "..", "..", "..", "..", "..", "..", "..", "##", "##"}},
    {'-', 6, {"....", "....", "....", "....", "....", "####", "....", "....", "....", "....",
              "...."}},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

// Counts the gap after the last glyph too: "1:23" is 8 + 4 + 8 + 8 = 28, its last 2 columns blank.
int32_t TimeTextWidth(const char* text) {
    int32_t width = 0;
    for (const char* p = text; *p; ++p)
        if (const Glyph* g = FindGlyph(*p)) width += g->advance;
    return width;
}

void DrawTimeText(const FrameView& frame, int32_t timeDispMode, int32_t colour, int32_t ms) {
    char text[TIME_TEXT_SIZE];
    FormatTimeText(ms, text);
    const TimeTextRect rect =
        TimeDisplayRect(timeDispMode, frame.width, frame.height, TIME_FONT_HEIGHT);
    const int32_t width = TimeTextWidth(text);
    int32_t x = rect.left;
    switch (TimeDisplayAlign(timeDispMode)) {
    // A rectangle from 0 to 100 and a width of 28 start the text at 36.
    case TIME_ALIGN_CENTER: x = rect.left + (rect.right - rect.left - width) / 2; break;
    case TIME_ALIGN_RIGHT: x = rect.right - width; break;
    case TIME_ALIGN_LEFT: break;
    }
    // The text is clipped to its rectangle, as DrawText clips, and to the frame.
    const int32_t clipTop = rect.top > 0 ? rect.top : 0;
    const int32_t clipBottom = rect.bottom < frame.height ? rect.bottom : frame.height;
    const int32_t clipRight = rect.right < frame.width ? rect.right : frame.width;
    const uint32_t pixel = ToPixel(colour, 0);
    for (const char* p = text; *p; ++p) {
        const Glyph* g = FindGlyph(*p);
        // Takes no room, just as TimeTextWidth counted none for it.
        if (!g) continue;
        for (int row = 0; row < GLYPH_ROWS; ++row) {
            const int32_t y = rect.top + GLYPH_TOP + row;
            // Tested before the row pointer is formed, so no address outside the frame's rows is
            // computed.
            if (y < clipTop || y >= clipBottom) continue;
            // pitch counts pixels, not bytes, because it steps a uint32_t pointer.
            uint32_t* line = frame.pixels + static_cast<int64_t>(y) * frame.pitch;
            for (int col = 0; g->rows[row][col]; ++col) {
                const int32_t px = x + col;
                if (g->rows[row][col] == '#' && px >= 0 && px < clipRight) line[px] = pixel;
            }
        }
        x += g->advance;
    }
}
