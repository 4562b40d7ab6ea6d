#include <immintrin.h>

#include "render/blur_wave_kernel.h"

// Sixteen rows in the 16-bit lanes of one register per channel: rows 0-7
// in the low half and 8-15 in the high half, which trails by a few more
// columns. Four steps at a time, each lane reads its row's next four
// pixels, a 4x4 transpose of whole pixels in each half turns them into two
// vectors per step (lanes 0-3 and 8-11, then 4-7 and 12-15), and the
// results go back the same way. Nothing crosses between the halves: the
// lanes at each half's edges take their neighbours from the frame.
namespace {

struct Avx2 {
    using V = __m256i;
    enum { Lanes = 16, Lag = WAVE_LAG_AVX2, Blocks = 1 };
    static V Set1(int16_t v) { return _mm256_set1_epi16(v); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Add(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V SubSat(V a, V b) { return _mm256_subs_epu16(a, b); }
    static V Min(V a, V b) { return _mm256_min_epi16(a, b); }
    static V Max(V a, V b) { return _mm256_max_epi16(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Sll2(V a) { return _mm256_slli_epi16(a, 2); }
    static V Srl3(V a) { return _mm256_srli_epi16(a, 3); }
    static V Slli8(V a) { return _mm256_slli_epi16(a, 8); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
    static V LoadLanes(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static void StoreLanes(int16_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static V CmpEq(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    static V Blend(V a, V b, V mask) { return _mm256_blendv_epi8(a, b, mask); }

    static __m128i Load4(const uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static V ByChannel(V px) {
        const V byChannel = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                             0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        return _mm256_shuffle_epi8(px, byChannel);
    }

    // Each half's bytes by channel, then both halves' channels side by side.
    static void Gather(V lo, V hi, V& blueGreen, V& redByte3) {
        const V a = ByChannel(lo), b = ByChannel(hi);
        blueGreen = _mm256_unpacklo_epi32(a, b);
        redByte3 = _mm256_unpackhi_epi32(a, b);
    }
    // The step's pixels as they came.
    static void KeepOld(uint32_t* kept, V lo, V hi) {
        StoreLanes(reinterpret_cast<int16_t*>(kept), lo);
        StoreLanes(reinterpret_cast<int16_t*>(kept + Lanes / 2), hi);
    }
    static void Split(V lo, V hi, V& blue, V& green, V& red, V& byte3) {
        V blueGreen, redByte3;
        Gather(lo, hi, blueGreen, redByte3);
        const V zero = Zero();
        byte3 = _mm256_unpackhi_epi8(zero, redByte3);
        blue = _mm256_unpacklo_epi8(blueGreen, zero);
        green = _mm256_unpackhi_epi8(blueGreen, zero);
        red = _mm256_unpacklo_epi8(redByte3, zero);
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

    // A group's four pixels of the row above (below) each half's first
    // (last) lane, per half as 16-bit blue and green, then red and byte 3,
    // in memory: each step's value is then one unaligned load away, in the
    // word the lane shift takes from it, with no shift of its own. Made a
    // group ahead, in the other of two sets, so that the loads never wait
    // on the stores that made them.
    enum { EDGE_SLACK = 8, EDGE_WORDS = EDGE_SLACK + 4 * 16 + EDGE_SLACK };
    struct EdgeStore {
        alignas(32) int16_t set[2][EDGE_WORDS];
    };
    struct Edges {
        const int16_t* at;  // the group's set, past its slack
    };
    enum { UP_BLUE_GREEN = 0, UP_RED = 16, DOWN_BLUE_GREEN = 32, DOWN_RED = 48 };
    template <int Vector>
    static V EdgeAt(const Edges& e, int word) {
        return _mm256_loadu_si256(reinterpret_cast<const V*>(e.at + Vector + word));
    }
    // Four pixels from lo's row at column loX and from hi's at hiX, one
    // set per half. At the block's end (AtEnd) hi's row may be the frame's
    // last, so only its words before the row's end are read.
    template <bool AtEnd>
    static void EdgePixels(const uint32_t* lo, int32_t loX, const uint32_t* hi, int32_t hiX,
                           int32_t width, V& blueGreen, V& red) {
        const __m128i high = AtEnd ? LoadBeforeEnd(hi, hiX, width) : Load4(hi + hiX);
        const V px = _mm256_inserti128_si256(_mm256_castsi128_si256(Load4(lo + loX)), high, 1);
        const V bytes = ByChannel(px), zero = Zero();
        blueGreen = _mm256_unpacklo_epi8(bytes, zero);
        red = _mm256_unpackhi_epi8(bytes, zero);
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
        V upBlueGreen, upRed, downBlueGreen, downRed;
        EdgePixels<false>(rows - p + shift[0], t, rows + 7 * p + shift[8], t - 8 - Lag, b.width,
                          upBlueGreen, upRed);
        EdgePixels<AtEnd>(rows + 8 * p + shift[7], t - 7, rows + 16 * p + shift[15],
                          t - 15 - Lag, b.width, downBlueGreen, downRed);
        V* const to = reinterpret_cast<V*>(store.set[(t >> 2) & 1] + EDGE_SLACK);
        _mm256_storeu_si256(to, upBlueGreen);
        _mm256_storeu_si256(to + 1, upRed);
        _mm256_storeu_si256(to + 2, downBlueGreen);
        _mm256_storeu_si256(to + 3, downRed);
    }
    struct NoShift {
        intptr_t operator[](int) const { return 0; }
    };
    static Edges EdgesAt(const EdgeStore& store, int32_t t) {
        return Edges{store.set[(t >> 2) & 1] + EDGE_SLACK};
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
    // Lane i takes lane i + 1's value; each half's last lane the edge's at
    // step J, loaded to lie in the half's first word.
    template <int J, int C>
    static V FromBelow(V v, const Edges& e) {
        const V edge = C == 2 ? EdgeAt<DOWN_RED>(e, J) : EdgeAt<DOWN_BLUE_GREEN>(e, (C == 1) * 4 + J);
        return _mm256_alignr_epi8(edge, v, 2);
    }
    // Lane i takes lane i - 1's value; each half's first lane the edge's,
    // loaded to lie in the half's last word.
    template <int J, int C>
    static V FromAbove(V v, const Edges& e) {
        const V edge =
            C == 2 ? EdgeAt<UP_RED>(e, J - 7) : EdgeAt<UP_BLUE_GREEN>(e, (C == 1) * 4 + J - 7);
        return _mm256_alignr_epi8(v, edge, 14);
    }


    // The pixels of the four steps from at: lane k's row starts skew words
    // on from lane k - 1's, and the high half Lag more; then shift[k] more.
    // Rows k and k + 8 go to p[(k & 3) + (k & 4)]: lanes 0-3 and 8-11 in
    // p[0..3], 4-7 and 12-15 in p[4..7].
    template <class Shift>
    static void LoadGroupBy(const uint32_t* at, intptr_t skew, const Shift& shift, V* p) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            p[k] = _mm256_inserti128_si256(
                _mm256_castsi128_si256(Load4(at + k * skew + shift[k])),
                Load4(at + (k + 8) * skew - Lag + shift[k + 8]), 1);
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
    BlurWave<Avx2>::Blur(block);
    _mm256_zeroupper();
}
