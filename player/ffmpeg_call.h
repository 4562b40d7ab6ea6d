// How the programs ask ffmpeg for a sound file's audio (raw PCM as streams
// carry it, on ffmpeg's standard output), and hear why it failed.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// ffmpeg's name for a file: the file: prefix keeps names that begin with a
// dash or hold a colon from being taken for options or protocols.
std::string FfmpegFileName(const std::string& path);

// The arguments after the program's name that decode path to signed 16-bit
// little-endian stereo at STREAM_SAMPLE_RATE on standard output.
std::vector<std::string> FfmpegDecodeArguments(const std::string& path);

// The last line of what a child wrote to its standard error, where ffmpeg
// says why it failed; without the line's end.
std::string LastLine(std::string text);

// Appends a piece of a child's standard error, keeping only the tail once
// it grows long: a chatty child must not fill our memory.
void AppendLogTail(std::string& tail, const char* bytes, size_t count);
