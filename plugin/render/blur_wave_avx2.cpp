#include <immintrin.h>

#include "render/blur_wave.h"

// Sixteen rows in the 16-bit lanes of one register per channel: rows 0-7
// in the low half and 8-15 in the high half. Four steps at a time, each
// lane reads its row's next four pixels, a 4x4 transpose of whole pixels in
// each half turns them into one vector of lanes per step, and the results
// go back the same way.
namespace {

using V = __m256i;

#define WAVE_INLINE inline __attribute__((always_inline))

WAVE_INLINE V LoadPair(const uint32_t* low, const uint32_t* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Four vectors of four 32-bit words in each half, rows to columns.
WAVE_INLINE void Transpose(V& a, V& b, V& c, V& d) {
    const V x0 = _mm256_unpacklo_epi32(a, b), x1 = _mm256_unpackhi_epi32(a, b);
    const V x2 = _mm256_unpacklo_epi32(c, d), x3 = _mm256_unpackhi_epi32(c, d);
    a = _mm256_unpacklo_epi64(x0, x2);
    b = _mm256_unpackhi_epi64(x0, x2);
    c = _mm256_unpacklo_epi64(x1, x3);
    d = _mm256_unpackhi_epi64(x1, x3);
}

struct Lanes {
    V b, g, r;
};

// One step's pixels, lanes 0-3 and 8-11 in lo, 4-7 and 12-15 in hi, as a
// 16-bit vector of lanes per channel: each half's bytes gathered by channel,
// then the two halves' channels side by side and widened.
WAVE_INLINE Lanes Part(V lo, V hi, V byChannel) {
    const V a = _mm256_shuffle_epi8(lo, byChannel), b = _mm256_shuffle_epi8(hi, byChannel);
    const V blueGreen = _mm256_unpacklo_epi32(a, b), redByte3 = _mm256_unpackhi_epi32(a, b);
    const V zero = _mm256_setzero_si256();
    return Lanes{_mm256_unpacklo_epi8(blueGreen, zero), _mm256_unpackhi_epi8(blueGreen, zero),
                 _mm256_unpacklo_epi8(redByte3, zero)};
}

WAVE_INLINE V Load128(const int16_t* p) {
    return _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Lane i takes lane i + 1's value; the last lane takes *below.
WAVE_INLINE V FromBelow(V v, const int16_t* below) {
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, Load128(below), 0x21), v, 2);
}

// Lane i takes lane i - 1's value; the first lane takes above[7].
WAVE_INLINE V FromAbove(V v, const int16_t* above) {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, Load128(above), 0x02), 14);
}

struct Fold {
    V step, minusStep, top[3];
};

template <bool ToBlack>
WAVE_INLINE V Fade(V sum, const Fold& f, int c) {
    if (ToBlack) return _mm256_subs_epu16(_mm256_srli_epi16(sum, 3), f.step);
    const V e = _mm256_min_epi16(_mm256_max_epi16(_mm256_sub_epi16(f.top[c], sum), f.minusStep),
                                 f.step);
    return _mm256_srli_epi16(_mm256_add_epi16(sum, e), 3);
}

// One channel of one step: made, every lane's result of the step before,
// moves on to this step's; now and next are the old values at this step
// and the next.
template <bool ToBlack, bool Packed>
WAVE_INLINE V Channel(V now, V next, V made, const int16_t* down, const int16_t* up,
                      const Fold& f, int c, int16_t* terms) {
    const V old = _mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(now, 2), next),
                                   FromBelow(next, down));
    if (Packed) _mm256_storeu_si256(reinterpret_cast<V*>(terms), old);
    return Fade<ToBlack>(_mm256_add_epi16(_mm256_add_epi16(old, made), FromAbove(made, up)), f,
                         c);
}

struct Wave {
    Lanes now;           // every lane's old pixel at this step
    V byte3Lo, byte3Hi;  // its byte 3, in the pixels' layout
    Lanes made;          // every lane's result of the step before
};

// The planes and the fold, for the whole block.
struct Block {
    const int16_t* up[3];
    const int16_t* down[3];
    int16_t* terms;
    const uint32_t* oldFirst;
    int32_t width;
    Fold f;
    V byChannel, byte3;
};

