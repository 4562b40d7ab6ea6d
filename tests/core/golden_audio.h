// The audio of the golden-frame runs: call n of a run gets GoldenAudio(n).
// Integer arithmetic only, so every build and every program that replays
// these runs feeds exactly the same bytes.
#pragma once
#include <cstdint>

#include "host/audio_block.h"

inline uint32_t GoldenNoise(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// spectrum and waveform: 2 x AUDIO_BLOCK_LENGTH bytes each, channel 0 first.
inline void GoldenAudio(int n, uint8_t* spectrum, int8_t* waveform) {
    uint32_t noise = 12345u + 977u * static_cast<uint32_t>(n);
    // Beats: every fourth call a strong bass, fading over the next three.
    const int bass = 90 - 20 * (n % 4);
    const int amp = 24 + (n * 7) % 72;  // waveform loudness, 24..95
    for (int ch = 0; ch < 2; ++ch) {
        uint8_t* s = spectrum + ch * AUDIO_BLOCK_LENGTH;
        int8_t* w = waveform + ch * AUDIO_BLOCK_LENGTH;
        for (int i = 0; i < AUDIO_BLOCK_LENGTH; ++i) {
            // Raw magnitudes are small and fall with frequency, like music's.
            int level = i < 6 ? bass - 9 * i - 15 * ch : 40 * 16 / (16 + i + 8 * ch);
            level += int(GoldenNoise(noise) % 9) + ((i * 13 + n * 31) & 7) - 8;
            s[i] = static_cast<uint8_t>(level < 0 ? 0 : level);

            // Channel 0 a triangle wave, channel 1 a sawtooth, both with a little noise.
            const int phase = (i * (3 + n % 5) + n * 17 + ch * 64) & 255;
            const int tri = phase < 128 ? 2 * phase - 128 : 383 - 2 * phase;
            const int saw = ((i * 5 + n * 29) & 255) - 128;
            int v = (ch ? saw : tri) * amp / 128 + int(GoldenNoise(noise) % 17) - 8;
            if (v > 127) v = 127;
            if (v < -128) v = -128;
            w[i] = static_cast<int8_t>(v);
        }
    }
}
