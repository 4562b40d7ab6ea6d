// Sound through waveOut: a ring of blocks kept queued so the device never
// runs dry, and the count of frames it has really played.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <string>
#include <vector>

enum { WAVE_BLOCKS = 6 };

struct WaveBlock {
    WAVEHDR header{};
    std::vector<int16_t> samples;  // blockFrames stereo frames
    size_t filled = 0;             // frames gathered, not yet queued
    bool queued = false;
};

struct WaveOutput {
    HWAVEOUT device = nullptr;
    HANDLE doneEvent = nullptr;  // set by the device when a block is played
    WaveBlock blocks[WAVE_BLOCKS];
    size_t blockFrames = 0;
    int next = 0;                // the block to fill next, in queue order
    uint32_t lastPosition = 0;   // device sample count, to see it wrap
    int64_t wraps = 0;
    bool paused = false;
};

// Opens the default device for 16-bit stereo at sampleRate, with blocks of
// blockFrames frames. False with
// error set when there is none or it refuses the format.
bool OpenWaveOutput(WaveOutput& out, int sampleRate, size_t blockFrames, std::string& error);
void CloseWaveOutput(WaveOutput& out);
bool WaveOutputOpen(const WaveOutput& out);

// Frames played since the last reset (what is being heard).
int64_t WavePlayedFrames(WaveOutput& out);
// Returns every block and sets the played count back to 0.
void ResetWaveOutput(WaveOutput& out);
void PauseWaveOutput(WaveOutput& out, bool pause);

// The block waiting to be filled, or null while all are queued. Finished
// blocks are taken back first.
WaveBlock* FreeWaveBlock(WaveOutput& out);
// Queues the free block with its `filled` frames.
void QueueWaveBlock(WaveOutput& out, WaveBlock& block);
// One step (a tenth) louder (+1) or quieter (-1), on both sides.
void ChangeVolume(WaveOutput& out, int steps);
// True when no block is queued (the device has played everything).
bool WaveOutputIdle(WaveOutput& out);