// One step: returns the new pixels in the pixels' layout.
template <bool ToBlack, bool Packed>
WAVE_INLINE void Step(Wave& w, V nextLo, V nextHi, const Block& b, int32_t t, V& outLo,
                      V& outHi) {
    const Lanes next = Part(nextLo, nextHi, b.byChannel);
    w.made.b = Channel<ToBlack, Packed>(w.now.b, next.b, w.made.b, b.down[0] + t - 15, b.up[0] + t - 7,
                                b.f, 0, b.terms + (3 * t + 0) * 16);
    w.made.g = Channel<ToBlack, Packed>(w.now.g, next.g, w.made.g, b.down[1] + t - 15, b.up[1] + t - 7,
                                b.f, 1, b.terms + (3 * t + 1) * 16);
    w.made.r = Channel<ToBlack, Packed>(w.now.r, next.r, w.made.r, b.down[2] + t - 15, b.up[2] + t - 7,
                                b.f, 2, b.terms + (3 * t + 2) * 16);
    const V blueGreen = _mm256_or_si256(w.made.b, _mm256_slli_epi16(w.made.g, 8));
    outLo = _mm256_or_si256(_mm256_unpacklo_epi16(blueGreen, w.made.r), w.byte3Lo);
    outHi = _mm256_or_si256(_mm256_unpackhi_epi16(blueGreen, w.made.r), w.byte3Hi);
    w.now = next;
    w.byte3Lo = _mm256_and_si256(nextLo, b.byte3);
    w.byte3Hi = _mm256_and_si256(nextHi, b.byte3);
}

// Four pixels of lane k's row from column on.
WAVE_INLINE __m128i PatchedRow(const uint32_t* at, const Block& b, int32_t column, int k) {
    const int32_t j = b.width - column;
    if (j < 0 || j > 3) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    alignas(16) uint32_t px[4];
    for (int s = 0; s < 4; ++s) px[s] = s == j ? b.oldFirst[k] : at[s];
    return _mm_load_si128(reinterpret_cast<const __m128i*>(px));
}

// The pixels of steps t + 1 to t + 4, transposed: p[j] lanes 0-3 and 8-11,
// p[4 + j] lanes 4-7 and 12-15, of step t + 1 + j. at is the block's first
// row at column t + 1; each row below starts a column earlier.
WAVE_INLINE void LoadGroup(const uint32_t* at, intptr_t skew, V* p) {
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        const int q = (k & 3) + (k & 4);
        p[q] = LoadPair(at + k * skew, at + (k + 8) * skew);
    }
    Transpose(p[0], p[1], p[2], p[3]);
    Transpose(p[4], p[5], p[6], p[7]);
}

// The same where a row's four pixels may reach the word after its end: in
// packed rows that is the next row's first pixel, long since blurred, so
// its old value goes in instead.
WAVE_INLINE void LoadGroupPatched(const uint32_t* at, intptr_t skew, const Block& b,
                                  int32_t column, V* p) {
    for (int k = 0; k < 8; ++k) {
        const int q = (k & 3) + (k & 4);
        p[q] = _mm256_inserti128_si256(_mm256_castsi128_si256(PatchedRow(at + k * skew, b, column - k, k)),
                                       PatchedRow(at + (k + 8) * skew, b, column - k - 8, k + 8), 1);
    }
    Transpose(p[0], p[1], p[2], p[3]);
    Transpose(p[4], p[5], p[6], p[7]);
}

