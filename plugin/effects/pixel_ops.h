// The per-pixel colour arithmetic, inline so the primitives' inner loops
// need no call per pixel.
#pragma once
#include <cstddef>
#include <cstdint>

// Adds the three channels of colour to those of pixel, each stopping at
// 255; the top byte of the result is 0. Works on all three bytes at once:
// t sums the low seven bits of each byte without carrying between bytes,
// and a byte overflows when both top bits are set or one is and t carried.
static inline uint32_t SaturatingAdd(uint32_t pixel, uint32_t colour) {
    const uint32_t a = pixel & 0xFFFFFF, b = colour & 0xFFFFFF;
    const uint32_t t = (a & 0x7F7F7F) + (b & 0x7F7F7F);
    const uint32_t top = (a ^ b) & 0x808080;
    const uint32_t overflow = ((a & b) | (t & top)) & 0x808080;
    return ((t ^ top) | ((overflow >> 7) * 0xFF)) & 0xFFFFFF;
}

// Whether rows lie a multiple of 4096 bytes apart (1024x768, say). There a
// pixel loaded from one row shares its address's low bits with the pixels
// just stored in the rows above, and the processor holds the load until
// those stores are known not to overlap it: walks that go down a column
// run at a fraction of their speed, and walks along rows do not suffer.
// Static: the instruction sets' files each keep a copy of their own.
static inline bool RowsAlias(ptrdiff_t pitch) { return pitch % 1024 == 0; }

// Each channel times v / 256, truncated; v is kept within 0..255.
static inline uint32_t ScaledColour(uint32_t colour, int v) {
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    const uint32_t u = static_cast<uint32_t>(v);
    const uint32_t redBlue = ((colour & 0xFF00FF) * u >> 8) & 0xFF00FF;
    const uint32_t green = ((colour & 0x00FF00) * u >> 8) & 0x00FF00;
    return redBlue | green;
}
