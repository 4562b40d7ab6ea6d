#include "demo_tune.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kBeat = 60.0 / 128.0;       // seconds
const double kEighth = kBeat / 2.0;
const double kSixteenth = kBeat / 4.0;
const double kBar = kBeat * 4.0;

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Am, F, C, G, two bars each, played twice.
const int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
const int kBassRoots[4] = {45, 41, 48, 43};
const int kBassSteps[8] = {0, 0, 12, 0, 7, 0, 12, 7};

// One eighth note per entry, 16 per chord (-1: rest), A minor pentatonic.
const int kMelody[64] = {
    69, -1, 72, 74, 76, -1, 74, 72, 69, -1, -1, 67, 69, -1, -1, -1,
    65, -1, 69, 72, 74, -1, 72, 69, 72, -1, 74, -1, 76, -1, -1, -1,
    76, -1, 79, 76, 74, -1, 72, 74, 76, -1, 72, -1, 67, -1, -1, -1,
    74, -1, 71, 74, 79, -1, 76, 74, 71, -1, 67, -1, 74, 72, 71, -1,
};

// Deterministic white noise in -1..1 from a frame index.
double Noise(int64_t n) {
    uint32_t x = uint32_t(n) * 2654435761u ^ uint32_t(n >> 32) * 2246822519u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    x *= 3266489917u;
    x ^= x >> 16;
    return (x >> 8) / 8388608.0 - 1.0;
}

// A kick: a sine gliding from 150 Hz down to 45 Hz, fading in 0.3 s.
double Kick(double t) {
    if (t < 0 || t > 0.45) return 0;
    const double tau = 0.035;
    const double phase = 2 * kPi * (45.0 * t + (150.0 - 45.0) * tau * (1 - std::exp(-t / tau)));
    return std::sin(phase) * std::exp(-t / 0.12);
}

// A plucked bass: a few saw harmonics with a falling brightness.
double Bass(double t, double hz) {
    if (t < 0 || t > kEighth) return 0;
    double v = 0;
    const double bright = std::exp(-t / 0.08);
    for (int h = 1; h <= 6; ++h) v += std::sin(2 * kPi * hz * h * t) / h * (h == 1 ? 1.0 : bright);
    const double gate = std::fmin(1.0, (kEighth - t) / 0.01);  // no click at the cut
    return v * std::exp(-t / 0.25) * gate;
}

// A soft pad note that swells in and fades out within its length.
double Pad(double t, double length, double hz) {
    if (t < 0 || t > length) return 0;
    const double env = std::fmin(1.0, t / 0.25) * std::fmin(1.0, (length - t) / 0.2);
    return (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t)) * env;
}

// A hollow lead (odd harmonics) with a little vibrato.
double Lead(double t, double hz) {
    if (t < 0 || t > kEighth * 1.6) return 0;
    const double vibrato = 0.004 * std::sin(2 * kPi * 5.5 * t) * std::fmin(1.0, t / 0.1);
    const double phase = 2 * kPi * hz * t * (1 + vibrato);
    const double v = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 6;
    return v * std::fmin(1.0, t / 0.006) * std::exp(-t / 0.22);
}

// The melody at time t of the loop: the note sounding now, and the one
// before it for its tail.
double Melody(double t) {
    if (t < 0) return 0;
    const int step = int(t / kEighth);
    double v = 0;
    for (int back = 0; back < 2; ++back) {
        const int s = step - back;
        if (s < 0) break;
        const int note = kMelody[s % 64];
        if (note >= 0) v += Lead(t - s * kEighth, NoteHz(note));
    }
    return v;
}

double Hat(int64_t frame, double t) {
    const int step = int(t / kSixteenth);
    const double since = t - step * kSixteenth;
    const bool open = step % 16 == 14;
    const double decay = open ? 0.09 : (step % 2 ? 0.018 : 0.01);
    const double level = open ? 0.8 : (step % 2 ? 0.6 : 0.35);
    // First difference of white noise: the energy sits in the top octaves.
    const double noise = Noise(frame) - Noise(frame - 1);
    return noise * level * std::exp(-since / decay);
}

double SoftClip(double x) {
    if (x > 3) return 1;
    if (x < -3) return -1;
    return x * (27 + x * x) / (27 + 9 * x * x);
}

void DemoFrame(int64_t frame, int16_t* out) {
    const int64_t inLoop = frame % DEMO_LOOP_FRAMES;
    const double t = double(inLoop) / DEMO_SAMPLE_RATE;
    const int bar = int(t / kBar);
    const int chord = (bar / 2) % 4;
    const double chordStart = (bar - bar % 2) * kBar;
    const double beatTime = t - int(t / kBeat) * kBeat;
    const double eighthTime = t - int(t / kEighth) * kEighth;
    const int eighth = int(t / kEighth) % 8;

    const double kick = Kick(beatTime);
    const double bass = Bass(eighthTime, NoteHz(kBassRoots[chord] + kBassSteps[eighth]));
    const double hat = Hat(inLoop, t);

    double padLeft = 0, padRight = 0;
    for (int n = 0; n < 3; ++n) {
        const double hz = NoteHz(kChords[chord][n]);
        // Detuned a few cents apart: the chords beat slowly across the sides.
        padLeft += Pad(t - chordStart, 2 * kBar, hz * 0.9983);
        padRight += Pad(t - chordStart, 2 * kBar, hz * 1.0017);
    }

    const double lead = Melody(t);
    // The echo of the melody, three sixteenths later, on the right only.
    const double echo = Melody(t - 3 * kSixteenth);

    const double left = 0.55 * kick + 0.28 * bass + 0.10 * padLeft + 0.16 * hat * 0.5 +
                        0.20 * lead;
    const double right = 0.55 * kick + 0.28 * bass + 0.10 * padRight + 0.16 * hat +
                         0.09 * lead + 0.11 * echo;
    out[0] = int16_t(std::lround(SoftClip(left) * 32000.0));
    out[1] = int16_t(std::lround(SoftClip(right) * 32000.0));
}

}  // namespace

void RenderDemoTune(int64_t first, size_t count, int16_t* stereo) {
    for (size_t i = 0; i < count; ++i) {
        const int64_t frame = first + int64_t(i);
        if (frame < 0) {
            stereo[2 * i] = stereo[2 * i + 1] = 0;
        } else {
            DemoFrame(frame, stereo + 2 * i);
        }
    }
}
