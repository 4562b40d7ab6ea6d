#include "effects/primitives.h"

uint32_t ToPixel(int32_t settingsColour, int shift) {
    // Shifts past 7 would only leave zero; clamping keeps the shift defined.
    if (shift < 0) shift = 0;
    if (shift > 8) shift = 8;
    const uint32_t c = static_cast<uint32_t>(settingsColour);
    const uint32_t red = (c & 0xFF) >> shift;
    const uint32_t green = ((c >> 8) & 0xFF) >> shift;
    const uint32_t blue = ((c >> 16) & 0xFF) >> shift;
    return red << 16 | green << 8 | blue;
}

uint32_t ScaleColor(uint32_t frameColour, int intensity) {
    // Keeps a channel from spilling into its neighbour for values off the table.
    if (intensity < 0) intensity = 0;
    if (intensity > 255) intensity = 255;
    const uint32_t v = static_cast<uint32_t>(intensity);
    const uint32_t red = (((frameColour >> 16) & 0xFF) * v) >> 8;
    const uint32_t green = (((frameColour >> 8) & 0xFF) * v) >> 8;
    const uint32_t blue = ((frameColour & 0xFF) * v) >> 8;
    return red << 16 | green << 8 | blue;
}

void AddPixel(uint32_t& pixel, uint32_t frameColour) {
    uint32_t red = ((pixel >> 16) & 0xFF) + ((frameColour >> 16) & 0xFF);
    uint32_t green = ((pixel >> 8) & 0xFF) + ((frameColour >> 8) & 0xFF);
    uint32_t blue = (pixel & 0xFF) + (frameColour & 0xFF);
    if (red > 255) red = 255;
    if (green > 255) green = 255;
    if (blue > 255) blue = 255;
    pixel = red << 16 | green << 8 | blue;
}
