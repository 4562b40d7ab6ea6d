// The wave of rows against the plain code, word for word, where its own
// edges lie: heights around whole blocks of rows, the shortest rows it
// takes, the word before each row, every fade step.
#include <gtest/gtest.h>

#include <vector>

#include "blur_test_frames.h"
#include "faded_state.h"
#include "guarded_frame.h"
#include "render/blur_wave.h"
#include "render/blur_wave_guess.h"

// Heights from one block of rows less one to three blocks and a few,
// widths from one pixel past the shortest row the wave takes (and the
// shorter ones it leaves to the lanes), rows packed or padded by one to
// four words.
TEST(BlurWave, MatchesPlainCodeAroundBlocks) {
    PathRestorer restore;
    uint32_t seed = 101;
    for (int32_t height : {17, 18, 19, 33, 34, 35, 36, 50, 51}) {
        for (int32_t width : {1, 5, 20, 31, 32, 33, 34, 35, 36, 37, 39, 40, 47, 64, 65, 97}) {
            for (int32_t pitch : {width, width + 1 + static_cast<int32_t>(Next(seed) % 4)}) {
                const int32_t background =
                    Next(seed) % 3 ? 0 : static_cast<int32_t>(Next(seed) & 0xFFFFFF);
                const RenderState s =
                    FadedState(width, height, background, static_cast<int32_t>(Next(seed) % 40));
                ExpectLanesMatch(s, {width, height, pitch}, Next(seed));
            }
        }
    }
}

// Every fade step toward black (one saturating subtraction in the wave)
// and toward a random colour (the full fold).
TEST(BlurWave, MatchesPlainCodeAtEveryStep) {
    PathRestorer restore;
    uint32_t seed = 103;
    for (int32_t step = 0; step < 128; ++step) {
        for (int32_t background : {0, static_cast<int32_t>(Next(seed) & 0xFFFFFF)}) {
            const RenderState s = FadedState(61, 35, background, step);
            ExpectLanesMatch(s, {61, 35, 64}, Next(seed));
            ExpectLanesMatch(s, {61, 35, 61}, Next(seed));
        }
    }
}

// The docked sizes and wide rows, up to the widest the wave takes and past
// it, in one block and in several; the padding word before each row is
// what every first pixel reads.
TEST(BlurWave, MatchesPlainCodeAtUsersSizes) {
    PathRestorer restore;
    const Shape shapes[] = {{275, 116, 276}, {550, 232, 552}, {1023, 40, 1024},
                            {1024, 37, 1028}, {2048, 19, 2049}, {2049, 18, 2052},
                            {2048, 35, 2051}, {2047, 52, 2048}, {275, 116, 275},
                            {640, 50, 640}, {2048, 20, 2048}};
    uint32_t seed = 107;
    for (const Shape& sh : shapes) {
        for (int32_t background : {0, 0x00204080}) {
            const RenderState s = FadedState(sh.width, sh.height, background, 3);
            GuardedFrame frame = NoisyFrame(sh, Next(seed));
            // Padding at its brightest and darkest in turn, so a first pixel
            // that read anything else would show.
            for (int32_t y = 0; y < sh.height; ++y)
                for (int32_t x = sh.width; x < sh.pitch; ++x)
                    frame.at(x, y) = y % 2 ? 0xFFFFFFFFu : 0x01000000u;
            ExpectLanesMatchOn(s, sh, frame);
        }
    }
}

// Padded rows in AVX2 run as one wave through every block: one, two and
// many blocks, with every count of rows left below the last (which the
// row lanes take), the shortest rows and longer ones at each width modulo
// four (where the lanes go on to their next rows at different steps of a
// group), noise in the padding (each next row's left neighbour), and the
// fade toward black, toward a colour and none.
TEST(BlurWave, OneWaveThroughBlocksOfPaddedRows) {
    PathRestorer restore;
    uint32_t seed = 127;
    std::vector<int32_t> heights = {18, 34, 66, 82, 116};
    for (int32_t left = 1; left < 16; ++left) heights.push_back(34 + left);
    for (int32_t height : heights) {
        for (int32_t width : {32, 33, 34, 35, 36, 37, 38, 39, 40, 61, 62, 63, 64, 275}) {
            const Shape sh{width, height, width + 1 + static_cast<int32_t>(Next(seed) % 4)};
            for (int32_t background : {0, static_cast<int32_t>(Next(seed) & 0xFFFFFF)})
                for (int32_t step : {0, 1 + static_cast<int32_t>(Next(seed) % 12)})
                    ExpectLanesMatch(FadedState(width, height, background, step), sh, Next(seed));
        }
    }
}

