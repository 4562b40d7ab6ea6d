// One pixel through the three channel tables of FadeTable; byte 3 keeps
// whatever the destination held.
#pragma once
#include <cstdint>

inline uint32_t FadePixel(const uint8_t* fadeTable, uint32_t source, uint32_t keepHigh) {
    return (keepHigh & 0xFF000000u) | fadeTable[source & 0xFF] |
           (static_cast<uint32_t>(fadeTable[256 + ((source >> 8) & 0xFF)]) << 8) |
           (static_cast<uint32_t>(fadeTable[512 + ((source >> 16) & 0xFF)]) << 16);
}
