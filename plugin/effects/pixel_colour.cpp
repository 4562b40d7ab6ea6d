#include "effects/primitives.h"

#include "effects/pixel_ops.h"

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

uint32_t ScaleColor(uint32_t frameColour, int intensity) { return ScaledColour(frameColour, intensity); }

void AddPixel(uint32_t& pixel, uint32_t frameColour) { pixel = SaturatingAdd(pixel, frameColour); }