// Where one block's rows meet the next's: the first lane reads as its
// upper row the row the last lane made a row earlier, and the last lane
// reads as old the row the first lane works a row later. Bright rows
// there and where the halves meet, on black, with no fade, so a row read
// at the wrong time or from the wrong block would show.
TEST(BlurWave, RowsWhereBlocksMeetCrossExactly) {
    PathRestorer restore;
    const Shape shapes[] = {{32, 34, 33}, {35, 50, 36}, {40, 66, 42}, {97, 51, 100},
                            {275, 116, 276}};
    for (const Shape& sh : shapes) {
        GuardedFrame frame(sh.width, sh.height, sh.pitch);
        for (int32_t y = 16; y < sh.height; y += 8)
            for (int32_t row : {y, y + 1})
                if (row < sh.height)
                    for (int32_t x = 0; x < sh.width; ++x)
                        frame.at(x, row) = (x + row) % 3 ? 0x00FFFFFFu : 0x7F102030u;
        // Padding bright and dark by turns, and by turns again from one
        // block to the next: each next row's left neighbour.
        for (int32_t y = 0; y < sh.height; ++y)
            for (int32_t x = sh.width; x < sh.pitch; ++x)
                frame.at(x, y) = (y + y / 16) % 2 ? 0x00FFFFFFu : 0x01000000u;
        for (int32_t step : {0, 2})
            ExpectLanesMatchOn(FadedState(sh.width, sh.height, 0, step), sh, frame);
    }
}

// Packed rows whose guessed left neighbours cannot be right: each row must
// be worked again from its first pixel, and the rows below that took a
// changed pixel as their upper neighbour after it, back to the plain
// result.
TEST(BlurWave, WrongGuessesInPackedRowsAreRepaired) {
    PathRestorer restore;
    uint32_t seed = 109;
    const Shape shapes[] = {{64, 40, 64}, {275, 50, 275}, {550, 34, 550}, {1024, 18, 1024},
                            {33, 19, 33}};
    for (int32_t guess : {0, 255, 128}) {
        BlurSpeculationControl().guess = guess;
        BlurSpeculationControl().repaired = 0;
        for (const Shape& sh : shapes) {
            for (int32_t step : {0, 1, 8}) {
                for (int32_t background : {0, static_cast<int32_t>(Next(seed) & 0xFFFFFF)}) {
                    const RenderState s = FadedState(sh.width, sh.height, background, step);
                    ExpectLanesMatch(s, sh, Next(seed));
                }
            }
        }
        EXPECT_GT(BlurSpeculationControl().repaired, 0u) << "guess " << guess;
    }
}

// Flat bands with no fade: a chain holds still at either of two
// neighbouring values there, so a row started from the wrong one stays
// wrong across the whole band, and so does every row below it that reads
// it; the repair must follow them all the way.
TEST(BlurWave, FlatBandsInPackedRowsAreRepairedAcross) {
    PathRestorer restore;
    const Shape shapes[] = {{275, 40, 275}, {550, 36, 550}, {800, 20, 800}, {1024, 18, 1024}};
    for (int32_t guess : {-1, 0, 255}) {
        BlurSpeculationControl().guess = guess;
        for (const Shape& sh : shapes) {
            const GuardedFrame frame = FlatBandsFrame(sh, 7);
            for (int32_t step : {0, 1, 3})
                for (int32_t background : {0, 0x00404040})
                    ExpectLanesMatchOn(FadedState(sh.width, sh.height, background, step), sh,
                                       frame);
        }
    }
}

// A flat grey field with a dark run in the middle of every fourth row.
// With no fade, past the run such a row's chain climbs back to one below
// the field and holds there, while its guess, worked from above, holds at
// the field itself: guesses neither sure nor right.
GuardedFrame DarkRunsFrame(const Shape& sh, uint32_t grey) {
    GuardedFrame frame(sh.width, sh.height, sh.pitch);
    for (int32_t y = 0; y < sh.height; ++y)
        for (int32_t x = 0; x < sh.pitch; ++x)
            frame.at(x, y) = y % 4 == 3 && x >= sh.width / 3 && x < sh.width / 3 + 10
                                 ? 0x5A000000u
                                 : grey * 0x010101u;
    return frame;
}

