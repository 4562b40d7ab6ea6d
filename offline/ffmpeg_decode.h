// Any sound file ffmpeg knows, decoded by ffmpeg into a pipe and read as a
// stream.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "audio_source.h"
#include "ffmpeg_call.h"

// The length in frames that ffprobe reports at the given rate, or -1.
int64_t ProbeLengthFrames(const std::string& path, int rate);

// Starts ffmpeg on the file. A source stopped before the end ends ffmpeg,
// and that is no failure; ffmpeg failing before the end is one (its last
// line is the source's Error). Null with error set when it cannot start.
// probe: ask ffprobe for the length first (not for a pipe, which it would
// drain).
std::unique_ptr<AudioSource> StartFfmpegDecode(const std::string& path, bool probe,
                                               std::string& error);
