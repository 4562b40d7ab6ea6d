#include <emmintrin.h>

#include "render/blur_wave_guess.h"

// A pixel's two bounds side by side in one register: blue, green, red and
// byte 3 of the lower in the low four 16-bit lanes, of the upper in the
// high four, so both chains along the row take one instruction each step.
// Each row's old terms are made eight pixels at once, and the rows overlap
// in the processor, each waiting only for the row above's pixel at its
// column.
namespace {

struct Fold {
    __m128i step, top;
};

// median(S - 8s, 8a + 7, S + 8s) >> 3 in every lane; toward black
// (S >> 3) - s, which is shorter on the chain.
template <bool ToBlack>
inline __m128i Fade(__m128i sum, const Fold& f) {
    if (ToBlack) return _mm_subs_epu16(_mm_srli_epi16(sum, 3), f.step);
    const __m128i high = _mm_min_epi16(_mm_add_epi16(sum, f.step), f.top);
    return _mm_srli_epi16(_mm_max_epi16(_mm_sub_epi16(sum, f.step), high), 3);
}

// Eight pixels from p as four registers of two.
inline void Pairs(const uint32_t* p, __m128i* pairs) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
    pairs[0] = _mm_unpacklo_epi8(a, zero);
    pairs[1] = _mm_unpackhi_epi8(a, zero);
    pairs[2] = _mm_unpacklo_epi8(b, zero);
    pairs[3] = _mm_unpackhi_epi8(b, zero);
}

// Pixel k of four registers of two, in both halves.
inline __m128i Both(const __m128i* pairs, int k) {
    const __m128i p = pairs[k / 2];
    return k % 2 ? _mm_unpackhi_epi64(p, p) : _mm_unpacklo_epi64(p, p);
}

template <bool ToBlack>
bool Guess(const WaveBlock& blk, int32_t lanes, uint32_t* guessed) {
    static_assert(WAVE_GUESS_RUN == 8, "four registers of two pixels a row");
    const int32_t x0 = blk.width - WAVE_GUESS_RUN;
    Fold f;
    f.step = _mm_set1_epi16(static_cast<int16_t>(ToBlack ? blk.step : blk.step << 3));
    f.top = _mm_setr_epi16(blk.top[0], blk.top[1], blk.top[2], 7, blk.top[0], blk.top[1],
                           blk.top[2], 7);
    const __m128i start = _mm_setr_epi16(0, 0, 0, 0, 255, 255, 255, 255);
    // The row above's bounds at each column.
    __m128i up[WAVE_GUESS_RUN];
    {
        __m128i above[4];
        Pairs(blk.rows - blk.pitch + x0, above);
        for (int k = 0; k < WAVE_GUESS_RUN; ++k) up[k] = Both(above, k);
    }
    int sure = 1;
    // Each row's pixels are the row above's lower neighbours.
    __m128i c[4];
    Pairs(blk.rows + x0, c);
    for (int32_t i = 0; i + 1 < lanes; ++i) {
        const uint32_t* const row = blk.rows + i * blk.pitch;
        __m128i r[4], d[4], old[4];
        Pairs(row + x0 + 1, r);
        Pairs(row + blk.pitch + x0, d);
        for (int p = 0; p < 4; ++p) {
            old[p] = _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(c[p], 2), r[p]), d[p]);
            c[p] = d[p];
        }
        __m128i l = start;
        for (int k = 0; k < WAVE_GUESS_RUN; ++k)
            up[k] = l = Fade<ToBlack>(_mm_add_epi16(_mm_add_epi16(Both(old, k), up[k]), l), f);
        // Sure where the blue, green and red of both bounds agree.
        const __m128i same = _mm_cmpeq_epi16(l, _mm_shuffle_epi32(l, _MM_SHUFFLE(1, 0, 3, 2)));
        sure &= (_mm_movemask_epi8(same) & 0x3F) == 0x3F;
        guessed[i + 1] = static_cast<uint32_t>(_mm_cvtsi128_si32(
                             _mm_srli_si128(_mm_packus_epi16(l, l), 4))) &
                         0x00FFFFFFu;
    }
    return sure != 0;
}

}  // namespace

bool GuessLeftsSse2(const WaveBlock& blk, int32_t lanes, uint32_t* guessed) {
    return blk.towardBlack ? Guess<true>(blk, lanes, guessed) : Guess<false>(blk, lanes, guessed);
}
