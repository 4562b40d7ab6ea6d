#include <immintrin.h>

#include "render/blur_lanes_kernel.h"

// Sixteen lanes of 16 bits: lanes 0-7 in the low half of each register and
// 8-15 in the high half, so the in-half unpacks transpose both at once.
namespace {

struct Avx2 {
    using Vector = __m256i;
    enum { Lanes = 16, SumsPixels = 8 };
    // Eight vector registers in 32-bit code, sixteen in 64-bit code.
    static constexpr bool FewRegisters = sizeof(void*) == 4;
    static __m256i Set1(int16_t v) { return _mm256_set1_epi16(v); }
    static __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
    static __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
    static __m256i SubSat(__m256i a, __m256i b) { return _mm256_subs_epu16(a, b); }
    static __m256i Min(__m256i a, __m256i b) { return _mm256_min_epi16(a, b); }
    static __m256i Max(__m256i a, __m256i b) { return _mm256_max_epi16(a, b); }
    static __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
    static __m256i MulHiU(__m256i a, __m256i b) { return _mm256_mulhi_epu16(a, b); }
    static __m256i Srl(__m256i a, __m128i n) { return _mm256_srl_epi16(a, n); }
    static __m256i Sll(__m256i a, __m128i n) { return _mm256_sll_epi16(a, n); }
    static __m256i Slli8(__m256i a) { return _mm256_slli_epi16(a, 8); }
    static __m256i UnpackLo16(__m256i a, __m256i b) { return _mm256_unpacklo_epi16(a, b); }
    static __m256i UnpackHi16(__m256i a, __m256i b) { return _mm256_unpackhi_epi16(a, b); }
    static __m256i UnpackLo32(__m256i a, __m256i b) { return _mm256_unpacklo_epi32(a, b); }
    static __m256i UnpackHi32(__m256i a, __m256i b) { return _mm256_unpackhi_epi32(a, b); }
    static __m256i UnpackLo64(__m256i a, __m256i b) { return _mm256_unpacklo_epi64(a, b); }
    static __m256i UnpackHi64(__m256i a, __m256i b) { return _mm256_unpackhi_epi64(a, b); }
    static void Store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static __m256i Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static __m128i Load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Finish() { _mm256_zeroupper(); }

    // Weights for byte pairs: (c, r) and (u, d) interleaved byte by byte.
    struct SumsWeights {
        __m256i centreRight, upDown;
    };
    static SumsWeights MakeSumsWeights(int32_t centreShift) {
        // Per pixel: blue, green, red c * w + r and u + d; byte 3 c * w.
        const int64_t w = int64_t(1) << centreShift;
        const int64_t centreRight = w * 0x0001000100010001LL + 0x0000010001000100LL;
        return SumsWeights{_mm256_set1_epi64x(centreRight), _mm256_set1_epi64x(0x0000010101010101LL)};
    }

    // Eight pixels' sums, c << centre + right + up + down per channel, and
    // in the fourth the pixel's own byte 3 << centre: each byte pair
    // multiplied by its weights and added in one step.
    static void SumsStep(const uint32_t* row, const uint32_t* up, const uint32_t* down,
                         const SumsWeights& w, int16_t* sums) {
        const __m256i c = Load(row), r = Load(row + 1), u = Load(up), d = Load(down);
        // Pixels 0, 1, 4, 5 in low and 2, 3, 6, 7 in high.
        const __m256i low =
            _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(c, r), w.centreRight),
                             _mm256_maddubs_epi16(_mm256_unpacklo_epi8(u, d), w.upDown));
        const __m256i high =
            _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(c, r), w.centreRight),
                             _mm256_maddubs_epi16(_mm256_unpackhi_epi8(u, d), w.upDown));
        Store(sums, _mm256_permute2x128_si256(low, high, 0x20));
        Store(sums + 16, _mm256_permute2x128_si256(low, high, 0x31));
    }
    // Lane k's two pixels in the low half, lane k + 8's in the high half.
    static __m256i LanePair(const int16_t* sums, intptr_t lane, int k) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(Load128(sums + k * lane)),
                                       Load128(sums + (k + 8) * lane), 1);
    }
    static __m256i WithFirst(__m256i v, int16_t first) {
        const __m256i lane0 = _mm256_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        return _mm256_or_si256(_mm256_andnot_si256(lane0, v),
                               _mm256_and_si256(lane0, _mm256_set1_epi16(first)));
    }
    // Bits 2k and 2k + 1 set where lane k's seam value differs from lane
    // k - 1's last value (lane 7's crosses into the high half).
    static uint32_t Mismatch(__m256i seam, __m256i last) {
        const __m256i before =
            _mm256_alignr_epi8(last, _mm256_permute2x128_si256(last, last, 0x08), 14);
        const __m256i same = _mm256_cmpeq_epi16(seam, before);
        return ~static_cast<uint32_t>(_mm256_movemask_epi8(same)) & 0xFFFFFFFCu;
    }
    static void StoreFirst(uint32_t* out, __m256i v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(v));
    }
    // Lane k's four pixels (low half) and lane k + 8's (high half).
    static void StoreQuad(uint32_t* const* dst, int32_t pos, int k, __m256i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst[k] + pos), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst[k + 8] + pos), _mm256_extracti128_si256(v, 1));
    }
    // Lanes k, k + 1 (low half) and k + 8, k + 9 (high half), two pixels each.
    static void StoreLanes(uint32_t* const* dst, int32_t pos, int k, __m256i v) {
        const __m128i low = _mm256_castsi256_si128(v), high = _mm256_extracti128_si256(v, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst[k] + pos), low);
        _mm_storeh_pi(reinterpret_cast<__m64*>(dst[k + 1] + pos), _mm_castsi128_ps(low));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst[k + 8] + pos), high);
        _mm_storeh_pi(reinterpret_cast<__m64*>(dst[k + 9] + pos), _mm_castsi128_ps(high));
    }
};

}  // namespace

void BlurSumsAvx2(BlurChunk& ch) { BlurLanes<Avx2>::Sums(ch); }
void BlurLanesAvx2(BlurChunk& ch) { BlurLanes<Avx2>::Run(ch); }
