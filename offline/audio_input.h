// Opens the input a native program is given by name, as one AudioSource.
#pragma once
#include <memory>
#include <string>

#include "audio_source.h"

// "-" is raw PCM on standard input, an empty name the demo tune; a WAV file
// is read directly, anything else (or a WAV encoding we do not read) goes
// through ffmpeg. Null on failure, with error one line naming the input.
std::unique_ptr<AudioSource> OpenAudioInput(const std::string& name, std::string& error);

// The input as messages name it: 'song.flac', standard input, the demo tune.
std::string DescribeInput(const std::string& name);
