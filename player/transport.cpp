#include "transport.h"

#include <algorithm>

int64_t HeardFrame(const Transport& transport, int64_t framesPlayed) {
    if (transport.state == PlayState::Stopped) return 0;
    int64_t frame = transport.originFrame + std::max<int64_t>(framesPlayed, 0);
    if (transport.lengthFrames >= 0) frame = std::min(frame, transport.lengthFrames);
    return frame;
}

int32_t PositionMs(const Transport& transport, int64_t heardFrame) {
    if (transport.sampleRate <= 0 || heardFrame < 0) return 0;
    if (transport.loopFrames > 0) heardFrame %= transport.loopFrames;
    // Split so a long stream cannot overflow the multiplication.
    const int64_t rate = transport.sampleRate;
    const int64_t ms = heardFrame / rate * 1000 + heardFrame % rate * 1000 / rate;
    return ms > INT32_MAX ? INT32_MAX : int32_t(ms);
}

int64_t SeekTarget(const Transport& transport, int64_t heardFrame, int64_t deltaMs) {
    const int64_t delta = deltaMs * transport.sampleRate / 1000;
    int64_t target = heardFrame + delta;
    if (transport.loopFrames > 0) {
        // Looping material seeks within the loop around the current pass.
        const int64_t pass = heardFrame - heardFrame % transport.loopFrames;
        int64_t within = (heardFrame % transport.loopFrames) + delta;
        within = std::max<int64_t>(0, std::min(within, transport.loopFrames - 1));
        return pass + within;
    }
    if (transport.lengthFrames >= 0) {
        const int64_t last = std::max<int64_t>(0, transport.lengthFrames - transport.sampleRate);
        if (target > last) target = std::max(last, std::min(heardFrame, transport.lengthFrames));
    }
    return std::max<int64_t>(0, target);
}

int ProgressPerMille(const Transport& transport, int64_t heardFrame) {
    const int64_t length = transport.loopFrames > 0 ? transport.loopFrames : ShownLengthFrames(transport);
    if (length <= 0) return 0;
    if (transport.loopFrames > 0) heardFrame %= transport.loopFrames;
    heardFrame = std::max<int64_t>(0, std::min(heardFrame, length));
    return int(heardFrame * 1000 / length);
}

int64_t ShownLengthFrames(const Transport& transport) {
    return transport.lengthFrames >= 0 ? transport.lengthFrames : transport.statedFrames;
}

int OutputBlockFrames(int sampleRate) {
    const int per48k = sampleRate <= 48000 ? 1 : (sampleRate + 47999) / 48000;
    return 2048 * per48k;
}

void StartPlayClock(PlayClock& clock, int64_t nowMicros) {
    if (clock.running) return;
    clock.running = true;
    clock.startMicros = nowMicros;
}

void StopPlayClock(PlayClock& clock, int64_t nowMicros) {
    if (!clock.running) return;
    clock.heldMicros += std::max<int64_t>(0, nowMicros - clock.startMicros);
    clock.running = false;
}

void ResetPlayClock(PlayClock& clock) { clock = PlayClock(); }

int64_t PlayClockFrames(const PlayClock& clock, int64_t nowMicros, int sampleRate) {
    int64_t micros = clock.heldMicros;
    if (clock.running) micros += std::max<int64_t>(0, nowMicros - clock.startMicros);
    return micros / 1000000 * sampleRate + micros % 1000000 * sampleRate / 1000000;
}

void LimitPlayClock(PlayClock& clock, int64_t nowMicros, int sampleRate, int64_t frames) {
    if (sampleRate <= 0 || PlayClockFrames(clock, nowMicros, sampleRate) <= frames) return;
    const bool running = clock.running;
    clock.running = false;
    // Round up so the count lands exactly on `frames`.
    clock.heldMicros = (frames * 1000000 + sampleRate - 1) / sampleRate;
    if (running) {
        clock.running = true;
        clock.startMicros = nowMicros;
    }
}
