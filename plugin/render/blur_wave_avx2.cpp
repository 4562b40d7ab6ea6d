#include <immintrin.h>

#include "render/blur_wave_kernel.h"

// Sixteen rows in the 16-bit lanes of one register per channel: rows 0-7
// in the low half and 8-15 in the high half. Four steps at a time, each
// lane reads its row's next four pixels, a 4x4 transpose of whole pixels in
// each half turns them into two vectors per step (lanes 0-3 and 8-11, then
// 4-7 and 12-15), and the results go back the same way.
namespace {

struct Avx2 {
    using V = __m256i;
    enum { Lanes = 16 };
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
    static V UnpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V UnpackHi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V LoadLanes(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static void StoreLanes(int16_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static V Blend(V a, V b, V mask) { return _mm256_blendv_epi8(a, b, mask); }

    static V Load128(const void* p) {
        return _mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(p)));
    }

    // Each half's bytes by channel, then both halves' channels side by side.
    static void Gather(V lo, V hi, V& blueGreen, V& redByte3) {
        const V byChannel = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                             0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        const V a = _mm256_shuffle_epi8(lo, byChannel), b = _mm256_shuffle_epi8(hi, byChannel);
        blueGreen = _mm256_unpacklo_epi32(a, b);
        redByte3 = _mm256_unpackhi_epi32(a, b);
    }

    // Lane i takes lane i + 1's value; the last lane takes *below.
    static V FromBelow(V v, const int16_t* below) {
        return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, Load128(below), 0x21), v, 2);
    }
    // Lane i takes lane i - 1's value; the first lane takes *above.
    static V FromAbove(V v, const int16_t* above) {
        return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, Load128(above - 7), 0x02), 14);
    }

    // Four vectors of four 32-bit words in each half, rows to columns.
    static void Transpose(V& a, V& b, V& c, V& d) {
        const V x0 = _mm256_unpacklo_epi32(a, b), x1 = _mm256_unpackhi_epi32(a, b);
        const V x2 = _mm256_unpacklo_epi32(c, d), x3 = _mm256_unpackhi_epi32(c, d);
        a = _mm256_unpacklo_epi64(x0, x2);
        b = _mm256_unpackhi_epi64(x0, x2);
        c = _mm256_unpacklo_epi64(x1, x3);
        d = _mm256_unpackhi_epi64(x1, x3);
    }
    // Rows k and k + 8 go to p[(k & 3) + (k & 4)]: lanes 0-3 and 8-11 in
    // p[0..3], 4-7 and 12-15 in p[4..7].
    static void TransposeGroup(V* p) {
        Transpose(p[0], p[1], p[2], p[3]);
        Transpose(p[4], p[5], p[6], p[7]);
    }

    // The pixels of the four steps from at: lane k's row starts skew words
    // on from lane k - 1's.
    static void LoadGroup(const uint32_t* at, intptr_t skew, V* p) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            p[k] = _mm256_inserti128_si256(Load128(at + k * skew),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                               at + (k + 8) * skew)),
                                           1);
        TransposeGroup(p);
    }
    static void LoadGroupPatched(const uint32_t* at, intptr_t skew, int32_t width, int32_t column,
                                 const uint32_t* oldFirst, V* p) {
        for (int k = 0; k < 8; ++k) {
            alignas(32) uint32_t px[8];
            PatchedRow(at + k * skew, width, column - k, oldFirst[k], px);
            PatchedRow(at + (k + 8) * skew, width, column - k - 8, oldFirst[k + 8], px + 4);
            p[k] = _mm256_load_si256(reinterpret_cast<const V*>(px));
        }
        TransposeGroup(p);
    }
    static void StoreGroup(uint32_t* at, intptr_t skew, V* out) {
        TransposeGroup(out);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + k * skew),
                             _mm256_castsi256_si128(out[k]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + (k + 8) * skew),
                             _mm256_extracti128_si256(out[k], 1));
        }
    }
    static void StoreGroupEdge(uint32_t* at, intptr_t skew, int32_t t, int32_t width, V* out) {
        TransposeGroup(out);
        for (int k = 0; k < 8; ++k) {
            alignas(32) uint32_t px[8];
            _mm256_store_si256(reinterpret_cast<V*>(px), out[k]);
            StoreInside(at + k * skew, t - k, width, px);
            StoreInside(at + (k + 8) * skew, t - k - 8, width, px + 4);
        }
    }
};

}  // namespace

void BlurWaveAvx2(const WaveBlock& block) {
    BlurWave<Avx2>::Blur(block);
    _mm256_zeroupper();
}

void MakeWavePlanesAvx2(const uint32_t* row, int32_t width, int16_t* const* planes) {
    const __m256i byChannel = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11,
                                               15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7,
                                               11, 15);
    // Each half's blue, green, red and byte 3 words, then all blue, all green.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        const __m256i bytes =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(px, byChannel), order);
        const __m256i blueGreen = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes));
        const __m256i red = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[0] + x),
                         _mm256_castsi256_si128(blueGreen));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[1] + x),
                         _mm256_extracti128_si256(blueGreen, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[2] + x), _mm256_castsi256_si128(red));
    }
    for (; x < width; ++x)
        for (int c = 0; c < 3; ++c) planes[c][x] = static_cast<int16_t>((row[x] >> (8 * c)) & 0xFF);
    _mm256_zeroupper();
}
