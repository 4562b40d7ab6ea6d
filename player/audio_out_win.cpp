/*
 * Plays 16-bit stereo through waveOut from a fixed ring of blocks and tracks how many frames the
 * device has played. After opening, the caller repeats one cycle: take a block from FreeWaveBlock,
 * fill it and set its filled count, hand it to QueueWaveBlock. Blocks go round in ring order with
 * `next` marking the turn, and Reclaim takes back those the driver has marked done. No function
 * here takes a lock, so calls on one WaveOutput must not overlap.
 */
#include "audio_out_win.h"

namespace {

std::string WaveError(MMRESULT result) {
    char text[MAXERRORLENGTH] = {};
    if (waveOutGetErrorTextA(result, text, sizeof text) != MMSYSERR_NOERROR || !text[0])
        return "waveOut error " + std::to_string(result);
    return text;
}

// The driver sets WHDR_DONE and the flag stays up after the block is taken back. Without the
// queued test, a block being refilled would lose the frames gathered so far.
void Reclaim(WaveOutput& out) {
    for (WaveBlock& block : out.blocks) {
        if (block.queued && (block.header.dwFlags & WHDR_DONE)) {
            block.queued = false;
            block.filled = 0;
        }
    }
}

}  // namespace

bool OpenWaveOutput(WaveOutput& out, int sampleRate, size_t blockFrames, std::string& error) {
    if (waveOutGetNumDevs() == 0) {
        error = "no sound device";
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = DWORD(sampleRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = DWORD(sampleRate) * 4;
    // Auto-reset: one released wait clears it. waveOut also signals it on opening, so a wake-up
    // does not prove that a block is done.
    out.doneEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const MMRESULT result = waveOutOpen(&out.device, WAVE_MAPPER, &format,
                                        reinterpret_cast<DWORD_PTR>(out.doneEvent), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        error = WaveError(result);
        out.device = nullptr;
        CloseHandle(out.doneEvent);
        out.doneEvent = nullptr;
        return false;
    }
    for (WaveBlock& block : out.blocks) {
        // The header keeps a pointer into samples, so the vector must not be resized while the
        // device is open.
        block.samples.assign(blockFrames * 2, 0);
        block.header = WAVEHDR();
        block.header.lpData = reinterpret_cast<LPSTR>(block.samples.data());
        block.header.dwBufferLength = DWORD(blockFrames * 4);
        // Prepared once at full size and reused each round; QueueWaveBlock only ever shortens the
        // length.
        waveOutPrepareHeader(out.device, &block.header, sizeof block.header);
        block.filled = 0;
        block.queued = false;
    }
    out.blockFrames = blockFrames;
    out.next = 0;
    out.lastPosition = 0;
    out.wraps = 0;
    out.paused = false;
    return true;
}

bool WaveOutputOpen(const WaveOutput& out) { return out.device != nullptr; }

void CloseWaveOutput(WaveOutput& out) {
    if (!out.device) return;
    // The reset comes first because waveOut refuses to unprepare a block or close a device while
    // blocks are still queued.
    waveOutReset(out.device);
    for (WaveBlock& block : out.blocks) waveOutUnprepareHeader(out.device, &block.header, sizeof block.header);
    waveOutClose(out.device);
    out.device = nullptr;
    if (out.doneEvent) CloseHandle(out.doneEvent);
    out.doneEvent = nullptr;
}

// A wrap is a drop of more than half the 32-bit range, so calls must come less than 2^31 frames
// apart to see each one. With one wrap and a count of 256 the result is 4294967552. A missing
// device or a failed query also gives 0.
int64_t WavePlayedFrames(WaveOutput& out) {
    if (!out.device) return 0;
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(out.device, &time, sizeof time) != MMSYSERR_NOERROR) return 0;
    uint32_t samples;
    // The driver may answer in another unit than the one asked for and says so in wType.
    switch (time.wType) {
        case TIME_SAMPLES: samples = time.u.sample; break;
        case TIME_BYTES: samples = time.u.cb / 4; break;
        default: return 0;
    }
    // The 32-bit count wraps after a day of playing at 48 kHz.
    if (samples < out.lastPosition && out.lastPosition - samples > 0x80000000u) ++out.wraps;
    out.lastPosition = samples;
    return out.wraps * int64_t(0x100000000LL) + samples;
}

void ResetWaveOutput(WaveOutput& out) {
    if (!out.device) return;
    waveOutReset(out.device);
    for (WaveBlock& block : out.blocks) {
        block.queued = false;
        block.filled = 0;
    }
    out.next = 0;
    // The device counts from 0 again; an old high position kept here could make that drop look
    // like a wrap.
    out.lastPosition = 0;
    out.wraps = 0;
    // waveOutReset leaves a paused device paused; start clean.
    if (out.paused) {
        waveOutRestart(out.device);
        out.paused = false;
    }
}

void PauseWaveOutput(WaveOutput& out, bool pause) {
    if (!out.device || out.paused == pause) return;
    if (pause) {
        waveOutPause(out.device);
    } else {
        waveOutRestart(out.device);
    }
    out.paused = pause;
}

WaveBlock* FreeWaveBlock(WaveOutput& out) {
    if (!out.device) return nullptr;
    Reclaim(out);
    // Looks only at the block whose turn it is, even if others are free, so sound stays in order.
    // Repeated calls return the same block, its filled count intact, until it is queued.
    WaveBlock& block = out.blocks[out.next];
    return block.queued ? nullptr : &block;
}

// The block must be the one FreeWaveBlock gave, since `next` moves on by one whichever is passed.
// A short last block plays only its real length: 100 frames are 400 bytes.
void QueueWaveBlock(WaveOutput& out, WaveBlock& block) {
    block.header.dwBufferLength = DWORD(block.filled * 4);
    block.header.dwFlags &= ~DWORD(WHDR_DONE);
    block.queued = true;
    if (waveOutWrite(out.device, &block.header, sizeof block.header) != MMSYSERR_NOERROR) {
        // The refused frames are dropped and `next` stays, so the same block is offered again.
        block.queued = false;
        block.filled = 0;
        return;
    }
    out.next = (out.next + 1) % WAVE_BLOCKS;
}

// Frames gathered in a block that was not queued yet do not count as pending.
bool WaveOutputIdle(WaveOutput& out) {
    Reclaim(out);
    for (const WaveBlock& block : out.blocks)
        if (block.queued) return false;
    return true;
}

void ChangeVolume(WaveOutput& out, int steps) {
    if (!out.device) return;
    DWORD volume = 0;
    if (waveOutGetVolume(out.device, &volume) != MMSYSERR_NOERROR) return;
    // The low word is the left level, and both sides are set from it. A step is 6553 of 65535:
    // 61440 plus one step is 67993, clamped to 65535.
    int level = int(volume & 0xFFFF) + steps * 0x1999;
    level = level < 0 ? 0 : level > 0xFFFF ? 0xFFFF : level;
    waveOutSetVolume(out.device, DWORD(level) | DWORD(level) << 16);
}
