// The blur on each instruction set at the users' frame sizes, beside a
// memcpy of the same frame timed in the same run: ratio is blur / memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "render/blur_wave.h"
#include "render/post_process.h"
#include "render/simd_path.h"

namespace {

struct BlurSize {
    int32_t width, height, pitch;
};

// The users' sizes, then two full-screen sizes on a pitch with padding, to
// set packed rows beside padded ones and 1024's cache aliasing beside none,
// and packed rows just short of 1024 that do not alias.
const BlurSize kBlurSizes[] = {{81, 24, 84},     {275, 116, 276},   {550, 232, 552},
                               {640, 480, 640},  {800, 600, 800},   {1024, 768, 1024},
                               {640, 480, 644},  {1024, 768, 1040}, {1020, 768, 1020}};

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// Each iteration copies the frame once and blurs it once; the fastest of
// each is the least disturbed by the rest of the machine.
// rows: the blur row by row only, without the wave of rows.
void BlurPath(benchmark::State& bench, BlurSize size, SimdPath path, bool rows) {
    if (!SimdPathAvailable(path)) {
        bench.SkipWithError("this processor lacks the path");
        return;
    }
    const SimdPath before = ActiveSimdPath();
    SetSimdPath(path);
    const BlurWaveUse wave = BlurWaveControl();
    if (rows) BlurWaveControl() = WAVE_NONE;
    RenderState state = InitialRenderState();
    state.FrameWidth = size.width;
    state.FrameHeight = size.height;
    VisSettings settings = DefaultSettings();  // "Slower Fade"
    BuildFadeTable(state, settings);
    std::vector<uint32_t> frame(static_cast<size_t>(size.pitch) * size.height), copy(frame.size());
    uint32_t s = 12345;
    for (uint32_t& p : frame) {
        s = s * 1664525u + 1013904223u;
        p = s >> 8;
    }
    const FrameView view = StateFrame(state, frame.data(), size.pitch);
    double copyBest = 1e30, blurBest = 1e30;
    for (auto _ : bench) {
        const Clock::time_point t0 = Clock::now();
        std::memcpy(copy.data(), frame.data(), frame.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        BlurFrame(state, view);
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        copyBest = std::min(copyBest, Micros(t0, t1));
        blurBest = std::min(blurBest, Micros(t1, t2));
    }
    bench.counters["memcpy_us"] = copyBest;
    bench.counters["blur_us"] = blurBest;
    bench.counters["ratio"] = blurBest / copyBest;
    SetSimdPath(before);
    BlurWaveControl() = wave;
}

const int registered = [] {
    for (const BlurSize& size : kBlurSizes)
        for (SimdPath path : {SIMD_SCALAR, SIMD_SSE2, SIMD_AVX2})
            for (bool rows : {false, true}) {
                if (rows && path == SIMD_SCALAR) continue;
                const std::string name = std::string("BlurPath/") + SimdPathName(path) +
                                         (rows ? "/rows/" : "/") + std::to_string(size.width) +
                                         "x" + std::to_string(size.height) +
                                         (size.pitch > size.width + 3
                                              ? "_pitch" + std::to_string(size.pitch)
                                              : "");
                benchmark::RegisterBenchmark(name.c_str(), BlurPath, size, path, rows);
            }
    return 0;
}();

}  // namespace
