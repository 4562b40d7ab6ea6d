// The fade and the zoom on each instruction set, at the sizes users see,
// each timed against a memcpy of the same frame in the same run: the
// counter x_memcpy is the stage's time over the copy's. Black, the usual
// background, has a shorter path than a colour; both are timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "render/post_process.h"
#include "render/simd_path.h"
#include "render/zoom_plan.h"

namespace {

struct PathFrame {
    int32_t width, height, pitch;
};

const PathFrame kPathFrames[] = {{81, 24, 84},   {275, 116, 276}, {550, 232, 552},
                                 {640, 480, 640}, {800, 600, 800}, {1024, 768, 1024}};

enum PathStage { STAGE_FADE, STAGE_ZOOM };

void RunStageOnPath(benchmark::State& st, PathFrame size, PathStage stage, SimdPath path,
                    int32_t background) {
    RenderState state = InitialRenderState();
    state.FrameWidth = size.width;
    state.FrameHeight = size.height;
    std::vector<uint32_t> frame(static_cast<size_t>(size.pitch) * size.height);
    std::vector<uint32_t> copy(frame.size());
    std::vector<uint32_t> feedback(static_cast<size_t>(size.width) * size.height);
    state.FeedbackBuffer = feedback.data();
    state.zoomPlan = MakeZoomPlan(size.width, size.height);
    VisSettings settings = DefaultSettings();
    settings.Osc_Fadeout = 8;
    settings.Osc_BG = background;
    BuildFadeTable(state, settings);
    uint32_t s = 12345;
    for (uint32_t& p : frame) {
        s = s * 1664525u + 1013904223u;
        p = s >> 8;
    }
    SetSimdPath(path);
    const FrameView view = StateFrame(state, frame.data(), size.pitch);
    typedef std::chrono::steady_clock Clock;
    Clock::duration stageTime{}, copyTime{};
    for (auto _ : st) {
        const Clock::time_point t0 = Clock::now();
        if (stage == STAGE_FADE) FadeFrame(state, view);
        else ZoomFeedback(state, view);
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        std::memcpy(copy.data(), frame.data(), frame.size() * 4);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        stageTime += t1 - t0;
        copyTime += t2 - t1;
        st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    SetSimdPath(BestSimdPath());
    FreeZoomPlan(state.zoomPlan);
    st.counters["x_memcpy"] = copyTime.count() > 0 ? double(stageTime.count()) / copyTime.count() : 0;
    st.counters["memcpy_us"] =
        std::chrono::duration<double, std::micro>(copyTime).count() / double(st.iterations());
}

bool RegisterStagePaths() {
    const struct {
        const char* name;
        PathStage stage;
    } stages[] = {{"fade", STAGE_FADE}, {"zoom", STAGE_ZOOM}};
    const struct {
        const char* name;
        int32_t background;
    } backgrounds[] = {{"", 0}, {"-colour", 0x204080}};
    for (const PathFrame& size : kPathFrames)
        for (const auto& stage : stages)
            for (const auto& background : backgrounds)
                for (SimdPath path : {SIMD_SCALAR, SIMD_SSE2, SIMD_AVX2}) {
                    if (!SimdPathAvailable(path)) continue;
                    const std::string name =
                        std::string("paths/") + std::to_string(size.width) + "x" +
                        std::to_string(size.height) + "/" + stage.name + background.name + "/" +
                        SimdPathName(path);
                    const PathStage which = stage.stage;
                    const int32_t bg = background.background;
                    benchmark::RegisterBenchmark(name.c_str(),
                                                 [size, which, path, bg](benchmark::State& st) {
                                                     RunStageOnPath(st, size, which, path, bg);
                                                 })
                        ->UseManualTime();
                }
    return true;
}

const bool registered = RegisterStagePaths();

}  // namespace
