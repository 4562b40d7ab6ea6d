#include <emmintrin.h>

#include "render/blur_wave_kernel.h"

// Eight rows in the 16-bit lanes of one register per channel. Four steps
// at a time, each lane reads its row's next four pixels; a transpose of
// 16-bit words turns them into two vectors per step, blue and green words
// and red and byte-3 words of every lane, split by masks and shifts. The
// results go back as whole pixels, lanes 0-3 and 4-7 per step, transposed
// again. No byte shuffle in SSE2, so words move rather than bytes.
namespace {

// Loading the next group before storing ran 2-4% faster in 32-bit code,
// whose eight registers spill the group either way, and 2-7% slower in
// 64-bit code.
#if defined(__x86_64__)
enum { SSE2_AHEAD = 0 };
#else
enum { SSE2_AHEAD = 1 };
#endif

struct Sse2 {
    using V = __m128i;
    enum { Lanes = 8, Lag = 0, Blocks = 0, Apart = 0, Ahead = SSE2_AHEAD };
    using Arith = WaveWords<Sse2>;
    static V Set1(int16_t v) { return _mm_set1_epi16(v); }
    static V Add(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
    static V SubSat(V a, V b) { return _mm_subs_epu16(a, b); }
    static V Min(V a, V b) { return _mm_min_epi16(a, b); }
    static V Max(V a, V b) { return _mm_max_epi16(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Sll2(V a) { return _mm_slli_epi16(a, 2); }
    static V Srl3(V a) { return _mm_srli_epi16(a, 3); }
    static V Slli8(V a) { return _mm_slli_epi16(a, 8); }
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

    // A group's eight rows of four pixels to the lanes: an 8x8 transpose of
    // 16-bit words, so p[J] holds step J's blue and green of every lane and
    // p[4 + J] its red and byte 3. Words keep their channels' bytes
    // together, so this takes fewer shuffles than pixels then bytes.
    static void ToLanes(V* p) {
        const V a0 = _mm_unpacklo_epi16(p[0], p[1]), a1 = _mm_unpackhi_epi16(p[0], p[1]);
        const V a2 = _mm_unpacklo_epi16(p[2], p[3]), a3 = _mm_unpackhi_epi16(p[2], p[3]);
        const V a4 = _mm_unpacklo_epi16(p[4], p[5]), a5 = _mm_unpackhi_epi16(p[4], p[5]);
        const V a6 = _mm_unpacklo_epi16(p[6], p[7]), a7 = _mm_unpackhi_epi16(p[6], p[7]);
        // b0 to b3: pixels 0 to 3 of rows 0-3; b4 to b7 those of rows 4-7.
        const V b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
        const V b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
        const V b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
        const V b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
        p[0] = _mm_unpacklo_epi64(b0, b4);
        p[4] = _mm_unpackhi_epi64(b0, b4);
        p[1] = _mm_unpacklo_epi64(b1, b5);
        p[5] = _mm_unpackhi_epi64(b1, b5);
        p[2] = _mm_unpacklo_epi64(b2, b6);
        p[6] = _mm_unpackhi_epi64(b2, b6);
        p[3] = _mm_unpacklo_epi64(b3, b7);
        p[7] = _mm_unpackhi_epi64(b3, b7);
    }
    // Blue and green words, red and byte-3 words: the channels by masks
    // and shifts.
    static void Split(V blueGreen, V redByte3, V& blue, V& green, V& red, V& byte3) {
        const V low = _mm_set1_epi16(0xFF);
        blue = _mm_and_si128(blueGreen, low);
        green = _mm_srli_epi16(blueGreen, 8);
        red = _mm_and_si128(redByte3, low);
        byte3 = _mm_xor_si128(redByte3, red);
    }

    // The step's words back to whole pixels, lanes 0-3 then 4-7.
    static void KeepOld(uint32_t* kept, V blueGreen, V redByte3) {
        StoreLanes(reinterpret_cast<int16_t*>(kept), _mm_unpacklo_epi16(blueGreen, redByte3));
        StoreLanes(reinterpret_cast<int16_t*>(kept + 4), _mm_unpackhi_epi16(blueGreen, redByte3));
    }

    // A group's channels of the row above the block and below it, from
    // the planes, at the group's first step. The planes lie one after
    // another, WAVE_PLANE words apart.
    struct Edges {
        const int16_t* up;
        const int16_t* down;
    };
    // The planes are made before the block: nothing to store per group.
    struct EdgeStore {};
    static void StartEdges(EdgeStore&, const WaveBlock&, const uint32_t*, int32_t) {}
    template <bool Edge>
    static Edges LoadEdges(EdgeStore&, const WaveBlock& b, const uint32_t*, int32_t t) {
        return Edges{b.up + t, b.down + t - (Lanes - 1)};
    }
    // Lane i takes lane i + 1's value; the last lane the plane's at step J.
    template <int J, int C>
    static V FromBelow(V v, const Edges& e) {
        return _mm_insert_epi16(_mm_srli_si128(v, 2), e.down[C * WAVE_PLANE + J], 7);
    }
    // Lane i takes lane i - 1's value; the first lane the plane's.
    template <int J, int C>
    static V FromAbove(V v, const Edges& e) {
        return _mm_insert_epi16(_mm_slli_si128(v, 2), e.up[C * WAVE_PLANE + J], 0);
    }

    // The pixels of the four steps from at: lane k's row starts skew words
    // on from lane k - 1's.
    static void LoadGroup(const uint32_t* at, intptr_t skew, V* p) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) p[k] = Load(at + k * skew);
        ToLanes(p);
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

// Eight pixels at a time: their words deinterleaved (blue and green, red
// and byte 3), then split.
void MakeWavePlanesSse2(const uint32_t* row, int32_t width, int16_t* const* planes) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i lo = Sse2::Load(row + x), hi = Sse2::Load(row + x + 4);
        const __m128i a = _mm_unpacklo_epi16(lo, hi), b = _mm_unpackhi_epi16(lo, hi);
        const __m128i c = _mm_unpacklo_epi16(a, b), d = _mm_unpackhi_epi16(a, b);
        __m128i blue, green, red, byte3;
        Sse2::Split(_mm_unpacklo_epi16(c, d), _mm_unpackhi_epi16(c, d), blue, green, red, byte3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[0] + x), blue);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[1] + x), green);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[2] + x), red);
    }
    for (; x < width; ++x)
        for (int c = 0; c < 3; ++c) planes[c][x] = static_cast<int16_t>((row[x] >> (8 * c)) & 0xFF);
}
