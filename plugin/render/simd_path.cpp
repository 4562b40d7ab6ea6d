/*
 * Chooses the instruction set for the pixel stages. Detection runs on first use and its result is
 * kept; the path in use is a second static that starts from it and can be replaced.
 */
#include "render/simd_path.h"

static SimdPath DetectSimdPath() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_cpu_init();
    // Also true only where the system saves the wide registers.
    if (__builtin_cpu_supports("avx2")) return SIMD_AVX2;
    if (__builtin_cpu_supports("sse2")) return SIMD_SSE2;
#endif
    return SIMD_SCALAR;
}

SimdPath BestSimdPath() {
    static const SimdPath best = DetectSimdPath();
    return best;
}

// Relies on the enum rising with capability: where the best is SIMD_SSE2 (1), 0 and 1 pass and 2
// fails.
bool SimdPathAvailable(SimdPath path) { return path >= SIMD_SCALAR && path <= BestSimdPath(); }

// Returns a reference so that SetSimdPath writes the same static ActiveSimdPath reads.
static SimdPath& ChosenPath() {
    static SimdPath chosen = BestSimdPath();
    return chosen;
}

SimdPath ActiveSimdPath() { return ChosenPath(); }

void SetSimdPath(SimdPath path) { ChosenPath() = SimdPathAvailable(path) ? path : BestSimdPath(); }

const char* SimdPathName(SimdPath path) {
    switch (path) {
        case SIMD_SCALAR: return "scalar";
        case SIMD_SSE2: return "sse2";
        case SIMD_AVX2: return "avx2";
    }
    return "?";
}
