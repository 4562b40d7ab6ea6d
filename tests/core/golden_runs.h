// The golden runs as GoogleTest parameters, one test case per run so that
// one mismatch does not hide the others, and what every program that
// replays them compares.
#pragma once
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include "golden_cases.h"
#include "golden_image.h"

inline void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

inline std::string GoldenRunName(const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; }

inline std::string GoldenDir() { return std::string(PELM_FIXTURE_DIR) + "/golden/"; }

inline std::string GoldenHashText(const GoldenImage& image) {
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIx64, FrameHash(image));
    return text;
}

// hashes.txt: one "name hash" line per run.
inline std::map<std::string, std::string> StoredGoldenHashes() {
    std::map<std::string, std::string> hashes;
    std::ifstream in(GoldenDir() + "hashes.txt");
    std::string name, hash;
    while (in >> name >> hash) hashes[name] = hash;
    return hashes;
}

// The pixels that differ; when some do, the actual frame and a diff image
// go to the working directory as <tag>.actual.ppm and <tag>.diff.ppm.
inline size_t DifferingPixels(const GoldenImage& expected, const GoldenImage& actual, const std::string& tag) {
    size_t differing = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        differing += i >= actual.pixels.size() || expected.pixels[i] != actual.pixels[i];
    }
    if (differing) {
        WritePpm(tag + ".actual.ppm", actual);
        WritePpm(tag + ".diff.ppm", DiffImage(expected, actual));
    }
    return differing;
}