// The usual guesses there, wrong and not sure: the wave keeps the old
// pixels and repairs every row after such a run, and the rows below it.
TEST(BlurWave, UnsureWrongGuessesInPackedRowsAreRepaired) {
    PathRestorer restore;
    BlurSpeculationControl().guess = -1;
    const Shape shapes[] = {{33, 19, 33}, {64, 18, 64}, {275, 40, 275}, {640, 34, 640}};
    for (const Shape& sh : shapes)
        for (uint32_t grey : {100u, 201u})
            ExpectLanesMatchOn(FadedState(sh.width, sh.height, 0, 0), sh,
                               DarkRunsFrame(sh, grey));
}

// In AVX2 the lanes of the high half trail a few columns more, and the
// rows where the halves meet cross between them through the frame: lane
// 7's lower row is still old when it reads it, lane 8's upper row already
// new. Bright rows there, and in the row below the block, on black, with
// no fade, so a neighbour taken at the wrong time or column would show.
TEST(BlurWave, RowsWhereTheHalvesMeetCrossExactly) {
    PathRestorer restore;
    const Shape shapes[] = {{32, 18, 33}, {33, 18, 33}, {36, 18, 36}, {40, 34, 41},
                            {97, 35, 100}, {550, 18, 552}, {550, 34, 550}};
    for (const Shape& sh : shapes) {
        GuardedFrame frame(sh.width, sh.height, sh.pitch);
        for (int32_t y : {8, 9, 17, 25, 26})
            if (y < sh.height)
                for (int32_t x = 0; x < sh.width; ++x)
                    frame.at(x, y) = (x + y) % 3 ? 0x00FFFFFFu : 0x7F102030u;
        for (int32_t x = 0; x < sh.width; x += 5) frame.at(x, 1) = 0x00F0E0D0u;
        for (int32_t step : {0, 2})
            ExpectLanesMatchOn(FadedState(sh.width, sh.height, 0, step), sh, frame);
    }
}

// Rows whose starts share cache sets (pitches of 512 pixels and their
// multiples) take the wave: AVX2 packed, with the edge lanes' rows read
// from copies (row 7 as the wave makes it, rows 8 and 16 old, the row
// above finished), SSE2 packed or padded. Each AVX2 block's rows 7 and 8
// far apart (bright stripes over black), the rows around each block
// bright in other stripes, no fade, so a copy read stale, a block late or
// at the wrong column shows.
TEST(BlurWave, AliasingRowsTakeTheWave) {
    PathRestorer restore;
    struct Case {
        Shape sh;
        SimdPath path;
    };
    const Case cases[] = {{{1024, 18, 1024}, SIMD_AVX2}, {{1024, 50, 1024}, SIMD_AVX2},
                          {{512, 35, 512}, SIMD_AVX2},   {{2048, 34, 2048}, SIMD_AVX2},
                          {{1024, 768, 1024}, SIMD_AVX2}, {{1024, 27, 1024}, SIMD_SSE2},
                          {{1022, 26, 1024}, SIMD_SSE2}, {{2047, 19, 2048}, SIMD_SSE2}};
    uint32_t seed = 127;
    for (const Case& c : cases) {
        if (!SimdPathAvailable(c.path)) continue;
        const Shape& sh = c.sh;
        const int32_t lanes = c.path == SIMD_AVX2 ? WAVE_LANES_AVX2 : WAVE_LANES_SSE2;
        GuardedFrame frame = NoisyFrame(sh, Next(seed));
        for (int32_t y = 0; y < sh.height; ++y) {
            // Block rows run from frame row 1 on, sixteen a block.
            const int32_t row = (y + 15) % 16;
            for (int32_t x = 0; x < sh.width; ++x) {
                const bool stripe = (x / 3 + y) % 2 == 0;
                if (row == 7) frame.at(x, y) = stripe ? 0x00FFFFFFu : 0x7F000000u;
                if (row == 8) frame.at(x, y) = stripe ? 0x00000000u : 0x00F0F0F0u;
                if (row == 15) frame.at(x, y) = x % 5 ? 0x00E0FFD0u : 0x00000000u;
            }
        }
        for (int32_t guess : {-1, 0}) {
            BlurSpeculationControl().guess = guess;
            for (int32_t step : {0, 2}) {
                const RenderState s = FadedState(sh.width, sh.height, 0, step);
                ExpectLanesMatchOn(s, sh, frame);
                // The wave, not the row lanes, took the frame.
                SetSimdPath(c.path);
                BlurWaveControl() = WAVE_ALL;
                BlurSpeculationControl().waveRows = 0;
                GuardedFrame blurred = frame;
                BlurFrame(s, FrameView{blurred.pixels(), sh.pitch, sh.width, sh.height});
                EXPECT_EQ(BlurSpeculationControl().waveRows,
                          static_cast<uint32_t>((sh.height - 2) / lanes * lanes))
                    << SimdPathName(c.path) << " " << sh.width << "x" << sh.height << " pitch "
                    << sh.pitch;
            }
        }
    }
}

