#include <emmintrin.h>

#include "render/blur_wave_bytes_sse2.h"
#include "render/blur_wave_kernel.h"

// Eight rows in the 32-bit lanes of two registers of whole pixels, the
// even rows in one and the odd in the other. Four steps at a time, each
// lane reads its row's next four pixels, a 4x4 transpose of whole pixels
// turns them into two vectors per step, and the results go back the same
// way. The lanes at the block's edges take their neighbours from copies
// of the rows around it.
namespace {

// Loading the next group before storing ran up to 3% faster in 32-bit
// code, whose eight registers spill the group either way, and 5-10%
// slower in 64-bit code. Working out the rows' offsets in every group ran
// 3-8% faster in 32-bit code and 1-3% slower in 64-bit code.
#if defined(__x86_64__)
enum { SSE2_AHEAD = 0, SSE2_REMAKE = 0 };
#else
enum { SSE2_AHEAD = 1, SSE2_REMAKE = 1 };
#endif

struct Sse2 {
    using V = __m128i;
    enum { Lanes = 8, Lag = 0, Blocks = 0, Apart = 0, Ahead = SSE2_AHEAD, Remake = SSE2_REMAKE };
    using Arith = WaveBytesSse2;
    using Edges = Arith::Edges;
    static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
    static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }

    // The lane whose pixels p[k] holds around the transposes: the even
    // lanes in p[0..3], the odd ones in p[4..7].
    static constexpr int LaneOf(int k) { return k < 4 ? 2 * k : 2 * k - 7; }

    // The step's pixels as they came.
    static void KeepOld(uint32_t* kept, V lo, V hi) {
        Store(kept, lo);
        Store(kept + 4, hi);
    }

    // The copies are made before the block: nothing to store per group.
    struct EdgeStore {};
    static void StartEdges(EdgeStore&, const WaveBlock&, const uint32_t*, int32_t) {}
    template <bool AtEnd>
    static Edges LoadEdges(EdgeStore&, const WaveBlock& b, const uint32_t*, int32_t t) {
        return Edges{b.up + t, b.down + t - (Lanes - 1)};
    }

    // The pixels of the four steps from at: lane k's row starts skew words
    // on from lane k - 1's.
    static void LoadGroup(const uint32_t* at, intptr_t skew, V* p) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) p[k] = Load(at + LaneOf(k) * skew);
        TransposeGroup<Sse2>(p);
    }
    static void StoreGroup(uint32_t* at, intptr_t skew, V* out) {
        TransposeGroup<Sse2>(out);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) Store(at + LaneOf(k) * skew, out[k]);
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
            const int lane = LaneOf(k);
            const V offset = _mm_setr_epi32(-lane, 1 - lane, 2 - lane, 3 - lane);
            const V inside = AtEnd ? _mm_cmpgt_epi32(bound, offset) : _mm_cmpgt_epi32(offset, bound);
            uint32_t* const row = at + lane * skew;
            Store(row, Sse2Bytes::Blend(Load(row), out[k], inside));
        }
    }
};

}  // namespace

void BlurWaveSse2(const WaveBlock& block) { BlurWave<Sse2>::Blur(block); }

void CopyComplementedSse2(const uint32_t* row, int32_t width, uint32_t* to) {
    const __m128i ones = _mm_set1_epi8(-1);
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) Sse2::Store(to + x, _mm_xor_si128(Sse2::Load(row + x), ones));
    for (; x < width; ++x) to[x] = ~row[x];
}
