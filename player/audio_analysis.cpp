#include "audio_analysis.h"

#include <cmath>

namespace {

const int64_t kWaveformCentre = AUDIO_FRAME_BINS / 2;

}  // namespace

void MakeAudioAnalyzer(AudioAnalyzer& analyzer) {
    MakeFftPlan(analyzer.plan, AUDIO_FFT_SIZE);
    analyzer.window.resize(AUDIO_FFT_SIZE);
    const double pi = 3.14159265358979323846;
    for (int n = 0; n < AUDIO_FFT_SIZE; ++n)
        analyzer.window[n] = 0.5 - 0.5 * std::cos(2.0 * pi * n / AUDIO_FFT_SIZE);
    analyzer.scratch.assign(AUDIO_FFT_SIZE, std::complex<double>());
    // A sine of amplitude 1 on a bin gives |X| = size / 4 under a Hann
    // window (half the energy goes to the mirrored bin, the window's mean
    // is one half). Samples are read as value / 32768.
    analyzer.magnitudeScale = 255.0 / (AUDIO_FFT_SIZE / 4.0) / 32768.0;
}

void AnalyzeAudio(AudioAnalyzer& analyzer, const int16_t* samples, size_t frameCount,
                  int64_t nowFrame, VisAudioFrame& out) {
    const int64_t count = static_cast<int64_t>(frameCount);
    for (int i = 0; i < AUDIO_FRAME_BINS; ++i) {
        const int64_t f = nowFrame + i;
        const bool inside = f >= 0 && f < count;
        for (int c = 0; c < 2; ++c) {
            int sample = inside ? samples[f * 2 + c] : 0;
            out.waveform[c][i] = static_cast<int8_t>(sample >> 8);
        }
    }

    // Windowed straight into the transform's bit-reversed order.
    std::complex<double>* z = analyzer.scratch.data();
    const size_t* reversed = analyzer.plan.reversed.data();
    const double* window = analyzer.window.data();
    const int64_t first = nowFrame + kWaveformCentre - AUDIO_FFT_SIZE / 2;
    for (int n = 0; n < AUDIO_FFT_SIZE; ++n) {
        const int64_t f = first + n;
        if (f >= 0 && f < count) {
            const double w = window[n];
            z[reversed[n]] = std::complex<double>(samples[f * 2] * w, samples[f * 2 + 1] * w);
        } else {
            z[reversed[n]] = std::complex<double>();
        }
    }
    TransformFftReordered(analyzer.plan, z);

    // Two real signals in one complex transform:
    // L[k] = (Z[k] + conj Z[N-k]) / 2, R[k] = (Z[k] - conj Z[N-k]) / 2i.
    for (int i = 0; i < AUDIO_FRAME_BINS; ++i) {
        const int k = i + 1;
        const std::complex<double> a = z[k];
        const std::complex<double> b = std::conj(z[AUDIO_FFT_SIZE - k]);
        const double leftRe = (a.real() + b.real()) * 0.5, leftIm = (a.imag() + b.imag()) * 0.5;
        const double rightRe = (a.imag() - b.imag()) * 0.5, rightIm = (b.real() - a.real()) * 0.5;
        const double mags[2] = {std::sqrt(leftRe * leftRe + leftIm * leftIm),
                                std::sqrt(rightRe * rightRe + rightIm * rightIm)};
        for (int c = 0; c < 2; ++c) {
            const double v = mags[c] * analyzer.magnitudeScale;
            // Below half a step is rounding noise of the transform: silence is 0.
            out.spectrum[c][i] = v >= 255.0 ? 255 : static_cast<uint8_t>(v + 0.5);
        }
    }
}
