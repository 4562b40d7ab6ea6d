#include "render/fade_paths.h"
#include "render/fade_step_sse2.h"

void FadePixelsSse2(FadeWords fade, const uint32_t* source, uint32_t* dest, intptr_t count) {
    FadeSpanSse2(_mm_set1_epi32(static_cast<int>(fade.step)),
                 _mm_set1_epi32(static_cast<int>(fade.background)), source, dest, count);
}
