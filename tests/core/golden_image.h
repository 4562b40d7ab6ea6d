// Frames as binary PPM images: the golden fixtures, the frames a failed
// comparison writes, and the diff images beside them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GoldenImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, packed rows
};

inline bool WritePpm(const std::string& path, const GoldenImage& image) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", int(image.width), int(image.height));
    for (uint32_t p : image.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

// Reads what WritePpm writes; false for a missing or malformed file.
inline bool ReadPpm(const std::string& path, GoldenImage& image) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int w = 0, h = 0, maxval = 0;
    bool ok = std::fscanf(f, "P6 %d %d %d", &w, &h, &maxval) == 3 && maxval == 255 && w > 0 &&
              h > 0 && w <= 4096 && h <= 4096 && std::fgetc(f) != EOF;
    if (ok) {
        image.width = w;
        image.height = h;
        image.pixels.assign(size_t(w) * h, 0);
        for (uint32_t& p : image.pixels) {
            unsigned char rgb[3];
            if (std::fread(rgb, 1, 3, f) != 3) {
                ok = false;
                break;
            }
            p = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
        }
    }
    std::fclose(f);
    return ok;
}

// Differing pixels in full red, equal ones as a dim grey copy of the expected frame.
inline GoldenImage DiffImage(const GoldenImage& expected, const GoldenImage& actual) {
    GoldenImage diff;
    diff.width = expected.width;
    diff.height = expected.height;
    diff.pixels.resize(expected.pixels.size());
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
        const uint32_t e = expected.pixels[i];
        const bool same = i < actual.pixels.size() && actual.pixels[i] == e;
        const uint32_t grey = (((e >> 16) & 0xFF) + ((e >> 8) & 0xFF) + (e & 0xFF)) / 12;
        diff.pixels[i] = same ? grey * 0x010101u : 0xFF0000u;
    }
    return diff;
}

// FNV-1a over the visible channels, row by row: the frame's short name.
inline uint64_t FrameHash(const GoldenImage& image) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : image.pixels) {
        for (int i = 0; i < 3; ++i) {
            h ^= (p >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}
