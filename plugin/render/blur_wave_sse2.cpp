#include <emmintrin.h>

#include "render/blur_wave_kernel.h"

// Eight rows in the 16-bit lanes of one register per channel. Four steps
// at a time, each lane reads its row's next four pixels, a 4x4 transpose
// of whole pixels turns them into two vectors per step (lanes 0-3 and
// 4-7), and the results go back the same way.
namespace {

struct Sse2 {
    using V = __m128i;
    enum { Lanes = 8, Lag = 0 };
    static V Set1(int16_t v) { return _mm_set1_epi16(v); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Add(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
    static V SubSat(V a, V b) { return _mm_subs_epu16(a, b); }
    static V Min(V a, V b) { return _mm_min_epi16(a, b); }
    static V Max(V a, V b) { return _mm_max_epi16(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Sll2(V a) { return _mm_slli_epi16(a, 2); }
    static V Srl3(V a) { return _mm_srli_epi16(a, 3); }
    static V Slli8(V a) { return _mm_slli_epi16(a, 8); }
    static V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
    static V LoadLanes(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void StoreLanes(int16_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static V CmpEq(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    static V Blend(V a, V b, V mask) {
        return _mm_or_si128(_mm_andnot_si128(mask, a), _mm_and_si128(mask, b));
    }
    static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }

    // No byte shuffle in SSE2: three rounds of byte unpacks between the two
    // vectors leave each channel's eight bytes together.
    static void Gather(V lo, V hi, V& blueGreen, V& redByte3) {
        const V a = _mm_unpacklo_epi8(lo, hi), b = _mm_unpackhi_epi8(lo, hi);
        const V c = _mm_unpacklo_epi8(a, b), d = _mm_unpackhi_epi8(a, b);
        blueGreen = _mm_unpacklo_epi8(c, d);
        redByte3 = _mm_unpackhi_epi8(c, d);
    }

    // A group's channels of the row above the block and below it, from
    // the planes, at the group's first step.
    struct Edges {
        const int16_t* up[3];
        const int16_t* down[3];
    };
    template <bool Edge>
    static Edges LoadEdges(const WaveBlock& b, int32_t t) {
        Edges e;
        for (int c = 0; c < 3; ++c) {
            e.up[c] = b.up[c] + t;
            e.down[c] = b.down[c] + t - (Lanes - 1);
        }
        return e;
    }
    // Lane i takes lane i + 1's value; the last lane the plane's at step J.
    template <int J, int C>
    static V FromBelow(V v, const Edges& e) {
        return _mm_insert_epi16(_mm_srli_si128(v, 2), e.down[C][J], 7);
    }
    // Lane i takes lane i - 1's value; the first lane the plane's.
    template <int J, int C>
    static V FromAbove(V v, const Edges& e) {
        return _mm_insert_epi16(_mm_slli_si128(v, 2), e.up[C][J], 0);
    }


    // The pixels of the four steps from at: lane k's row starts skew words
    // on from lane k - 1's.
    // Row k goes to p[k]: lanes 0-3 in p[0..3], 4-7 in p[4..7].
    static void LoadGroup(const uint32_t* at, intptr_t skew, V* p) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) p[k] = Load(at + k * skew);
        TransposeGroup<Sse2>(p);
    }
    static void StoreGroup(uint32_t* at, intptr_t skew, V* out) {
        TransposeGroup<Sse2>(out);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) _mm_storeu_si128(reinterpret_cast<V*>(at + k * skew), out[k]);
    }
    // At the block's start (end) only the words of each lane from its
    // row's first pixel (before its row's end) change: the others are
    // loaded and stored back as they were, and no other lane writes them
    // meanwhile.
    template <bool AtEnd>
    static void StoreGroupEdge(uint32_t* at, intptr_t skew, int32_t t, int32_t width, V* out) {
        TransposeGroup<Sse2>(out);
        // Lane k's words lie at columns t + offset.
        const V bound = _mm_set1_epi32(AtEnd ? width - t : -1 - t);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            const V offset = _mm_setr_epi32(-k, 1 - k, 2 - k, 3 - k);
            const V inside = AtEnd ? _mm_cmpgt_epi32(bound, offset) : _mm_cmpgt_epi32(offset, bound);
            V* const row = reinterpret_cast<V*>(at + k * skew);
            _mm_storeu_si128(row, Blend(_mm_loadu_si128(row), out[k], inside));
        }
    }
};

}  // namespace

void BlurWaveSse2(const WaveBlock& block) { BlurWave<Sse2>::Blur(block); }

void MakeWavePlanesSse2(const uint32_t* row, int32_t width, int16_t* const* planes) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        __m128i byte3;
        const BlurWave<Sse2>::Channels c =
            BlurWave<Sse2>::Part(Sse2::Load(row + x), Sse2::Load(row + x + 4), byte3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[0] + x), c.b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[1] + x), c.g);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[2] + x), c.r);
    }
    for (; x < width; ++x)
        for (int c = 0; c < 3; ++c) planes[c][x] = static_cast<int16_t>((row[x] >> (8 * c)) & 0xFF);
}
