#include <algorithm>
#include <cstdio>
#include <cstring>

#include "player_win.h"

namespace {

bool UsingDevice(const Player& player) { return WaveOutputOpen(player.wave); }

// Starts at `frame` of the material (streams go on where they are),
// playing or paused. The clock starts only once the frames ahead are
// decoded, so the time that takes is not counted as heard.
void StartAt(Player& player, int64_t frame, bool paused) {
    if (UsingDevice(player)) {
        ResetWaveOutput(player.wave);
        PauseWaveOutput(player.wave, paused);
    }
    ResetPlayClock(player.clock);
    if (player.source->CanSeek()) {
        player.source->Seek(frame);
        ResetSampleHistory(player.history, frame);
    } else {
        frame = player.history.endFrame;
    }
    player.transport.originFrame = frame;
    player.transport.state = paused ? PlayState::Paused : PlayState::Playing;
    FeedAudio(player);
    if (!UsingDevice(player) && !paused) StartPlayClock(player.clock, NowMicros());
}

// The material has ended: one that failed says why, once, however often
// it is played again.
void EndOfMaterial(Player& player) {
    const std::string why = player.source->Error();
    if (!why.empty() && !player.failureShown) {
        std::fprintf(stderr, "pelmplay: %s: %s\n", player.options.input.c_str(), why.c_str());
        std::fflush(stderr);
        player.failureShown = true;
    }
    Stop(player);
}

void PauseOutput(Player& player, bool pause) {
    if (UsingDevice(player)) {
        PauseWaveOutput(player.wave, pause);
    } else if (pause) {
        StopPlayClock(player.clock, NowMicros());
    } else {
        StartPlayClock(player.clock, NowMicros());
    }
}

}  // namespace

int64_t NowMicros() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart / frequency.QuadPart * 1000000 +
           now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

int64_t HeardNow(Player& player) {
    const int64_t played = UsingDevice(player)
                               ? WavePlayedFrames(player.wave)
                               : PlayClockFrames(player.clock, NowMicros(), player.transport.sampleRate);
    return HeardFrame(player.transport, played);
}

int32_t PositionNowMs(Player& player) { return PositionMs(player.transport, HeardNow(player)); }

void PlayFromStart(Player& player) { StartAt(player, 0, false); }

void Play(Player& player) {
    if (player.transport.state == PlayState::Paused) {
        TogglePause(player);
    } else {
        PlayFromStart(player);
    }
}

void TogglePause(Player& player) {
    Transport& t = player.transport;
    if (t.state == PlayState::Playing) {
        t.state = PlayState::Paused;
        PauseOutput(player, true);
    } else if (t.state == PlayState::Paused) {
        t.state = PlayState::Playing;
        PauseOutput(player, false);
    }
}

void Stop(Player& player) {
    if (UsingDevice(player)) ResetWaveOutput(player.wave);
    ResetPlayClock(player.clock);
    player.transport.state = PlayState::Stopped;
}

void SeekBy(Player& player, int64_t deltaMs) {
    if (!player.source->CanSeek() || player.transport.state == PlayState::Stopped) return;
    const bool paused = player.transport.state == PlayState::Paused;
    StartAt(player, SeekTarget(player.transport, HeardNow(player), deltaMs), paused);
}

void Rewind(Player& player) {
    if (!player.source->CanSeek() || player.transport.state == PlayState::Stopped) return;
    const Transport& t = player.transport;
    // Looping material goes back to the start of the pass being heard.
    const int64_t heard = HeardNow(player);
    const int64_t start = t.loopFrames > 0 ? heard - heard % t.loopFrames : 0;
    StartAt(player, start, t.state == PlayState::Paused);
}

