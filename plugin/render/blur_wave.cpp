#include "render/blur_wave.h"

#include <cstring>
#include <initializer_list>

#include "render/blur_paths.h"
#include "render/blur_wave_guess.h"

namespace {

int32_t ChannelsDiffer(uint32_t a, uint32_t b) { return ((a ^ b) & 0x00FFFFFFu) != 0; }

// A lane's old pixel at column x, as the wave kept it.
uint32_t KeptPixel(const WaveBlock& blk, int32_t lanes, int32_t lane, int32_t x) {
    const int32_t lag = blk.apart.seventh ? WAVE_LAG_APART_AVX2 : WAVE_LAG_AVX2;
    return blk.kept[(x + WaveStartStep(lanes, lane, lag)) * lanes + WaveSlot(lanes, lane)];
}

// After a block of packed rows: each row whose guessed left neighbour was
// not the row above's true last pixel, or whose row above changed, is
// worked again from its first pixel with the kept old pixels, until it is
// past every column the row above changed and agrees with what the wave
// wrote; from there on the wave's chain was the true one.
void RepairPackedRows(const WaveBlock& blk, int32_t lanes, const uint32_t* guessed,
                      const FadeRule& rule) {
    int32_t changedEnd = 0;  // the row above changed in [0, changedEnd)
    uint32_t repaired = 0;
    for (int32_t i = 1; i < lanes; ++i) {
        uint32_t* const row = blk.rows + i * blk.pitch;
        const uint32_t* const above = row - blk.pitch;
        const uint32_t left = row[-1];
        if (changedEnd == 0 && !ChannelsDiffer(left, guessed[i])) continue;
        int32_t l[3] = {PixelChannel(left, 0), PixelChannel(left, 1), PixelChannel(left, 2)};
        int32_t x = 0;
        for (; x < blk.width; ++x) {
            const uint32_t c = KeptPixel(blk, lanes, i, x);
            const uint32_t r =
                x + 1 < blk.width ? KeptPixel(blk, lanes, i, x + 1) : blk.oldFirst[i];
            // The row below the block is still old in the frame.
            const uint32_t d =
                i + 1 < lanes ? KeptPixel(blk, lanes, i + 1, x) : row[x + blk.pitch];
            uint32_t pixel = row[x] & 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                const int32_t sum = 4 * PixelChannel(c, ch) + PixelChannel(r, ch) +
                                    PixelChannel(d, ch) + PixelChannel(above[x], ch) + l[ch];
                l[ch] = FoldedFade(sum, 3, rule.step, rule.background[ch]);
                pixel |= static_cast<uint32_t>(l[ch]) << (8 * ch);
            }
            if (x >= changedEnd && pixel == row[x]) break;
            row[x] = pixel;
            ++repaired;
        }
        changedEnd = x;
    }
    BlurSpeculationControl().repaired += repaired;
}

// Rows whose starts lie a multiple of 4 KB apart fall into the same sets of
// the first-level cache. How many places 4 KB apart the rows start at.
int32_t CachePlaces(intptr_t pitch) {
    uint32_t a = static_cast<uint32_t>(pitch * 4) & 4095u, b = 4096;
    while (a) {
        const uint32_t r = b % a;
        b = a;
        a = r;
    }
    return static_cast<int32_t>(4096 / b);
}

// More than four of a block's rows on each place. AVX2's sixteen rows
// then evict each other (1024 pixels a row ran three times slower) unless
// the halves lie apart and the edge lanes read copies, which packed rows
// do. SSE2's eight rows fill a place's eight ways and no more (the rows
// around the block are copies elsewhere): the wave still ran a fifth
// faster than the row lanes.
bool RowsAlias(intptr_t pitch, int32_t lanes) {
    const int32_t places = CachePlaces(pitch);
    return (lanes + places - 1) / places > 4;
}
bool AliasingFits(FrameView view, int32_t lanes) {
    return lanes == WAVE_LANES_SSE2 || view.pitch == view.width;
}

