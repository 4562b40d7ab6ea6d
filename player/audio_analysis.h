// What the player hands a visualization plug-in before each render call,
// computed from the samples being heard.
//
// For a stream of interleaved signed 16-bit stereo samples and the index of
// the sample frame being heard now, AnalyzeAudio fills:
//
//  - waveform[c][i]: channel c of frame now + i, for i = 0..575, as its top
//    8 bits (sample >> 8, signed).
//  - spectrum[c][i]: the linear magnitude of FFT bin i + 1 of channel c
//    (bin 0, the constant offset, is skipped), so entry i is the frequency
//    (i + 1) * rate / 2048: 21.5 Hz up to 12.4 kHz at 44.1 kHz. The FFT
//    takes 2048 frames under a Hann window centred on the middle of the
//    waveform (frames now + 288 - 1024 up to now + 288 + 1023). A
//    full-scale sine that falls on a bin reads 255 there; silence reads 0;
//    the value is clamped to 255. The plug-in compresses it through its own
//    logarithmic table, so no curve is applied here.
//
// Frames outside [0, frameCount) count as silence, so the first and last
// moments of a file need no special care. Mono material is analysed by
// passing the same sample twice per frame. The two channels never affect
// each other.
//
// The analyzer is made once (MakeAudioAnalyzer allocates its tables);
// AnalyzeAudio allocates nothing and always gives the same bytes for the
// same input.
#pragma once
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fft.h"
#include "host/audio_block.h"

enum {
    AUDIO_FRAME_BINS = AUDIO_BLOCK_LENGTH,
    AUDIO_FFT_SIZE = 2048,
    // Frames of the FFT window before the frame heard now.
    AUDIO_FFT_LEAD = AUDIO_FFT_SIZE / 2 - AUDIO_FRAME_BINS / 2,
};

struct VisAudioFrame {
    uint8_t spectrum[2][AUDIO_FRAME_BINS];
    int8_t waveform[2][AUDIO_FRAME_BINS];
};

struct AudioAnalyzer {
    FftPlan plan;
    std::vector<double> window;                 // Hann, AUDIO_FFT_SIZE points
    std::vector<std::complex<double>> scratch;  // left in real, right in imaginary
    double magnitudeScale = 0;                  // turns a magnitude into a byte
};

void MakeAudioAnalyzer(AudioAnalyzer& analyzer);

// samples: frameCount frames of left, right int16 pairs (may be null when
// frameCount is 0). nowFrame may lie anywhere, even past the end.
void AnalyzeAudio(AudioAnalyzer& analyzer, const int16_t* samples, size_t frameCount,
                  int64_t nowFrame, VisAudioFrame& out);
