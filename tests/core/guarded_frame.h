// A frame of pixels fenced by guard words, so a test can show that a stage
// touched nothing before, after or beside the frame.
#pragma once
#include <cstdint>
#include <vector>

struct GuardedFrame {
    enum { GUARD_WORDS = 64 };
    static constexpr uint32_t GUARD = 0xA5C3E1F7u;

    int32_t width, height, pitch;
    std::vector<uint32_t> words;

    GuardedFrame(int32_t w, int32_t h, int32_t p, uint32_t fill = 0)
        : width(w), height(h), pitch(p),
          words(2 * GUARD_WORDS + static_cast<size_t>(p > 0 ? p : 0) * (h > 0 ? h : 0), fill) {
        for (int i = 0; i < GUARD_WORDS; ++i) {
            words[i] = GUARD;
            words[words.size() - 1 - i] = GUARD;
        }
    }
    uint32_t* pixels() { return words.data() + GUARD_WORDS; }
    uint32_t& at(int32_t x, int32_t y) { return pixels()[y * pitch + x]; }
    size_t blockWords() const { return words.size() - 2 * GUARD_WORDS; }

    bool guardsIntact() const {
        for (int i = 0; i < GUARD_WORDS; ++i)
            if (words[i] != GUARD || words[words.size() - 1 - i] != GUARD) return false;
        return true;
    }
    // Fills the padding of every row (x from width to pitch - 1).
    void fillPadding(uint32_t value) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = width; x < pitch; ++x) at(x, y) = value;
    }
    bool paddingIs(uint32_t value) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = width; x < pitch; ++x)
                if (at(x, y) != value) return false;
        return true;
    }
    // Pseudo-random pixels, byte 3 included, from a fixed seed.
    void fillNoise(uint32_t seed) {
        uint32_t s = seed;
        for (size_t i = 0; i < blockWords(); ++i) {
            s = s * 1664525u + 1013904223u;
            pixels()[i] = s ^ (s >> 13);
        }
    }
};
