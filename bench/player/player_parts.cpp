// What pelmplay's own arithmetic costs per second of playing: the demo
// tune's synthesis (its first pass, before the loop is held in memory) and
// the analysis handed to the plug-in before each render call. Plain C++
// with a clock, so the same program runs natively and as 32-bit Windows
// code under Wine. It reports; it never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "audio_analysis.h"
#include "demo_tune.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    // The synthesis runs once per process: the whole loop, a block at a time.
    const size_t block = 2048;
    std::vector<int16_t> samples(block * 2);
    auto start = std::chrono::steady_clock::now();
    for (int64_t f = 0; f < DEMO_LOOP_FRAMES; f += int64_t(block)) RenderDemoTune(f, block, samples.data());
    const double synthesis = SecondsSince(start);
    const double loopSeconds = double(DEMO_LOOP_FRAMES) / DEMO_SAMPLE_RATE;
    std::printf("demo synthesis   %7.2f ms per second of sound (first pass)\n", 1000 * synthesis / loopSeconds);

    // Later passes only copy.
    start = std::chrono::steady_clock::now();
    for (int64_t f = 0; f < DEMO_LOOP_FRAMES; f += int64_t(block)) RenderDemoTune(f, block, samples.data());
    std::printf("demo replay      %7.2f ms per second of sound\n", 1000 * SecondsSince(start) / loopSeconds);

    // The analysis, over the demo's first seconds as the player would call it.
    const size_t frames = size_t(DEMO_SAMPLE_RATE) * 4;
    std::vector<int16_t> tune(frames * 2);
    RenderDemoTune(0, frames, tune.data());
    AudioAnalyzer analyzer;
    MakeAudioAnalyzer(analyzer);
    VisAudioFrame out;
    unsigned check = 0;
    double best = 1e9;
    for (int round = 0; round < 30; ++round) {
        start = std::chrono::steady_clock::now();
        int calls = 0;
        for (int64_t now = 0; now + AUDIO_FFT_SIZE < int64_t(frames); now += 1058, ++calls) {
            AnalyzeAudio(analyzer, tune.data(), frames, now, out);
            check += out.spectrum[0][3] + out.spectrum[1][100];
        }
        best = std::min(best, SecondsSince(start) / calls);
    }
    std::printf("audio analysis   %7.2f us per call, %.2f ms per second at 41 calls (check %u)\n", 1e6 * best,
                1e3 * best * 41, check % 10);
    return 0;
}
