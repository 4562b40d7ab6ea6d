#include "render/blur_paths.h"
#include "render/blur_wave.h"
#include "render/post_process.h"
#include "render/simd_path.h"

// Each pixel's left neighbour is the value just written, so a row is one
// long chain of dependent table lookups. To keep that chain short, the
// neighbours that are already known are summed first, blue and red side by
// side in the two 16-bit halves of one word and green in another (a kernel
// of weight 8 over 255 never carries into the next half); only the left
// neighbour's three channels are added after, one channel at a time.
namespace {

inline uint32_t BlueRed(uint32_t p) { return p & 0x00FF00FFu; }
inline uint32_t Green(uint32_t p) { return p & 0x0000FF00u; }

struct Blurrer {
    const uint8_t* blue;
    const uint8_t* green;
    const uint8_t* red;
    // The left neighbour's channels, already faded.
    uint32_t b, g, r;

    void setLeft(uint32_t p) {
        b = p & 0xFF;
        g = (p >> 8) & 0xFF;
        r = (p >> 16) & 0xFF;
    }
    // blueRed and greenSum hold every term but the left neighbour's, which
    // enters with weight leftWeight (0 or 1). Returns the new pixel.
    inline uint32_t apply(uint32_t self, uint32_t blueRed, uint32_t greenSum, int shift,
                          uint32_t leftWeight) {
        b = blue[((blueRed & 0xFFFF) + leftWeight * b) >> shift];
        g = green[((greenSum >> 8) + leftWeight * g) >> shift];
        r = red[((blueRed >> 16) + leftWeight * r) >> shift];
        return (self & 0xFF000000u) | b | (g << 8) | (r << 16);
    }
};

Blurrer TableBlurrer(const RenderState& state) {
    return Blurrer{state.FadeTable, state.FadeTable + 256, state.FadeTable + 512, 0, 0, 0};
}

// Top row. Right and lower neighbours are still the old frame's. The word
// after the row's end is padding or the next row's first pixel: both lie
// inside the frame.
void BlurTopRow(const RenderState& state, FrameView view) {
    Blurrer k = TableBlurrer(state);
    uint32_t* const row = view.pixels;
    const intptr_t p = view.pitch;
    {
        const uint32_t c = row[0], r = row[1], d = row[p];
        row[0] = k.apply(c, 2 * BlueRed(c) + BlueRed(r) + BlueRed(d),
                         2 * Green(c) + Green(r) + Green(d), 2, 0);
    }
    for (int32_t x = 1; x < view.width; ++x) {
        const uint32_t c = row[x], r = row[x + 1], d = row[x + p];
        row[x] = k.apply(c, BlueRed(c) + BlueRed(r) + BlueRed(d), Green(c) + Green(r) + Green(d),
                         2, 1);
    }
}

// Bottom row: nothing below, and its last pixel reads nothing after it.
void BlurBottomRow(const RenderState& state, FrameView view) {
    Blurrer k = TableBlurrer(state);
    const intptr_t p = view.pitch;
    uint32_t* const row = view.pixels + (view.height - 1) * p;
    const uint32_t* up = row - p;
    k.setLeft(row[-1]);
    for (int32_t x = 0; x < view.width - 1; ++x) {
        const uint32_t c = row[x], r = row[x + 1], u = up[x];
        row[x] = k.apply(c, BlueRed(c) + BlueRed(u) + BlueRed(r), Green(c) + Green(u) + Green(r),
                         2, 1);
    }
    const int32_t x = view.width - 1;
    const uint32_t c = row[x], u = up[x];
    row[x] = k.apply(c, 2 * BlueRed(c) + BlueRed(u), 2 * Green(c) + Green(u), 2, 1);
}

}  // namespace

void BlurFrameScalar(const RenderState& state, FrameView view) {
    if (!FrameHasPixels(view)) return;
    if (view.height < 2) {
        // The kernels need a row below the top one; keep the fade at least.
        FadeFrame(state, view);
        return;
    }
    BlurTopRow(state, view);

    // Middle rows: x = 0 takes the word before the row as its left
    // neighbour (padding, or the previous row's last pixel).
    Blurrer k = TableBlurrer(state);
    const intptr_t p = view.pitch;
    for (int32_t y = 1; y < view.height - 1; ++y) {
        uint32_t* const row = view.pixels + y * p;
        const uint32_t* up = row - p;
        const uint32_t* down = row + p;
        k.setLeft(row[-1]);
        for (int32_t x = 0; x < view.width; ++x) {
            const uint32_t c = row[x], r = row[x + 1], u = up[x], d = down[x];
            row[x] = k.apply(c, 4 * BlueRed(c) + BlueRed(u) + BlueRed(d) + BlueRed(r),
                             4 * Green(c) + Green(u) + Green(d) + Green(r), 3, 1);
        }
    }

    BlurBottomRow(state, view);
}

// The lanes fold the fade into arithmetic, so they only run while the table
// is still the one its step and background describe.
void BlurFrame(const RenderState& state, FrameView view) {
    if (!FrameHasPixels(view)) return;
    const SimdPath path = ActiveSimdPath();
    if (path == SIMD_SCALAR || view.height < 2 || !FadeTableFollowsRule(state)) {
        BlurFrameScalar(state, view);
        return;
    }
    BlurFrameWave(state, view, path == SIMD_AVX2 ? 16 : 8);
}
