// A small frame for the effect tests: pixels with row padding, fenced by
// guard words, and a way to list what was drawn.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "render/frame_view.h"

struct EffectsTestFrame {
    static constexpr uint32_t GUARD = 0xDEADBEEFu;
    static constexpr int GUARD_WORDS = 32;

    int32_t width, height, pitch;
    std::vector<uint32_t> words;

    EffectsTestFrame(int32_t w, int32_t h, int32_t padding = 3)
        : width(w), height(h), pitch(w + padding),
          words(2 * GUARD_WORDS + size_t(w + padding) * size_t(h > 0 ? h : 0), 0) {
        for (int i = 0; i < GUARD_WORDS; ++i) words[i] = words[words.size() - 1 - i] = GUARD;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = width; x < pitch; ++x) at(x, y) = GUARD;
    }
    uint32_t* pixels() { return words.data() + GUARD_WORDS; }
    FrameView view() { return FrameView{pixels(), pitch, width, height}; }
    uint32_t& at(int32_t x, int32_t y) { return pixels()[size_t(y) * pitch + x]; }

    // Guard words before, after and in every row's padding are untouched.
    bool fenceIntact() {
        for (int i = 0; i < GUARD_WORDS; ++i)
            if (words[i] != GUARD || words[words.size() - 1 - i] != GUARD) return false;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = width; x < pitch; ++x)
                if (at(x, y) != GUARD) return false;
        return true;
    }

    // The positions of all non-black pixels, row by row.
    std::vector<std::pair<int, int>> lit() {
        std::vector<std::pair<int, int>> out;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (at(x, y)) out.emplace_back(x, y);
        return out;
    }

    void clear() {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) at(x, y) = 0;
    }
};
