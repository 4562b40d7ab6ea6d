// What pelmplay plays, from its command line: the demo tune, standard
// input, a WAV file, or any other sound file decoded by ffmpeg.exe.
#pragma once
#include <memory>
#include <string>

#include "audio_source.h"

// ffmpeg.exe beside the program, else on the PATH; empty when there is none.
std::string FindFfmpeg(const std::string& programFolder);

// Decodes path with ffmpeg.exe into 16-bit stereo at 44.1 kHz through a
// pipe. Null with error set when ffmpeg.exe cannot be started.
std::unique_ptr<AudioSource> OpenFfmpegSource(const std::string& ffmpeg, const std::string& path,
                                              std::string& error);

// Null with error set (one line, without the input's name) when the
// input cannot be played.
std::unique_ptr<AudioSource> OpenInput(const std::string& input, const std::string& programFolder,
                                       std::string& error);