// Steps t to t + 3. Inside the rows every lane's four pixels go straight
// back; at the block's ends (Edge) only those inside its row do, and a
// lane reaching its row's first pixel takes the row's true left neighbour.
template <bool ToBlack, bool Packed, bool Edge>
WAVE_INLINE void Group(Wave& w, const Block& b, uint32_t* rows, intptr_t skew, int32_t width,
                       int32_t t, const Lanes& left, const int16_t* laneMask) {
    uint32_t* const at = rows + t;
    V in[8];
    if (Packed && Edge) LoadGroupPatched(at + 1, skew, b, t + 1, in);
    else LoadGroup(at + 1, skew, in);
    V out[8];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        Step<ToBlack, Packed>(w, in[j], in[4 + j], b, t + j, out[j], out[4 + j]);
        if (Edge && t + j + 1 < 16) {
            // Lane t + j + 1 works its row's first pixel next.
            const V m =
                _mm256_loadu_si256(reinterpret_cast<const V*>(laneMask + 16 - (t + j + 1)));
            w.made.b = _mm256_blendv_epi8(w.made.b, left.b, m);
            w.made.g = _mm256_blendv_epi8(w.made.g, left.g, m);
            w.made.r = _mm256_blendv_epi8(w.made.r, left.r, m);
        }
    }
    Transpose(out[0], out[1], out[2], out[3]);
    Transpose(out[4], out[5], out[6], out[7]);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        const int q = (k & 3) + (k & 4);
        const __m128i low = _mm256_castsi256_si128(out[q]);
        const __m128i high = _mm256_extracti128_si256(out[q], 1);
        uint32_t* const rowLow = at + k * skew;
        uint32_t* const rowHigh = at + (k + 8) * skew;
        if (!Edge) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rowLow), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rowHigh), high);
            continue;
        }
        alignas(16) uint32_t px[2][4];
        _mm_store_si128(reinterpret_cast<__m128i*>(px[0]), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(px[1]), high);
        for (int s = 0; s < 4; ++s) {
            const int32_t x = t + s - k;
            if (x >= 0 && x < width) rowLow[s] = px[0][s];
            if (x - 8 >= 0 && x - 8 < width) rowHigh[s] = px[1][s];
        }
    }
}

template <bool ToBlack, bool Packed>
void Run(const WaveBlock& blk) {
    Block b;
    b.terms = blk.terms;
    b.oldFirst = blk.oldFirst;
    b.width = blk.width;
    b.f.step = _mm256_set1_epi16(ToBlack ? blk.step : static_cast<int16_t>(blk.step << 3));
    b.f.minusStep = _mm256_set1_epi16(static_cast<int16_t>(-(blk.step << 3)));
    for (int c = 0; c < 3; ++c) {
        b.f.top[c] = _mm256_set1_epi16(blk.top[c]);
        b.up[c] = blk.up[c];
        b.down[c] = blk.down[c];
    }
    b.byChannel = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8,
                                   12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    b.byte3 = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    alignas(32) int16_t laneMask[48] = {};
    laneMask[16] = -1;
    const Lanes left{_mm256_loadu_si256(reinterpret_cast<const V*>(blk.left[0])),
                     _mm256_loadu_si256(reinterpret_cast<const V*>(blk.left[1])),
                     _mm256_loadu_si256(reinterpret_cast<const V*>(blk.left[2]))};
    uint32_t* const rows = blk.rows;
    const intptr_t skew = blk.pitch - 1;
    const int32_t width = blk.width;
    Wave w;
    {
        // Step 0's old pixels: the last of the group before it.
        V in[8];
        LoadGroup(rows - 3, skew, in);
        w.now = Part(in[3], in[7], b.byChannel);
        w.byte3Lo = _mm256_and_si256(in[3], b.byte3);
        w.byte3Hi = _mm256_and_si256(in[7], b.byte3);
    }
    w.made = left;
    // Lane 15 works its row's last pixel at step width + 14.
    const int32_t steps = width + 15;
    int32_t t = 0;
    for (; t < 16; t += 4) Group<ToBlack, Packed, true>(w, b, rows, skew, width, t, left, laneMask);
    // The main groups read no word past a row's end.
    for (; t + 4 < width; t += 4)
        Group<ToBlack, Packed, false>(w, b, rows, skew, width, t, left, laneMask);
    for (; t < steps; t += 4) Group<ToBlack, Packed, true>(w, b, rows, skew, width, t, left, laneMask);
    _mm256_zeroupper();
}

}  // namespace

void BlurWaveAvx2(const WaveBlock& block) {
    if (block.terms) {
        if (block.towardBlack) Run<true, true>(block);
        else Run<false, true>(block);
    } else {
        if (block.towardBlack) Run<true, false>(block);
        else Run<false, false>(block);
    }
}

void MakeWavePlanesAvx2(const uint32_t* row, int32_t width, int16_t* const* planes) {
    const V byChannel = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0,
                                         4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    // Each half's blue, green, red and byte 3 words, then all blue, all green.
    const V order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const V px = _mm256_loadu_si256(reinterpret_cast<const V*>(row + x));
        const V bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(px, byChannel), order);
        const V blueGreen = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes));
        const V red = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1));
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
