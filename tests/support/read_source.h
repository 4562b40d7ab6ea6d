// Reading a whole AudioSource, for the tests of the inputs. Header only:
// the programs that use it link the sources themselves.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio_source.h"

// Everything until Finished, waiting as a program with nothing else to do
// would; gives up after thirty seconds.
inline std::vector<int16_t> ReadToEnd(AudioSource& source) {
    std::vector<int16_t> all, block(1024 * 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!source.Finished() && std::chrono::steady_clock::now() < deadline) {
        const size_t n = source.Read(block.data(), 1024);
        all.insert(all.end(), block.begin(), block.begin() + std::ptrdiff_t(n * 2));
        if (n == 0) source.Wait(100);
    }
    return all;
}