void SeekToPerMille(Player& player, int perMille) {
    if (!player.source->CanSeek()) return;
    perMille = std::max(0, std::min(perMille, 999));
    const Transport& t = player.transport;
    int64_t target;
    if (t.loopFrames > 0) {
        const int64_t heard = HeardNow(player);
        target = heard - heard % t.loopFrames + t.loopFrames * perMille / 1000;
    } else if (t.lengthFrames > 0) {
        target = t.lengthFrames * perMille / 1000;
    } else {
        return;
    }
    StartAt(player, target, t.state == PlayState::Paused);
}

void FeedAudio(Player& player) {
    // Paused, the device and the history are kept full for the restart.
    if (player.transport.state == PlayState::Stopped) return;
    AudioSource& source = *player.source;
    if (UsingDevice(player)) {
        while (WaveBlock* block = FreeWaveBlock(player.wave)) {
            int16_t* at = &block->samples[block->filled * 2];
            const size_t n = source.Read(at, player.blockFrames - block->filled);
            if (n) AppendSampleHistory(player.history, at, n);
            block->filled += n;
            const bool finished = source.Finished();
            if (block->filled == player.blockFrames || (finished && block->filled > 0)) {
                QueueWaveBlock(player.wave, *block);
                continue;
            }
            break;  // a stream waiting for data, or the end
        }
        if (source.Finished() && WaveOutputIdle(player.wave)) EndOfMaterial(player);
        return;
    }
    // Decoded as far ahead of what is heard as the device would hold queued.
    const int64_t target = HeardNow(player) + int64_t(WAVE_BLOCKS) * int64_t(player.blockFrames);
    while (player.history.endFrame < target) {
        const size_t want = size_t(std::min<int64_t>(int64_t(player.blockFrames), target - player.history.endFrame));
        const size_t n = source.Read(player.decoded.data(), want);
        if (n == 0) break;
        AppendSampleHistory(player.history, player.decoded.data(), n);
    }
    // A stream that runs dry holds the clock instead of running ahead of it.
    const int64_t decoded = player.history.endFrame - player.transport.originFrame;
    LimitPlayClock(player.clock, NowMicros(), player.transport.sampleRate, decoded);
    if (source.Finished() && HeardNow(player) >= player.history.endFrame) EndOfMaterial(player);
}

void FillVisData(Player& player, HostVisModule& vis) {
    VisAudioFrame frame;
    if (player.transport.state == PlayState::Playing) {
        const int rate = player.transport.sampleRate;
        // The plug-in's latency hint: hand it the sound of that many
        // milliseconds ahead, so its picture shows when the sound is heard.
        const int64_t latency = std::max<int32_t>(0, std::min<int32_t>(vis.latency, 1000));
        const int64_t now = HeardNow(player) + latency * rate / 1000;
        CopySampleHistory(player.history, now - AUDIO_FFT_LEAD, AUDIO_FFT_SIZE, player.window.data());
        AnalyzeAudio(player.analyzer, player.window.data(), AUDIO_FFT_SIZE, AUDIO_FFT_LEAD, frame);
    } else {
        // Paused or stopped: nothing is being heard.
        std::memset(&frame, 0, sizeof frame);
    }
    if (vis.spectrumChannels == 1 || vis.waveformChannels == 1) {
        // A plug-in asking for one channel gets the mix of both, in both blocks.
        for (int i = 0; i < AUDIO_FRAME_BINS; ++i) {
            if (vis.spectrumChannels == 1)
                frame.spectrum[0][i] = frame.spectrum[1][i] =
                    uint8_t((frame.spectrum[0][i] + frame.spectrum[1][i] + 1) / 2);
            if (vis.waveformChannels == 1)
                frame.waveform[0][i] = frame.waveform[1][i] =
                    int8_t((frame.waveform[0][i] + frame.waveform[1][i]) / 2);
        }
    }
    static_assert(sizeof vis.spectrum == sizeof frame.spectrum, "spectrum blocks");
    static_assert(sizeof vis.waveform == sizeof frame.waveform, "waveform blocks");
    std::memcpy(vis.spectrum, frame.spectrum, sizeof vis.spectrum);
    std::memcpy(vis.waveform, frame.waveform, sizeof vis.waveform);
}