bool WaveFits(FrameView view, int32_t lanes) {
    // Narrow rows leave too few steps inside them; the lanes' reads before
    // and after a row stay inside the frame only with rows to spare.
    const BlurWaveUse use = BlurWaveControl();
    const bool wanted = view.pitch > view.width ? use != WAVE_NONE : use == WAVE_ALL;
    return wanted && view.width >= 32 && view.width <= WAVE_MAX_WIDTH &&
           view.height >= 2 + lanes && (!RowsAlias(view.pitch, lanes) || AliasingFits(view, lanes));
}

// The first word from `from` on (at most 1023 words on) whose place in
// the cache lies half of the frame rows' distance apart (2 KB when every
// row starts at one place, 1 KB at two) from the frame's column 0.
uint32_t* HalfApart(uint32_t* from, FrameView view) {
    const uintptr_t want = reinterpret_cast<uintptr_t>(view.pixels) +
                           static_cast<uintptr_t>(2048 / CachePlaces(view.pitch));
    return from + ((want - reinterpret_cast<uintptr_t>(from)) & 4095u) / 4;
}

// The copies of the edge lanes' rows, for every frame that needs them:
// each row's column 0 lies half apart from the frame's.
WaveEdgeRows ApartRows(FrameView view) {
    static_assert(WAVE_APART_ROW % 1024 == 0 &&
                      2 * WAVE_APART_BEFORE + WAVE_MAX_WIDTH <= WAVE_APART_ROW,
                  "every copy at the same place in the cache, with slack around its row");
    alignas(64) static uint32_t rows[4 * WAVE_APART_ROW + 1024];
    uint32_t* const first = HalfApart(rows + WAVE_APART_BEFORE, view);
    return WaveEdgeRows{first, first + WAVE_APART_ROW, first + 2 * WAVE_APART_ROW,
                        first + 3 * WAVE_APART_ROW};
}

// SSE2's complemented copies of the rows above and below each block,
// placed as the AVX2 copies are: the row above half apart from the
// frame's rows, the row below 1 KB on from it in the cache. On the stack
// they lay wherever the stack did, and where every row starts at one
// place in the cache (pitch 1024) the eight rows fill their sets' ways:
// there the blur ran 2-5% slower.
struct EdgeCopies {
    uint32_t* up;
    uint32_t* down;
};
EdgeCopies PlacedEdgeRows(FrameView view) {
    // Words from the row above's column 0 to the row below's: past the
    // row above and its slack, and a whole number of 4 KB and 1 KB on.
    enum { DOWN_AT = ((WAVE_EDGE_ROW * 4 + 4095) / 4096 * 4096 + 1024) / 4 };
    static_assert(DOWN_AT >= WAVE_MAX_WIDTH + WAVE_EDGE_AFTER + WAVE_EDGE_BEFORE,
                  "the two copies with their slack never overlap");
    alignas(64) static uint32_t rows[WAVE_EDGE_BEFORE + 1024 + DOWN_AT + WAVE_MAX_WIDTH +
                                     WAVE_EDGE_AFTER];
    uint32_t* const up = HalfApart(rows + WAVE_EDGE_BEFORE, view);
    return EdgeCopies{up, up + DOWN_AT};
}

// The rows around a block the edge lanes read, as they are before it: the
// rows above and row 7 finished and still to be made, rows 8 and 16 old.
void CopyApartRows(const WaveEdgeRows& apart, const uint32_t* rows, intptr_t pitch,
                   int32_t width) {
    const size_t bytes = static_cast<size_t>(width) * sizeof(uint32_t);
    std::memcpy(apart.above, rows - pitch, bytes);
    std::memcpy(apart.eighth, rows + 8 * pitch, bytes);
    std::memcpy(apart.below, rows + 16 * pitch, bytes);
}

}  // namespace

WaveBlock FadedWaveBlock(const FadeRule& rule, FrameView view) {
    WaveBlock blk{};
    blk.rows = view.pixels;
    blk.pitch = view.pitch;
    blk.width = view.width;
    blk.blocks = 1;
    for (int c = 0; c < 3; ++c) blk.top[c] = static_cast<int16_t>(8 * rule.background[c] + 7);
    blk.towardBlack = rule.background[0] == 0 && rule.background[1] == 0 && rule.background[2] == 0;
    blk.step = static_cast<int16_t>(rule.step);
    return blk;
}

BlurWaveUse& BlurWaveControl() {
    static BlurWaveUse use = WAVE_ALL;
    return use;
}

