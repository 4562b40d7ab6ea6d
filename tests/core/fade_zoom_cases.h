// What the fade and zoom path tests share: the fast paths this processor
// has, the frame sizes to try, and a fade table from a seeded choice.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "render/post_process.h"
#include "render/simd_path.h"

struct FrameShape {
    int32_t width, height, pitch;
};

// The sizes users see: Little Vis, docked, doubled, full screen; each with
// its own pitch and packed.
inline std::vector<FrameShape> UserShapes() {
    const FrameShape padded[] = {{81, 24, 84},   {275, 116, 276}, {550, 232, 552},
                                 {640, 480, 644}, {800, 600, 804}, {1024, 768, 1028}};
    std::vector<FrameShape> shapes;
    for (const FrameShape& s : padded) {
        shapes.push_back(s);
        shapes.push_back(FrameShape{s.width, s.height, s.width});
    }
    return shapes;
}

// Runs check once for every fast path the processor has, with that path
// chosen, and leaves the best one chosen afterwards.
inline void ForEachFastPath(const std::function<void(SimdPath)>& check) {
    for (SimdPath path : {SIMD_SSE2, SIMD_AVX2}) {
        if (!SimdPathAvailable(path)) continue;
        SCOPED_TRACE(SimdPathName(path));
        SetSimdPath(path);
        check(path);
    }
    SetSimdPath(BestSimdPath());
}

// A fade table from a step and a background, built as the settings would
// build it.
inline void BuildFade(RenderState& state, int32_t step, int32_t background) {
    VisSettings v = DefaultSettings();
    v.Osc_BG = background;
    v.Osc_Fadeout = step;
    BuildFadeTable(state, v);
}

inline void BuildRandomFade(RenderState& state, int32_t step, std::mt19937& random) {
    BuildFade(state, step, static_cast<int32_t>(random() & 0xFFFFFF));
}

// Black, which has a shorter path of its own, and backgrounds one step
// away from it in each channel and at the far end, which must not take it.
inline std::vector<int32_t> BackgroundsNearBlack() {
    return {0x000000, 0x000001, 0x000100, 0x010000, 0xFFFFFF, 0x800000};
}
