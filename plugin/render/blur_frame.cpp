#include "render/post_process.h"

// The three channels are summed side by side: blue and red in the two
// 16-bit halves of one word, green in another, so a kernel of weight 8 over
// 255 never carries into its neighbour.
namespace {

inline uint32_t BlueRed(uint32_t p) { return p & 0x00FF00FFu; }
inline uint32_t Green(uint32_t p) { return p & 0x0000FF00u; }

struct Kernel {
    const uint8_t* table;
    // Writes the faded average back, keeping byte 3 of the pixel.
    inline uint32_t Apply(uint32_t self, uint32_t blueRed, uint32_t green, int shift) const {
        return (self & 0xFF000000u) | table[(blueRed >> shift) & 0xFF] |
               (static_cast<uint32_t>(table[256 + ((green >> (shift + 8)) & 0xFF)]) << 8) |
               (static_cast<uint32_t>(table[512 + ((blueRed >> (shift + 16)) & 0xFF)]) << 16);
    }
};

}  // namespace

void BlurFrame(const RenderState& state, uint32_t* frame, int32_t pitch) {
    const int32_t width = state.FrameWidth, height = state.FrameHeight;
    if (!frame || !FrameHasPixels(width, height, pitch)) return;
    if (height < 2) {
        // The kernels need a row below the top one; keep the fade at least.
        FadeFrame(state, frame, pitch);
        return;
    }
    const Kernel k{state.FadeTable};
    const intptr_t p = pitch;

    // Top row. Left neighbours are the values just written; right and lower
    // ones are still the old frame's. The pixel after the row's end may be
    // padding or the next row's first pixel: both lie inside the frame.
    uint32_t* row = frame;
    {
        uint32_t c = row[0], r = row[1], d = row[p];
        uint32_t left = k.Apply(c, 2 * BlueRed(c) + BlueRed(r) + BlueRed(d),
                                2 * Green(c) + Green(r) + Green(d), 2);
        row[0] = left;
        for (int32_t x = 1; x < width; ++x) {
            c = row[x];
            r = row[x + 1];
            d = row[x + p];
            left = k.Apply(c, BlueRed(c) + BlueRed(left) + BlueRed(r) + BlueRed(d),
                           Green(c) + Green(left) + Green(r) + Green(d), 2);
            row[x] = left;
        }
    }

    // Middle rows: x = 0 takes the word before the row as its left
    // neighbour (padding, or the previous row's last pixel).
    for (int32_t y = 1; y < height - 1; ++y) {
        row = frame + y * p;
        uint32_t left = row[-1];
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = row[x], r = row[x + 1], u = row[x - p], d = row[x + p];
            left = k.Apply(c,
                           4 * BlueRed(c) + BlueRed(u) + BlueRed(d) + BlueRed(left) + BlueRed(r),
                           4 * Green(c) + Green(u) + Green(d) + Green(left) + Green(r), 3);
            row[x] = left;
        }
    }

    // Bottom row: nothing below, and its last pixel reads nothing after it.
    row = frame + (height - 1) * p;
    uint32_t left = row[-1];
    for (int32_t x = 0; x < width - 1; ++x) {
        const uint32_t c = row[x], r = row[x + 1], u = row[x - p];
        left = k.Apply(c, BlueRed(c) + BlueRed(u) + BlueRed(left) + BlueRed(r),
                       Green(c) + Green(u) + Green(left) + Green(r), 2);
        row[x] = left;
    }
    const int32_t x = width - 1;
    const uint32_t c = row[x], u = row[x - p];
    row[x] = k.Apply(c, 2 * BlueRed(c) + BlueRed(u) + BlueRed(left),
                     2 * Green(c) + Green(u) + Green(left), 2);
}