// Frames exactly pitch x height words on the heap, padded and packed, of
// one block and of several, most of them with their last row right below
// the wave's last block: the sanitizer
// build faults on any read past the frame by the lanes that take that row
// from the frame, and by the lanes running on past their rows' ends.
TEST(BlurWave, ReadsNothingPastTheFrame) {
    PathRestorer restore;
    const Shape shapes[] = {{32, 18, 32}, {32, 18, 36}, {35, 18, 36}, {37, 34, 37},
                            {40, 34, 44}, {48, 18, 49}, {97, 18, 100}, {550, 18, 552},
                            {550, 34, 550}, {275, 18, 276}, {32, 34, 33}, {33, 50, 34},
                            {38, 82, 39}, {275, 114, 276}, {275, 116, 276},
                            {1024, 18, 1024}, {512, 34, 512}, {2048, 19, 2048}};
    uint32_t seed = 113;
    for (const Shape& sh : shapes)
        ExpectExactSizeFrameMatches(FadedState(sh.width, sh.height, 0, 3), sh, seed);
}

// Packed rows: each row's last pixel takes the next row's first pixel as
// its right neighbour, as it was before the blur, though the wave blurred
// that pixel long before. A bright first column on black, with no fade,
// so the old and the new first pixel differ by far, at every width modulo
// four (where the inner groups stop short of the rows' ends or reach them).
TEST(BlurWave, PackedRowsEndOnTheNextRowsOldFirstPixel) {
    PathRestorer restore;
    for (int32_t width : {32, 33, 34, 35, 36, 64, 275, 640}) {
        for (int32_t height : {18, 34, 35}) {
            const Shape sh{width, height, width};
            GuardedFrame frame(sh.width, sh.height, sh.pitch);
            for (int32_t y = 0; y < height; ++y) {
                frame.at(0, y) = 0x00FFFFFFu;
                frame.at(width - 1, y) = 0x40000000u;
            }
            for (int32_t step : {0, 1})
                ExpectLanesMatchOn(FadedState(width, height, 0, step), sh, frame);
        }
    }
}

// Each channel and byte 3 at its extremes beside the others at theirs: a
// channel taken with a neighbour's bits, or byte 3 that picked up a
// channel's (or lost its own), shows at once. Padded and packed rows, the
// fade toward black, toward white and none.
TEST(BlurWave, ChannelsAndByte3StayApartAtTheirExtremes) {
    PathRestorer restore;
    const uint32_t words[] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu,
                              0xFFFFFFFFu, 0x80FF00FFu, 0x7F00FF00u, 0x00000000u};
    const Shape shapes[] = {{64, 35, 65}, {64, 35, 64}, {275, 26, 276}, {275, 26, 275}};
    for (const Shape& sh : shapes) {
        GuardedFrame frame(sh.width, sh.height, sh.pitch);
        for (int32_t y = 0; y < sh.height; ++y)
            for (int32_t x = 0; x < sh.width; ++x) frame.at(x, y) = words[(x * 3 + y * 5) % 8];
        for (int32_t background : {0, 0xFFFFFF})
            for (int32_t step : {0, 1, 127})
                ExpectLanesMatchOn(FadedState(sh.width, sh.height, background, step), sh, frame);
    }
}

