// Where pelm-live's sound comes from: the sound server (a source's live
// recording, the default output's monitor unless a device is named), or a
// file or standard input played silently against the clock. Everything
// pelm-live knows about audio input goes through here.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct LiveAudioRequest {
    std::string input;   // a file, "-" for raw PCM on standard input
    bool haveInput = false;
    bool demo = false;   // the built-in demo tune instead
    std::string device;  // a sound-server source; empty: the default monitor
};

class LiveAudio {
public:
    virtual ~LiveAudio() = default;
    virtual int SampleRate() const = 0;
    // Copies the span frames around the moment heard now, the first of them
    // lead frames before it, as the analysis wants them. False once a file
    // or standard input has played to its end.
    virtual bool Window(int16_t* stereo, size_t span, size_t lead) = 0;
    // A read or decoding failure that ended the input early; empty if none.
    virtual std::string Failure() = 0;
};

// Opens the input and starts reading it. Null with one line saying why when
// there is no sound server, no such device, or the file cannot be read.
std::unique_ptr<LiveAudio> OpenLiveAudio(const LiveAudioRequest& request, std::string& error);
