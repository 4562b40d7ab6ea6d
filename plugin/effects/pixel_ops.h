// The per-pixel colour arithmetic, inline so the primitives' inner loops
// need no call per pixel.
#pragma once
#include <cstdint>

// Adds the three channels of colour to those of pixel, each stopping at
// 255; the top byte of the result is 0. Works on all three bytes at once:
// t sums the low seven bits of each byte without carrying between bytes,
// and a byte overflows when both top bits are set or one is and t carried.
inline uint32_t SaturatingAdd(uint32_t pixel, uint32_t colour) {
    const uint32_t a = pixel & 0xFFFFFF, b = colour & 0xFFFFFF;
    const uint32_t t = (a & 0x7F7F7F) + (b & 0x7F7F7F);
    const uint32_t top = (a ^ b) & 0x808080;
    const uint32_t overflow = ((a & b) | (t & top)) & 0x808080;
    return ((t ^ top) | ((overflow >> 7) * 0xFF)) & 0xFFFFFF;
}

// Each channel times v / 256, truncated; v is kept within 0..255.
inline uint32_t ScaledColour(uint32_t colour, int v) {
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    const uint32_t u = static_cast<uint32_t>(v);
    const uint32_t redBlue = ((colour & 0xFF00FF) * u >> 8) & 0xFF00FF;
    const uint32_t green = ((colour & 0x00FF00) * u >> 8) & 0x00FF00;
    return redBlue | green;
}
