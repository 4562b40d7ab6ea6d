#include <emmintrin.h>

#include "render/blur_wave_guess.h"

// One pixel's blue, green, red and byte 3 in four 16-bit lanes, two pixels
// a register: the chain along the row stays serial, but each row's old
// terms are made eight pixels at once and the rows overlap in the
// processor, each waiting only for the row above's pixel at its column.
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

template <bool ToBlack>
void Guess(const WaveBlock& blk, int32_t lanes, uint32_t* guessed) {
    static_assert(WAVE_GUESS_RUN == 8, "four registers of two pixels a row");
    const int32_t x0 = blk.width - WAVE_GUESS_RUN;
    Fold f;
    f.step = _mm_set1_epi16(static_cast<int16_t>(ToBlack ? blk.step : blk.step << 3));
    f.top = _mm_setr_epi16(blk.top[0], blk.top[1], blk.top[2], 7, blk.top[0], blk.top[1],
                           blk.top[2], 7);
    __m128i up[4];
    Pairs(blk.rows - blk.pitch + x0, up);
    for (int32_t i = 0; i + 1 < lanes; ++i) {
        const uint32_t* const row = blk.rows + i * blk.pitch;
        __m128i c[4], r[4], d[4];
        Pairs(row + x0, c);
        Pairs(row + x0 + 1, r);
        Pairs(row + blk.pitch + x0, d);
        const __m128i before = _mm_unpacklo_epi8(
            _mm_cvtsi32_si128(static_cast<int32_t>(row[x0 - 1])), _mm_setzero_si128());
        // Only the low pixel of l counts.
        __m128i l = Fade<ToBlack>(_mm_slli_epi16(before, 3), f);
        for (int k = 0; k < 4; ++k) {
            const __m128i sum =
                _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(c[k], 2), r[k]),
                              _mm_add_epi16(d[k], up[k]));
            const __m128i first = Fade<ToBlack>(_mm_add_epi16(sum, l), f);
            l = Fade<ToBlack>(_mm_add_epi16(_mm_srli_si128(sum, 8), first), f);
            up[k] = _mm_unpacklo_epi64(first, l);
        }
        guessed[i + 1] =
            static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(l, l))) & 0x00FFFFFFu;
    }
}

}  // namespace

void GuessLeftsSse2(const WaveBlock& blk, int32_t lanes, uint32_t* guessed) {
    if (blk.towardBlack) Guess<true>(blk, lanes, guessed);
    else Guess<false>(blk, lanes, guessed);
}