// Every channel at 0, 1, 254 or 255 beside neighbours at the others, byte
// 3 differing from pixel to pixel: where the byte averages' carries and
// the fade's saturating steps bite. Backgrounds with channels at both
// ends and between, steps up to past a byte, padded and packed rows.
TEST(BlurWave, ChannelExtremesMeetEveryFade) {
    PathRestorer restore;
    const uint32_t levels[] = {0x00, 0x01, 0xFE, 0xFF};
    const uint32_t byte3s[] = {0x00, 0xFF, 0x01, 0x80};
    const Shape shapes[] = {{64, 35, 65}, {64, 35, 64}, {97, 50, 100}};
    uint32_t seed = 127;
    for (const Shape& sh : shapes) {
        GuardedFrame frame(sh.width, sh.height, sh.pitch);
        for (int32_t y = 0; y < sh.height; ++y)
            for (int32_t x = 0; x < sh.width; ++x) {
                const uint32_t r = Next(seed);
                frame.at(x, y) = levels[r & 3] | levels[r >> 2 & 3] << 8 |
                                 levels[r >> 4 & 3] << 16 | byte3s[r >> 6 & 3] << 24;
            }
        for (int32_t background : {0x000000, 0xFFFFFF, 0x00FF00, 0xFF00FF, 0x01FE80})
            for (int32_t step : {0, 1, 2, 7, 254, 255, 400})
                ExpectLanesMatchOn(FadedState(sh.width, sh.height, background, step), sh, frame);
    }
}

namespace {

// A block of rows from the frame's second on, with the state's fade, as
// the driver sets it up.
WaveBlock GuessBlock(GuardedFrame& frame, const RenderState& s) {
    WaveBlock blk = FadedWaveBlock(
        s.fadeRule, FrameView{frame.pixels(), frame.pitch, frame.width, frame.height});
    blk.rows += frame.pitch;
    return blk;
}

// The frame blurred by the plain code; the frame's first row, the row
// above the guesses' block, becomes that blurred row, as the wave finds it.
GuardedFrame BlurWithFirstRowDone(GuardedFrame& frame, const RenderState& s) {
    GuardedFrame blurred = frame;
    BlurFrameScalar(s, FrameView{blurred.pixels(), frame.pitch, frame.width, frame.height});
    for (int32_t x = 0; x < frame.width; ++x) frame.at(x, 0) = blurred.at(x, 0);
    return blurred;
}

}  // namespace

// The vector guesses of packed rows' left neighbours against the plain
// ones, word for word, and whether they are sure: sums at their largest,
// every kind of fade, flat bands with no fade (where the bounds may not
// meet), the shortest and widest rows the wave takes.
TEST(BlurWaveGuess, VectorGuessesMatchPlainOnes) {
    uint32_t seed = 211;
    const Shape shapes[] = {{32, 18, 32}, {33, 18, 33}, {275, 18, 275}, {2048, 18, 2048}};
    for (const Shape& sh : shapes) {
        for (int32_t step : {0, 1, 2, 7, 8, 127, 255}) {
            for (int32_t background : {0, 0xFFFFFF, static_cast<int32_t>(Next(seed) & 0xFFFFFF)}) {
                for (bool flat : {false, true}) {
                    GuardedFrame frame = flat ? FlatBandsFrame(sh, 5) : NoisyFrame(sh, Next(seed));
                    const WaveBlock blk =
                        GuessBlock(frame, FadedState(sh.width, sh.height, background, step));
                    for (int32_t lanes : {WAVE_LANES_SSE2, WAVE_LANES_AVX2}) {
                        uint32_t plain[WAVE_LANES_AVX2], vector[WAVE_LANES_AVX2];
                        for (int32_t i = 0; i < WAVE_LANES_AVX2; ++i)
                            plain[i] = vector[i] = ~0u - i;
                        const bool plainSure = GuessLeftsScalar(blk, lanes, plain);
                        const bool vectorSure = GuessLeftsSse2(blk, lanes, vector);
                        ASSERT_EQ(plainSure, vectorSure)
                            << sh.width << " wide, step " << step << ", background "
                            << background << ", " << lanes << " lanes";
                        for (int32_t i = 0; i < WAVE_LANES_AVX2; ++i)
                            ASSERT_EQ(plain[i], vector[i])
                                << sh.width << " wide, step " << step << ", background "
                                << background << ", " << lanes << " lanes, row " << i;
                        EXPECT_EQ(plain[0], ~0u) << "the first row's left neighbour is known";
                    }
                }
            }
        }
    }
}

