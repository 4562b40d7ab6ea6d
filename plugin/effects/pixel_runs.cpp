#include "effects/pixel_runs.h"

#include "effects/pixel_ops.h"

void AddRunScalar(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour) {
    for (ptrdiff_t i = 0; i < n; ++i, p += stride) *p = SaturatingAdd(*p, colour);
}

AddRunFunction AddRunFor(SimdPath path) {
    switch (path) {
    case SIMD_AVX2: return AddRunAvx2;
    case SIMD_SSE2: return AddRunSse2;
    default: return AddRunScalar;
    }
}
