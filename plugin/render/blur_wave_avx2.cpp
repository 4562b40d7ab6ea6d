#include <immintrin.h>

#include "render/blur_wave_bytes_avx2.h"
#include "render/blur_wave_kernel.h"

// Sixteen rows in the 32-bit lanes of two registers of whole pixels: rows
// 0-7 in the low halves and 8-15 in the high halves, which trail by a few
// more columns. Four steps at a time, each lane reads its row's next four
// pixels, a 4x4 transpose of whole pixels in each half turns them into two
// vectors per step (lanes 0-3 and 8-11, then 4-7 and 12-15), and the
// results go back the same way. Nothing crosses between the halves: the
// lanes at each half's edges take their neighbours from the frame.
namespace {

// LagT: the high half's lag; Apart: the edge lanes' rows from the block's
// copies (packed rows only, so never several blocks in one wave).
template <int LagT, bool ApartT>
struct Avx2 {
    using V = __m256i;
    // Remake: 1-3% faster natively and up to 4% in 32-bit code.
    enum { Lanes = 16, Lag = LagT, Blocks = !ApartT, Apart = ApartT, Ahead = 1, Remake = 1 };
    using Arith = WaveBytes<LagT>;
    using EdgeStore = typename Arith::EdgeStore;
    using Edges = typename Arith::Edges;
    static V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }

    static __m128i Load4(const uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static V Load8(const uint32_t* lo, __m128i hi) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(Load4(lo)), hi, 1);
    }
    // The step's pixels as they came.
    static void KeepOld(uint32_t* kept, V lo, V hi) {
        _mm256_storeu_si256(reinterpret_cast<V*>(kept), lo);
        _mm256_storeu_si256(reinterpret_cast<V*>(kept + Lanes / 2), hi);
    }

    // The four words of a row from column x >= 0, those from the row's
    // end on as zeros and never read: the row below the block may be the
    // frame's last, with nothing after it.
    static __m128i LoadBeforeEnd(const uint32_t* row, int32_t x, int32_t width) {
        alignas(16) static const int8_t drop[5][16] = {
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
            {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -1, -1, -1, -1},
            {8, 9, 10, 11, 12, 13, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1},
            {12, 13, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
            {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
        const int32_t from = x < width - 4 ? x : width - 4;
        const int32_t shift = x - from < 4 ? x - from : 4;
        return _mm_shuffle_epi8(Load4(row + from),
                                _mm_load_si128(reinterpret_cast<const __m128i*>(drop[shift])));
    }

    // Lane 0's upper neighbours: the finished row above the block; lane
    // 8's: row 7, which lane 7 wrote the group before. Lane 7's lower
    // neighbours: row 8, not yet reached by lane 8; lane 15's: the old row
    // below the block. Only that last row can end the frame. Each edge
    // lane's rows lie shift[lane] words on.
    template <bool AtEnd, class Shift>
    static void StoreEdgesBy(EdgeStore& store, const WaveBlock& b, const uint32_t* rows,
                             int32_t t, const Shift& shift) {
        const intptr_t p = b.pitch;
        const WaveEdgeRows& c = b.apart;
        const uint32_t* const above = Apart ? c.above : rows - p + shift[0];
        const uint32_t* const seventh = Apart ? c.seventh : rows + 7 * p + shift[8];
        const uint32_t* const eighth = Apart ? c.eighth : rows + 8 * p + shift[7];
        const uint32_t* const below = Apart ? c.below : rows + 16 * p + shift[15];
        const int32_t belowX = t - 15 - Lag;
        const __m128i last = AtEnd ? LoadBeforeEnd(below, belowX, b.width) : Load4(below + belowX);
        const V up = Load8(above + t, Load4(seventh + t - 8 - Lag));
        Arith::PutEdges(store.set[(t >> 2) & 1], up, Load8(eighth + t - 7, last));
    }
    // Lane 7's four new pixels of the group at step t (from columns t - 7
    // on), as the store left them in out[7], into row 7's copy.
    static void CopySeventh(const WaveBlock& b, int32_t t, const V* out) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b.apart.seventh + t - 7),
                         _mm256_castsi256_si128(out[7]));
    }
    struct NoShift {
        intptr_t operator[](int) const { return 0; }
    };
    static Edges EdgesAt(const EdgeStore& store, int32_t t) {
        return Edges{store.set[(t >> 2) & 1]};
    }
    // The group at step t's edges before it, where no group before made
    // them or made them for other rows.
    static void StartEdges(EdgeStore& store, const WaveBlock& b, const uint32_t* rows, int32_t t) {
        StoreEdgesBy<false>(store, b, rows, t, NoShift());
    }
    // The group at step t's edges, made by the group before; the next
    // group's made here, with its own shifts.
    template <bool AtEnd>
    static Edges LoadEdges(EdgeStore& store, const WaveBlock& b, const uint32_t* rows, int32_t t) {
        StoreEdgesBy<AtEnd>(store, b, rows, t + 4, NoShift());
        return EdgesAt(store, t);
    }
    static Edges LoadEdgesShifted(EdgeStore& store, const WaveBlock& b, const uint32_t* rows,
                                  int32_t t, const intptr_t* nextShift) {
        StoreEdgesBy<false>(store, b, rows, t + 4, nextShift);
        return EdgesAt(store, t);
    }
    // The pixels of the four steps from at: lane k's row starts skew words
    // on from lane k - 1's, and the high half Lag more; then shift[k] more.
    // Rows k and k + 8 go to p[(k & 3) + (k & 4)]: lanes 0-3 and 8-11 in
    // p[0..3], 4-7 and 12-15 in p[4..7].
    template <class Shift>
    static void LoadGroupBy(const uint32_t* at, intptr_t skew, const Shift& shift, V* p) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            p[k] = Load8(at + k * skew + shift[k], Load4(at + (k + 8) * skew - Lag + shift[k + 8]));
        TransposeGroup<Avx2>(p);
    }
    static void LoadGroup(const uint32_t* at, intptr_t skew, V* p) {
        LoadGroupBy(at, skew, NoShift(), p);
    }
    static void LoadGroupShifted(const uint32_t* at, intptr_t skew, const intptr_t* shift, V* p) {
        LoadGroupBy(at, skew, shift, p);
    }
    static void StoreGroup(uint32_t* at, intptr_t skew, V* out) {
        TransposeGroup<Avx2>(out);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + k * skew),
                             _mm256_castsi256_si128(out[k]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + (k + 8) * skew - Lag),
                             _mm256_extracti128_si256(out[k], 1));
        }
    }
    // Lane k's and k + 8's words after the transpose lie at columns t plus
    // these, in their rows as the group's start places them.
    static V LaneOffsets(int k) {
        return _mm256_setr_epi32(-k, 1 - k, 2 - k, 3 - k, -k - 8 - Lag, 1 - k - 8 - Lag,
                                 2 - k - 8 - Lag, 3 - k - 8 - Lag);
    }
    // The words of out where inside is set, the frame's as they were
    // elsewhere: loaded and stored back, and no other lane writes them
    // meanwhile.
    static void StoreInside(uint32_t* loAt, uint32_t* hiAt, V out, V inside) {
        __m128i* const lo = reinterpret_cast<__m128i*>(loAt);
        __m128i* const hi = reinterpret_cast<__m128i*>(hiAt);
        const V was = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(lo)),
                                              _mm_loadu_si128(hi), 1);
        const V now = _mm256_blendv_epi8(was, out, inside);
        _mm_storeu_si128(lo, _mm256_castsi256_si128(now));
        _mm_storeu_si128(hi, _mm256_extracti128_si256(now, 1));
    }
    // At the block's start (end) only the words of each lane from its
    // row's first pixel (before its row's end) change.
    template <bool AtEnd>
    static void StoreGroupEdge(uint32_t* at, intptr_t skew, int32_t t, int32_t width, V* out) {
        TransposeGroup<Avx2>(out);
        const V bound = _mm256_set1_epi32(AtEnd ? width - t : -1 - t);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            const V offset = LaneOffsets(k);
            const V inside = AtEnd ? _mm256_cmpgt_epi32(bound, offset)
                                   : _mm256_cmpgt_epi32(offset, bound);
            StoreInside(at + k * skew, at + (k + 8) * skew - Lag, out[k], inside);
        }
    }
    // While the lanes pass from one block's rows to the next's: a lane's
    // words in the gap from its row's end (column width, t + offset
    // counted in the block it leaves) to its next row's first pixel
    // (column period) stay as they were; inside[k] is set on the others.
    static void GapInside(int32_t t, int32_t width, int32_t period, V* inside) {
        const V end = _mm256_set1_epi32(width - t), next = _mm256_set1_epi32(period - 1 - t);
        for (int k = 0; k < 8; ++k) {
            const V offset = LaneOffsets(k);
            inside[k] = _mm256_or_si256(_mm256_cmpgt_epi32(end, offset),
                                        _mm256_cmpgt_epi32(offset, next));
        }
    }
    static void StoreGroupInside(uint32_t* at, intptr_t skew, const intptr_t* shift,
                                 const V* inside, V* out) {
        TransposeGroup<Avx2>(out);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            StoreInside(at + k * skew + shift[k], at + (k + 8) * skew - Lag + shift[k + 8],
                        out[k], inside[k]);
    }
};

}  // namespace

void BlurWaveAvx2(const WaveBlock& block) {
    if (block.apart.seventh) BlurWave<Avx2<WAVE_LAG_APART_AVX2, true>>::Blur(block);
    else BlurWave<Avx2<WAVE_LAG_AVX2, false>>::Blur(block);
    _mm256_zeroupper();
}
