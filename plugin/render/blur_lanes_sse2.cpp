#include <emmintrin.h>

#include "render/blur_lanes_kernel.h"

// Eight lanes of 16 bits, one register per colour channel.
namespace {

struct Sse2 {
    using Vector = __m128i;
    enum { Lanes = 8, SumsPixels = 4 };
    // Eight vector registers in 32-bit code, sixteen in 64-bit code.
    static constexpr bool FewRegisters = sizeof(void*) == 4;
    using SumsWeights = __m128i;  // the centre's shift
    static __m128i MakeSumsWeights(int32_t centreShift) { return _mm_cvtsi32_si128(centreShift); }
    static __m128i Set1(int16_t v) { return _mm_set1_epi16(v); }
    static __m128i Add(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
    static __m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
    static __m128i SubSat(__m128i a, __m128i b) { return _mm_subs_epu16(a, b); }
    static __m128i Min(__m128i a, __m128i b) { return _mm_min_epi16(a, b); }
    static __m128i Max(__m128i a, __m128i b) { return _mm_max_epi16(a, b); }
    static __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
    static __m128i MulHiU(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }
    static __m128i Srl(__m128i a, __m128i n) { return _mm_srl_epi16(a, n); }
    static __m128i Sll(__m128i a, __m128i n) { return _mm_sll_epi16(a, n); }
    static __m128i Slli8(__m128i a) { return _mm_slli_epi16(a, 8); }
    static __m128i UnpackLo16(__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); }
    static __m128i UnpackHi16(__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }
    static __m128i UnpackLo32(__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); }
    static __m128i UnpackHi32(__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); }
    static __m128i UnpackLo64(__m128i a, __m128i b) { return _mm_unpacklo_epi64(a, b); }
    static __m128i UnpackHi64(__m128i a, __m128i b) { return _mm_unpackhi_epi64(a, b); }
    static __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static void Finish() {}

    // Four pixels' sums, c << centre + right + up + down per channel, and
    // in the fourth the pixel's own byte 3 << centre.
    static void SumsStep(const uint32_t* row, const uint32_t* up, const uint32_t* down,
                         __m128i centre, int16_t* sums) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
        const __m128i c = Load(row), r = Load(row + 1), u = Load(up), d = Load(down);
        const __m128i lo = _mm_and_si128(
            _mm_add_epi16(_mm_unpacklo_epi8(r, zero),
                          _mm_add_epi16(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(d, zero))),
            colours);
        const __m128i hi = _mm_and_si128(
            _mm_add_epi16(_mm_unpackhi_epi8(r, zero),
                          _mm_add_epi16(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(d, zero))),
            colours);
        Store(sums, _mm_add_epi16(_mm_sll_epi16(_mm_unpacklo_epi8(c, zero), centre), lo));
        Store(sums + 8, _mm_add_epi16(_mm_sll_epi16(_mm_unpackhi_epi8(c, zero), centre), hi));
    }
    // Aligned, so the unpacks can read their second operand from memory.
    static __m128i LanePair(const int16_t* sums, intptr_t lane, int k) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(sums + k * lane));
    }
    static __m128i WithFirst(__m128i v, int16_t first) { return _mm_insert_epi16(v, first, 0); }
    // Bits 2k and 2k + 1 set where lane k's seam value differs from lane
    // k - 1's last value.
    static uint32_t Mismatch(__m128i seam, __m128i last) {
        const __m128i same = _mm_cmpeq_epi16(seam, _mm_slli_si128(last, 2));
        return ~static_cast<uint32_t>(_mm_movemask_epi8(same)) & 0xFFFCu;
    }
    static void StoreFirst(uint32_t* out, __m128i v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
    }
    // Lane k's four pixels.
    static void StoreQuad(uint32_t* const* dst, int32_t pos, int k, __m128i v) {
        Store(dst[k] + pos, v);
    }
    // Lanes k and k + 1, two pixels each.
    static void StoreLanes(uint32_t* const* dst, int32_t pos, int k, __m128i v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst[k] + pos), v);
        _mm_storeh_pi(reinterpret_cast<__m64*>(dst[k + 1] + pos), _mm_castsi128_ps(v));
    }
};

}  // namespace

void BlurSumsSse2(BlurChunk& ch) { BlurLanes<Sse2>::Sums(ch); }
void BlurLanesSse2(BlurChunk& ch) { BlurLanes<Sse2>::Run(ch); }
