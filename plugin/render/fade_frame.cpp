/*
 * Fades a frame in place toward the background, through the channel tables or by equal byte
 * arithmetic. FadeWordsOf packs the rule into pixel words and fails when the table does not follow
 * it. FadeFrame then takes the scalar path, which reads the table itself.
 */
#include "render/fade_paths.h"
#include "render/post_process.h"
#include "render/simd_path.h"

bool FadeWordsOf(const RenderState& state, FadeWords& words) {
    if (!FadeTableFollowsRule(state)) return false;
    const FadeRule& rule = state.fadeRule;
    const uint32_t s = static_cast<uint32_t>(rule.step);
    // One step per colour byte: 3 becomes 0x00030303. A step above 255 would spill into the next
    // channel.
    words.step = s | s << 8 | s << 16;
    // Blue 0x10, green 0x20 and red 0x30 give 0xFF302010.
    words.background = uint32_t(rule.background[0]) | uint32_t(rule.background[1]) << 8 |
                       uint32_t(rule.background[2]) << 16 | 0xFF000000u;
    return true;
}

void FadeFrameScalar(const RenderState& state, FrameView view) {
    if (!FrameHasPixels(view)) return;
    uint32_t* const frame = view.pixels;
    const int32_t pitch = view.pitch, width = view.width, height = view.height;
    const uint8_t* blue = state.FadeTable;
    const uint8_t* green = blue + 256;
    const uint8_t* red = blue + 512;
    // Byte by byte: fewer operations than taking words apart, and byte 3 is
    // never written.
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = reinterpret_cast<uint8_t*>(frame + static_cast<intptr_t>(y) * pitch);
        uint8_t* const end = p + 4 * static_cast<intptr_t>(width);
        for (; p != end; p += 4) {
            const uint8_t b = blue[p[0]], g = green[p[1]], r = red[p[2]];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

void FadeFrame(const RenderState& state, FrameView view) {
    const SimdPath path = ActiveSimdPath();
    FadeWords fade;
    if (path == SIMD_SCALAR || !FadeWordsOf(state, fade)) {
        FadeFrameScalar(state, view);
        return;
    }
    // FadeFrameScalar checks this itself; the row fades do not.
    if (!FrameHasPixels(view)) return;
    (path == SIMD_AVX2 ? FadeRowsAvx2 : FadeRowsSse2)(fade, view);
}
