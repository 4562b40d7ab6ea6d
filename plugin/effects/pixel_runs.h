// Adding one colour to a run of pixels, a row's span or a column, with the
// same saturating arithmetic as SaturatingAdd.
#pragma once
#include <cstddef>
#include <cstdint>

#include "render/simd_path.h"

// n pixels from p on, `stride` words apart (1 for a span of a row).
void AddRunScalar(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour);
void AddRunSse2(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour);
void AddRunAvx2(uint32_t* p, ptrdiff_t n, ptrdiff_t stride, uint32_t colour);

using AddRunFunction = void (*)(uint32_t*, ptrdiff_t, ptrdiff_t, uint32_t);
// The version for a path; a primitive asks once per call, not per run.
AddRunFunction AddRunFor(SimdPath path);
