// Where playback stands: what is being heard now, in frames and in
// milliseconds, for a sound device or for the clock when there is none.
#pragma once
#include <cstdint>

enum class PlayState { Stopped, Playing, Paused };

struct Transport {
    PlayState state = PlayState::Stopped;
    int sampleRate = 44100;
    int64_t lengthFrames = -1;  // -1: a stream of unknown length
    int64_t loopFrames = 0;     // > 0: the material repeats with this period
    // A stream's length as the user stated it (--length), -1 when not
    // given: shown and used for the progress bar, never enforced.
    int64_t statedFrames = -1;
    // The stream frame at which the output (device or clock) began to count.
    int64_t originFrame = 0;
};

// The frame being heard, given how many frames the output has played since
// it began to count at originFrame. 0 when stopped.
int64_t HeardFrame(const Transport& transport, int64_t framesPlayed);

// The playing position in milliseconds for a frame being heard: within the
// loop for looping material, clamped to the 32-bit range.
int32_t PositionMs(const Transport& transport, int64_t heardFrame);

// Where a seek by deltaMs from heardFrame lands: never before 0, never at or
// past the end of a file of known length (the last whole second stays
// playable).
int64_t SeekTarget(const Transport& transport, int64_t heardFrame, int64_t deltaMs);

// Progress through the material, 0 .. 1000; 0 for a stream of unknown length.
// A stream that plays on past its stated length shows 1000.
int ProgressPerMille(const Transport& transport, int64_t heardFrame);

// The length shown to the user, -1 when unknown: a file's own, else the
// length stated for a stream.
int64_t ShownLengthFrames(const Transport& transport);

// Frames in one block handed to the sound device: about 46 ms at 44.1 or
// 48 kHz, and as long in time at the higher rates, so a few blocks always
// cover a quarter second.
int OutputBlockFrames(int sampleRate);

// Stands in for a sound device: counts frames by the clock while running.
struct PlayClock {
    bool running = false;
    int64_t startMicros = 0;   // when it last started running
    int64_t heldMicros = 0;    // time counted before that
};

void StartPlayClock(PlayClock& clock, int64_t nowMicros);
void StopPlayClock(PlayClock& clock, int64_t nowMicros);  // pauses; keeps the count
void ResetPlayClock(PlayClock& clock);                     // back to 0, not running
int64_t PlayClockFrames(const PlayClock& clock, int64_t nowMicros, int sampleRate);
// Holds the count at no more than `frames` (when the material ran dry).
void LimitPlayClock(PlayClock& clock, int64_t nowMicros, int sampleRate, int64_t frames);
