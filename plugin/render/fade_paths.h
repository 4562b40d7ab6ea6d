// One fade step done by arithmetic instead of the table, for the stages that
// fade: a channel byte j becomes max(min(j + step, background), j - step) in
// saturating byte arithmetic, which is exactly the table BuildFadeTable makes.
#pragma once
#include <cstdint>

#include "render/frame_view.h"
#include "render/render_state.h"

// The step and background as pixel words, ready to broadcast: byte 3 gets a
// step of 0 and a background of 255, so it passes unchanged.
struct FadeWords {
    uint32_t step;
    uint32_t background;
};

// A black background lets the fade be one saturating subtraction.
static inline bool FadesToBlack(FadeWords fade) { return (fade.background & 0x00FFFFFFu) == 0; }

// False when the FadeTable is not the one built from its rule: then only the
// table tells how to fade.
bool FadeWordsOf(const RenderState& state, FadeWords& words);

// Fades count pixels from source to dest; the two are the same or do not
// overlap. Writes exactly count words.
typedef void (*FadePixelsFunction)(FadeWords fade, const uint32_t* source, uint32_t* dest,
                                   intptr_t count);
void FadePixelsSse2(FadeWords fade, const uint32_t* source, uint32_t* dest, intptr_t count);
void FadePixelsAvx2(FadeWords fade, const uint32_t* source, uint32_t* dest, intptr_t count);

// Fades every row of a frame with pixels in place, padding untouched.
void FadeRowsSse2(FadeWords fade, FrameView frame);
void FadeRowsAvx2(FadeWords fade, FrameView frame);

// The table lookup, byte by byte: the reference the fast paths match.
void FadeFrameScalar(const RenderState& state, FrameView frame);
