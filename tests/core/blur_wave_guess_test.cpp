// The vector guesses of packed rows' left neighbours against the plain
// ones, word for word: sums at their largest, every kind of fade, the
// shortest and widest rows the wave takes.
#include <gtest/gtest.h>

#include "blur_test_frames.h"
#include "render/blur_wave_guess.h"

namespace {

WaveBlock GuessBlock(GuardedFrame& frame, int32_t step, uint32_t background) {
    WaveBlock blk{};
    blk.rows = frame.pixels() + frame.pitch;
    blk.pitch = frame.pitch;
    blk.width = frame.width;
    blk.step = static_cast<int16_t>(step);
    // As the driver sets it: toward black the fade is one subtraction.
    blk.towardBlack = background == 0;
    for (int c = 0; c < 3; ++c)
        blk.top[c] = static_cast<int16_t>(8 * ((background >> (8 * c)) & 0xFF) + 7);
    return blk;
}

}  // namespace

TEST(BlurWaveGuess, VectorGuessesMatchPlainOnes) {
    uint32_t seed = 211;
    const Shape shapes[] = {{32, 18, 32}, {33, 18, 33}, {275, 18, 275}, {2048, 18, 2048}};
    for (const Shape& sh : shapes) {
        for (int32_t step : {0, 1, 2, 7, 8, 127, 255}) {
            for (uint32_t background : {0u, 0x00FFFFFFu, Next(seed) & 0x00FFFFFFu}) {
                GuardedFrame frame = NoisyFrame(sh, Next(seed));
                const WaveBlock blk = GuessBlock(frame, step, background);
                for (int32_t lanes : {WAVE_LANES_SSE2, WAVE_LANES_AVX2}) {
                    uint32_t plain[WAVE_LANES_AVX2], vector[WAVE_LANES_AVX2];
                    for (int32_t i = 0; i < WAVE_LANES_AVX2; ++i) plain[i] = vector[i] = ~0u - i;
                    GuessLeftsScalar(blk, lanes, plain);
                    GuessLeftsSse2(blk, lanes, vector);
                    for (int32_t i = 0; i < WAVE_LANES_AVX2; ++i)
                        ASSERT_EQ(plain[i], vector[i])
                            << sh.width << " wide, step " << step << ", background "
                            << background << ", " << lanes << " lanes, row " << i;
                    EXPECT_EQ(plain[0], ~0u) << "the first row's left neighbour is known";
                }
            }
        }
    }
}

// Whole white rows with the widest fade toward white and none: every sum
// at its largest, where a 16-bit lane would overflow first.
TEST(BlurWaveGuess, WhiteRowsGuessWhite) {
    for (int32_t step : {0, 255}) {
        GuardedFrame frame(40, 18, 40, 0xFFFFFFFFu);
        const WaveBlock blk = GuessBlock(frame, step, 0x00FFFFFFu);
        uint32_t plain[WAVE_LANES_AVX2] = {}, vector[WAVE_LANES_AVX2] = {};
        GuessLeftsScalar(blk, WAVE_LANES_AVX2, plain);
        GuessLeftsSse2(blk, WAVE_LANES_AVX2, vector);
        for (int32_t i = 1; i < WAVE_LANES_AVX2; ++i) {
            EXPECT_EQ(plain[i], 0x00FFFFFFu) << "row " << i;
            EXPECT_EQ(vector[i], 0x00FFFFFFu) << "row " << i;
        }
    }
}