// A sure guess is what the plain blur makes of the row's last pixel, so
// the wave may skip keeping what a repair would need. The block's row
// above is taken already blurred, as the wave finds it. Flat bands with no
// fade hold a chain at either of two values, so some guesses there are
// not sure.
TEST(BlurWaveGuess, SureGuessesAreTheRowsTrueLastPixels) {
    uint32_t seed = 223;
    int sureBlocks = 0, unsureBlocks = 0;
    for (const Shape& sh : {Shape{33, 18, 33}, Shape{64, 18, 64}, Shape{640, 18, 640}}) {
        for (int32_t step : {0, 1, 3, 8}) {
            for (int32_t background : {0, static_cast<int32_t>(Next(seed) & 0xFFFFFF)}) {
                for (bool flat : {false, true}) {
                    const RenderState s = FadedState(sh.width, sh.height, background, step);
                    GuardedFrame frame = flat ? FlatBandsFrame(sh, 3) : NoisyFrame(sh, Next(seed));
                    GuardedFrame blurred = BlurWithFirstRowDone(frame, s);
                    const WaveBlock blk = GuessBlock(frame, s);
                    for (int32_t lanes : {WAVE_LANES_SSE2, WAVE_LANES_AVX2}) {
                        uint32_t guessed[WAVE_LANES_AVX2] = {};
                        if (!GuessLeftsSse2(blk, lanes, guessed)) {
                            ++unsureBlocks;
                            continue;
                        }
                        ++sureBlocks;
                        for (int32_t i = 1; i < lanes; ++i)
                            ASSERT_EQ(guessed[i], blurred.at(sh.width - 1, i) & 0x00FFFFFFu)
                                << sh.width << " wide, step " << step << ", background "
                                << background << (flat ? ", flat" : ", noise") << ", " << lanes
                                << " lanes, row " << i;
                    }
                }
            }
        }
    }
    EXPECT_GT(sureBlocks, 0);
    EXPECT_GT(unsureBlocks, 0);
}

// The frame above really gives the wave guesses that are wrong and that it
// knows are not sure.
TEST(BlurWaveGuess, DarkRunsGiveUnsureWrongGuesses) {
    const Shape sh{64, 18, 64};
    const RenderState s = FadedState(sh.width, sh.height, 0, 0);
    GuardedFrame frame = DarkRunsFrame(sh, 100);
    GuardedFrame blurred = BlurWithFirstRowDone(frame, s);
    for (int32_t lanes : {WAVE_LANES_SSE2, WAVE_LANES_AVX2}) {
        uint32_t guessed[WAVE_LANES_AVX2] = {};
        EXPECT_FALSE(GuessLeftsSse2(GuessBlock(frame, s), lanes, guessed)) << lanes << " lanes";
        int32_t wrong = 0;
        for (int32_t i = 1; i < lanes; ++i)
            wrong += guessed[i] != (blurred.at(sh.width - 1, i) & 0x00FFFFFFu);
        EXPECT_GT(wrong, 0) << lanes << " lanes";
    }
}

// Whole white rows: every sum at its largest, where a 16-bit lane would
// overflow first. Faded toward white the bounds meet at white; with no
// fade a chain holds still at 254 as well as at 255, so the guess is not
// sure, and it is the upper bound, white, which a flat field keeps.
TEST(BlurWaveGuess, WhiteRowsGuessWhite) {
    for (int32_t step : {0, 255}) {
        GuardedFrame frame(40, 18, 40, 0xFFFFFFFFu);
        const WaveBlock blk = GuessBlock(frame, FadedState(40, 18, 0xFFFFFF, step));
        uint32_t plain[WAVE_LANES_AVX2] = {}, vector[WAVE_LANES_AVX2] = {};
        EXPECT_EQ(GuessLeftsScalar(blk, WAVE_LANES_AVX2, plain), step != 0);
        EXPECT_EQ(GuessLeftsSse2(blk, WAVE_LANES_AVX2, vector), step != 0);
        for (int32_t i = 1; i < WAVE_LANES_AVX2; ++i) {
            EXPECT_EQ(plain[i], 0x00FFFFFFu) << "row " << i;
            EXPECT_EQ(vector[i], 0x00FFFFFFu) << "row " << i;
        }
    }
}
