// Which instruction set the per-pixel stages run on. The plain C++ code is
// the reference; SSE2 is there on every processor the plug-in runs on, AVX2
// where CPUID reports it.
#pragma once

enum SimdPath { SIMD_SCALAR = 0, SIMD_SSE2 = 1, SIMD_AVX2 = 2 };

// The best path this processor runs, asked once.
SimdPath BestSimdPath();
bool SimdPathAvailable(SimdPath path);
// The path the stages use; BestSimdPath() unless a test or a benchmark chose
// another. A path the processor lacks is taken as the best one it has.
SimdPath ActiveSimdPath();
void SetSimdPath(SimdPath path);
const char* SimdPathName(SimdPath path);
