// Plain 24-bit BMP files for screenshots: written by the player, read back
// by the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BmpImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top first
};

// False when the file cannot be written.
bool WriteBmp(const std::string& path, const BmpImage& image);
// Reads 24- and 32-bit uncompressed files; false with error set otherwise.
bool ReadBmp(const std::string& path, BmpImage& image, std::string& error);
