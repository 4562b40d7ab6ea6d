// A record of what each frame was drawn from, for tests and the latency
// benchmark: the audio window handed to the analysis, the bytes the
// analysis made of it, and when the frame went to the screen.
//
// File: "PELMREC1", then per frame a FrameRecordHeader, ANALYSIS_SPAN
// stereo int16 frames, then the VisAudioFrame; all little-endian.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "audio_analysis.h"

struct FrameRecordHeader {
    int64_t shownMicros;  // CLOCK_MONOTONIC when the frame was presented
    int32_t width, height;
    int32_t positionMs;   // the running time the time display shows
    int32_t oscMode;      // the layers drawn
};

// Opens the record for writing; null with a message on failure.
FILE* OpenFrameRecord(const std::string& path, std::string& error);

// Appends one frame.
bool WriteFrameRecord(FILE* file, const FrameRecordHeader& header, const int16_t* window,
                      size_t spanFrames, const VisAudioFrame& audio);