void BlurFrameWave(const RenderState& state, FrameView view, int32_t lanes) {
    if (!WaveFits(view, lanes)) {
        BlurFrameLanes(state, view, lanes);
        return;
    }
    BlurRowsLanes(state, view, lanes, 0, 1);
    const FadeRule& rule = state.fadeRule;
    WaveBlock blk = FadedWaveBlock(rule, view);
    const intptr_t p = view.pitch;
    const bool packed = view.pitch == view.width;
    // Padded rows in AVX2: every block in one wave. Each row's first pixel
    // reads the padding word before it.
    if (lanes == WAVE_LANES_AVX2 && !packed) {
        blk.rows = view.pixels + p;
        blk.blocks = (view.height - 2) / lanes;
        for (int32_t i = 0; i < lanes; ++i) blk.left[i] = blk.rows[i * p - 1];
        BlurWaveAvx2(blk);
        BlurSpeculationControl().waveRows += static_cast<uint32_t>(blk.blocks * lanes);
        BlurRowsLanes(state, view, lanes, 1 + blk.blocks * lanes, view.height);
        return;
    }
    // SSE2: the row above each block and the row below it, complemented.
    // Only the slack around the row needs setting: the lanes before a
    // row's start and past its end read it, and what they make reaches no
    // result.
    EdgeCopies edges{nullptr, nullptr};
    if (lanes == WAVE_LANES_SSE2) {
        edges = PlacedEdgeRows(view);
        for (uint32_t* const row : {edges.up, edges.down}) {
            std::memset(row - WAVE_EDGE_BEFORE, 0, WAVE_EDGE_BEFORE * sizeof(uint32_t));
            std::memset(row + view.width, 0, WAVE_EDGE_AFTER * sizeof(uint32_t));
        }
    }
    blk.up = edges.up;
    blk.down = edges.down;
    // Old pixels of one block of packed rows, kept for the repair: made
    // once, as wide as the widest row the wave takes.
    alignas(64) static uint32_t kept[WAVE_MAX_STEPS * WAVE_LANES_AVX2];
    blk.packed = packed;
    uint32_t oldFirst[WAVE_LANES_AVX2];
    blk.oldFirst = oldFirst;
    if (lanes == WAVE_LANES_AVX2 && RowsAlias(p, lanes)) blk.apart = ApartRows(view);
    const int32_t forced = BlurSpeculationControl().guess;
    uint32_t guessed[WAVE_LANES_AVX2];
    int32_t y0 = 1;
    for (; y0 + lanes < view.height; y0 += lanes) {
        blk.rows = view.pixels + y0 * p;
        // AVX2 takes the rows around the block straight from the frame.
        if (lanes == WAVE_LANES_SSE2) {
            CopyComplementedSse2(blk.rows - p, view.width, edges.up);
            CopyComplementedSse2(blk.rows + lanes * p, view.width, edges.down);
        }
        // The word before each row: padding, or in packed rows the row
        // above's last pixel, known only for the first row.
        for (int32_t i = 0; i < lanes; ++i) guessed[i] = blk.rows[i * p - 1];
        // A forced guess (tests) replaces every one, and is never sure.
        bool sure = false;
        if (packed && forced >= 0)
            for (int32_t i = 1; i < lanes; ++i)
                guessed[i] = static_cast<uint32_t>(forced & 0xFF) * 0x010101u;
        else if (packed)
            sure = GuessLeftsSse2(blk, lanes, guessed);
        blk.kept = packed && !sure ? kept : nullptr;
        for (int32_t i = 0; i < lanes; ++i) oldFirst[i] = blk.rows[(i + 1) * p];
        std::memcpy(blk.left, guessed, lanes * sizeof(uint32_t));
        if (blk.apart.seventh) CopyApartRows(blk.apart, blk.rows, p, view.width);
        if (lanes == WAVE_LANES_AVX2) BlurWaveAvx2(blk);
        else BlurWaveSse2(blk);
        if (blk.kept) RepairPackedRows(blk, lanes, guessed, rule);
        BlurSpeculationControl().waveRows += static_cast<uint32_t>(lanes);
    }
    BlurRowsLanes(state, view, lanes, y0, view.height);
}
