#include "render/fade_paths.h"
#include "render/fade_step_avx2.h"

void FadePixelsAvx2(FadeWords fade, const uint32_t* source, uint32_t* dest, intptr_t count) {
    FadeSpanAvx2(_mm256_set1_epi32(static_cast<int>(fade.step)),
                 _mm256_set1_epi32(static_cast<int>(fade.background)), source, dest, count);
    _mm256_zeroupper();
}
