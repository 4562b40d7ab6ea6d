// What the blur's fast-path tests share: noisy frames, the paths to try
// and the comparison with the plain code, word for word.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "guarded_frame.h"
#include "render/blur_paths.h"
#include "render/blur_wave.h"
#include "render/post_process.h"
#include "render/simd_path.h"

namespace {

std::vector<SimdPath> LanePaths() {
    std::vector<SimdPath> paths;
    for (SimdPath p : {SIMD_SSE2, SIMD_AVX2})
        if (SimdPathAvailable(p)) paths.push_back(p);
    return paths;
}

// Puts the chosen path and the lanes' speculation back after each test.
struct PathRestorer {
    SimdPath path = ActiveSimdPath();
    BlurSpeculation speculation = BlurSpeculationControl();
    BlurWaveUse wave = BlurWaveControl();
    ~PathRestorer() {
        SetSimdPath(path);
        BlurSpeculationControl() = speculation;
        BlurWaveControl() = wave;
    }
};

uint32_t Next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed ^ (seed >> 15);
}

struct Shape {
    int32_t width, height, pitch;
};

// Noise with some pixels at full white, so sums reach their largest.
GuardedFrame NoisyFrame(const Shape& sh, uint32_t seed) {
    GuardedFrame frame(sh.width, sh.height, sh.pitch);
    frame.fillNoise(seed);
    uint32_t s = seed;
    for (size_t i = 0; i < frame.blockWords(); ++i)
        if (Next(s) % 5 == 0) frame.pixels()[i] |= 0x00FFFFFFu;
    return frame;
}

// Wide flat bands of bright and mid grey, bandRows rows high and 97 pixels
// wide, byte 3 varying.
GuardedFrame FlatBandsFrame(const Shape& sh, int32_t bandRows) {
    const uint32_t levels[] = {0x00F0F0F0u, 0x00EEEDECu, 0x00808080u, 0x00F7F7F7u};
    GuardedFrame frame(sh.width, sh.height, sh.pitch);
    for (int32_t y = 0; y < sh.height; ++y)
        for (int32_t x = 0; x < sh.pitch; ++x)
            frame.at(x, y) = levels[(x / 97 + y / bandRows) % 4] |
                             static_cast<uint32_t>((x * 7 + y) & 0xFF) << 24;
    return frame;
}

// The first word where two frames differ, or -1.
long FirstDifference(const GuardedFrame& a, const GuardedFrame& b) {
    for (size_t i = 0; i < a.words.size(); ++i)
        if (a.words[i] != b.words[i]) return static_cast<long>(i);
    return -1;
}

// Blurs copies of one frame with the plain code and with every lane path,
// with the wave of rows on every frame it can take and without it.
void ExpectLanesMatchOn(const RenderState& s, const Shape& sh, const GuardedFrame& original) {
    GuardedFrame expected = original;
    BlurFrameScalar(s, FrameView{expected.pixels(), sh.pitch, sh.width, sh.height});
    const BlurWaveUse wave = BlurWaveControl();
    for (SimdPath path : LanePaths()) {
        SetSimdPath(path);
        for (bool withWave : {true, false}) {
            BlurWaveControl() = withWave ? WAVE_ALL : WAVE_NONE;
            GuardedFrame frame = original;
            BlurFrame(s, FrameView{frame.pixels(), sh.pitch, sh.width, sh.height});
            ASSERT_EQ(FirstDifference(frame, expected), -1)
                << "word (guards first) " << SimdPathName(path) << (withWave ? " wave " : " ")
                << sh.width << "x" << sh.height << " pitch " << sh.pitch << " step "
                << s.fadeRule.step;
        }
    }
    BlurWaveControl() = wave;
}

void ExpectLanesMatch(const RenderState& s, const Shape& sh, uint32_t seed) {
    ExpectLanesMatchOn(s, sh, NoisyFrame(sh, seed));
}

// A noisy frame exactly pitch x height words on the heap, so the sanitizer
// build faults on any read or write past it, blurred on every lane path
// with and without the wave of rows against the plain code.
void ExpectExactSizeFrameMatches(const RenderState& s, const Shape& sh, uint32_t& seed) {
    std::vector<uint32_t> original(static_cast<size_t>(sh.pitch) * sh.height);
    for (uint32_t& p : original) p = Next(seed);
    std::vector<uint32_t> expected = original;
    BlurFrameScalar(s, FrameView{expected.data(), sh.pitch, sh.width, sh.height});
    const BlurWaveUse wave = BlurWaveControl();
    for (SimdPath path : LanePaths()) {
        SetSimdPath(path);
        for (BlurWaveUse use : {WAVE_ALL, WAVE_NONE}) {
            BlurWaveControl() = use;
            std::vector<uint32_t> frame = original;
            BlurFrame(s, FrameView{frame.data(), sh.pitch, sh.width, sh.height});
            EXPECT_EQ(frame, expected) << SimdPathName(path) << (use == WAVE_ALL ? " wave " : " ")
                                       << sh.width << "x" << sh.height << " pitch " << sh.pitch;
        }
    }
    BlurWaveControl() = wave;
}

}  // namespace
