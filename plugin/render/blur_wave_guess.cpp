/*
 * Carries a lower and an upper bound per channel through the blur and fade of each row's last
 * eight pixels, row by row, reading only old pixels and storing nothing in the frame.
 */
#include "render/blur_wave_guess.h"

#include "render/blur_paths.h"

namespace {

// The fade folded onto a sum of weight 8, from the block's own step and
// 8a + 7.
int32_t Fade(int32_t sum, const WaveBlock& blk, int c) {
    return FoldedFade(sum, 3, blk.step, (blk.top[c] - 7) >> 3);
}

}  // namespace

bool GuessLeftsScalar(const WaveBlock& blk, int32_t lanes, uint32_t* guessed) {
    const int32_t x0 = blk.width - WAVE_GUESS_RUN;
    // Per channel and column, the bounds of the row above's new pixel.
    int32_t low[3][WAVE_GUESS_RUN], high[3][WAVE_GUESS_RUN];
    const uint32_t* const above = blk.rows - blk.pitch;
    // The row above is already finished, so its two bounds start out equal.
    for (int32_t k = 0; k < WAVE_GUESS_RUN; ++k)
        for (int c = 0; c < 3; ++c) low[c][k] = high[c][k] = PixelChannel(above[x0 + k], c);
    bool sure = true;
    // The last row is left out, since no row of the block takes its last pixel as left neighbour.
    for (int32_t i = 0; i + 1 < lanes; ++i) {
        const uint32_t* const row = blk.rows + i * blk.pitch;
        const uint32_t* const below = row + blk.pitch;
        int32_t lo[3] = {0, 0, 0}, hi[3] = {255, 255, 255};
        for (int32_t k = 0; k < WAVE_GUESS_RUN; ++k) {
            const int32_t x = x0 + k;
            for (int c = 0; c < 3; ++c) {
                // At k = 7 the right neighbour is the word just past the row, so this must run
                // while the frame still holds its old value.
                const int32_t old = 4 * PixelChannel(row[x], c) + PixelChannel(row[x + 1], c) +
                                    PixelChannel(below[x], c);
                // On the right, low[c][k] is still the row above's bound; the assignment then
                // leaves this row's for the next.
                lo[c] = low[c][k] = Fade(old + low[c][k] + lo[c], blk, c);
                hi[c] = high[c][k] = Fade(old + high[c][k] + hi[c], blk, c);
            }
        }
        uint32_t guess = 0;
        for (int c = 0; c < 3; ++c) {
            guess |= static_cast<uint32_t>(hi[c]) << (8 * c);
            sure = sure && lo[c] == hi[c];
        }
        guessed[i + 1] = guess;
    }
    return sure;
}
