#include "demo_tune.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Times on the frame grid: the loop is 64 beats, 256 sixteenths.
const int64_t kSixteenths = 256;
// First frame of the n-th step of `steps` per loop (rounded up).
int64_t StepStart(int64_t n, int64_t steps) { return (n * DEMO_LOOP_FRAMES + steps - 1) / steps; }

// Where frame f sits among `steps` equal steps of the loop. Found by
// division once, then moved on a frame at a time without dividing (64-bit
// division is a library call in the 32-bit player): the same answer for
// f either way, so every frame stays a pure function of its index.
struct StepGrid {
    int64_t steps;
    int64_t index, previousStart, start, next;
};

StepGrid GridAt(int64_t steps, int64_t f) {
    // Floored for negative frames too (the echo looks before the start).
    int64_t index = f >= 0 ? f * steps / DEMO_LOOP_FRAMES : -((-f * steps + DEMO_LOOP_FRAMES - 1) / DEMO_LOOP_FRAMES);
    while (StepStart(index + 1, steps) <= f) ++index;
    while (StepStart(index, steps) > f) --index;
    return StepGrid{steps, index, StepStart(index - 1, steps), StepStart(index, steps), StepStart(index + 1, steps)};
}

void Advance(StepGrid& g, int64_t f) {
    while (f >= g.next) {
        ++g.index;
        g.previousStart = g.start;
        g.start = g.next;
        g.next = StepStart(g.index + 1, g.steps);
    }
}

// The grids one frame needs: beats, eighths, sixteenths, chords (two bars)
// and the eighths of the echo, three sixteenths behind.
struct FrameGrids {
    StepGrid beat, eighth, sixteenth, chord, echo;
};

const int64_t kEchoDelay = (3 * DEMO_LOOP_FRAMES + kSixteenths - 1) / kSixteenths;

FrameGrids GridsAt(int64_t f) {
    return FrameGrids{GridAt(64, f), GridAt(kSixteenths / 2, f), GridAt(kSixteenths, f), GridAt(8, f),
                      GridAt(kSixteenths / 2, f - kEchoDelay)};
}

void AdvanceAll(FrameGrids& g, int64_t f) {
    Advance(g.beat, f);
    Advance(g.eighth, f);
    Advance(g.sixteenth, f);
    Advance(g.chord, f);
    Advance(g.echo, f - kEchoDelay);
}

// The sine of a phase in turns, 4096 steps a turn, and exp(-x) for x in
// 0 .. 16 in 256 steps per unit. Both made once with plain arithmetic (no
// maths library), so every build computes the same numbers.
const int kSineBits = 12;
const int kExpSteps = 256;
const int kExpSize = 16 * kExpSteps;

struct Tables {
    float sine[1 << kSineBits];
    float decay[kExpSize];
    // Phase step per frame of each MIDI note, in 2^32 parts of a turn:
    // in tune, and a few cents flat and sharp for the pad's two sides.
    uint32_t note[128], flat[128], sharp[128];
};

double SeriesSin(double x) {  // |x| <= pi
    double term = x, sum = x;
    for (int k = 1; k < 16; ++k) {
        term *= -x * x / double((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

double SeriesExp(double x) {  // |x| small
    double term = 1, sum = 1;
    for (int k = 1; k < 20; ++k) {
        term *= x / k;
        sum += term;
    }
    return sum;
}

Tables MakeTables() {
    Tables t;
    const double pi = 3.14159265358979323846;
    const int size = 1 << kSineBits;
    for (int i = 0; i < size; ++i) t.sine[i] = float(SeriesSin(2 * pi * (i < size / 2 ? i : i - size) / size));
    const double step = SeriesExp(-1.0 / kExpSteps);
    double v = 1;
    for (int i = 0; i < kExpSize; ++i, v *= step) t.decay[i] = float(v);
    // Equal temperament: twelfth roots of two from A 440, multiplied out.
    const double semitone = 1.0594630943592953;
    double hz = 440.0;
    for (int i = 69; i > 0; --i) hz /= semitone;
    for (int i = 0; i < 128; ++i, hz *= semitone) {
        const double turns = hz / DEMO_SAMPLE_RATE * 4294967296.0;
        t.note[i] = uint32_t(turns);
        t.flat[i] = uint32_t(turns * 0.9983);
        t.sharp[i] = uint32_t(turns * 1.0017);
    }
    return t;
}

const Tables& TheTables() {
    static const Tables tables = MakeTables();
    return tables;
}

float Sine(const Tables& t, uint32_t phase) { return t.sine[phase >> (32 - kSineBits)]; }

// exp(-n / (tau seconds)) for n frames.
// Frame counts within a note are small: 32-bit, so that they convert to
// float and back in one instruction in the 32-bit player.
float Decay(const Tables& t, int32_t n, double tau) {
    const float scale = float(kExpSteps / (tau * DEMO_SAMPLE_RATE));
    const float x = float(n) * scale;
    return x >= 0 && x < float(kExpSize) ? t.decay[int(x)] : 0.0f;
}

// Linear ramp 0 .. 1 over `seconds` from n = 0.
float Ramp(int32_t n, double seconds) {
    const float length = float(seconds * DEMO_SAMPLE_RATE);
    return float(n) >= length ? 1.0f : float(n) / length;
}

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
float Noise(uint32_t n) {
    uint32_t x = n * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    x *= 3266489917u;
    x ^= x >> 16;
    return float(int32_t(x >> 8) - 8388608) / 8388608.0f;
}

// A kick: a sine gliding from 150 Hz down to 45 Hz, dying away in 0.45 s.
const int32_t kKickFrames = DEMO_SAMPLE_RATE * 45 / 100;
float Kick(const Tables& t, int32_t n) {
    if (n > kKickFrames) return 0;
    // Turns: 45 t + 105 tau (1 - exp(-t / tau)), tau 35 ms.
    const float seconds = float(n) / float(DEMO_SAMPLE_RATE);
    const float turns = 45.0f * seconds + float(105.0 * 0.035) * (1.0f - Decay(t, n, 0.035));
    const uint32_t phase = uint32_t(int32_t(turns * 65536.0f)) << 16;
    return Sine(t, phase) * Decay(t, n, 0.12);
}

// A plucked bass: a few saw harmonics with a falling brightness.
float Bass(const Tables& t, int32_t n, int32_t length, uint32_t step) {
    const uint32_t phase = uint32_t(n) * step;
    const float bright = Decay(t, n, 0.08);
    float v = Sine(t, phase);
    for (uint32_t h = 2; h <= 6; ++h) v += Sine(t, phase * h) * (bright / float(h));
    const float cut = float(length - n) / float(DEMO_SAMPLE_RATE / 100);  // no click at the end
    return v * Decay(t, n, 0.25) * std::min(1.0f, cut);
}

// A soft pad note that swells in and fades out within its length. The
// envelope is the same for every note of a chord: worked out once.
float PadEnvelope(int32_t n, int32_t length) {
    return Ramp(n, 0.25) * std::min(1.0f, float(length - n) / float(DEMO_SAMPLE_RATE / 5));
}

float Pad(const Tables& t, int32_t n, uint32_t step, float envelope) {
    const uint32_t phase = uint32_t(n) * step;
    return (Sine(t, phase) + 0.3f * Sine(t, 2 * phase)) * envelope;
}

// A hollow lead (odd harmonics) with a little vibrato.
const int32_t kLeadFrames = DEMO_SAMPLE_RATE * 37 / 100;  // 1.6 eighths
float Lead(const Tables& t, int32_t n, uint32_t step) {
    if (n > kLeadFrames) return 0;
    const uint32_t vibratoStep = uint32_t(5.5 / DEMO_SAMPLE_RATE * 4294967296.0);
    const float vibrato = 0.004f * Sine(t, uint32_t(n) * vibratoStep) * Ramp(n, 0.1);
    const uint32_t base = uint32_t(n) * step;
    const float turns = float(n) * float(step / 4294967296.0) * vibrato;
    const uint32_t phase = base + (uint32_t(int32_t(turns * 65536.0f)) << 16);
    const float v = Sine(t, phase) + Sine(t, 3 * phase) / 3.0f + Sine(t, 5 * phase) / 6.0f;
    return v * Ramp(n, 0.006) * Decay(t, n, 0.22);
}

// The kick, the lead's notes and the bass's notes each sound the same
// every time they are played (a note is a function of its pitch, its
// length and the frame within it), so each is worked out once, when first
// played, and then read back: the same numbers for a fraction of the cost.
const int32_t kShortEighth = int32_t(DEMO_LOOP_FRAMES / (kSixteenths / 2));

struct NoteCache {
    const Tables* t = nullptr;
    std::vector<float> kick;
    std::vector<float> lead[128];      // by MIDI note
    std::vector<float> bass[128][2];   // by MIDI note, and eighth: the shorter or the longer
};

NoteCache MakeNoteCache(const Tables& t) {
    NoteCache c;
    c.t = &t;
    c.kick.resize(size_t(kKickFrames) + 1);
    for (int32_t n = 0; n <= kKickFrames; ++n) c.kick[size_t(n)] = Kick(t, n);
    return c;
}

float CachedKick(const NoteCache& c, int32_t n) {
    return n >= 0 && n <= kKickFrames ? c.kick[size_t(n)] : Kick(*c.t, n);
}

float CachedLead(NoteCache& c, int32_t n, int note) {
    if (n < 0 || n > kLeadFrames) return Lead(*c.t, n, c.t->note[note]);
    std::vector<float>& v = c.lead[note];
    if (v.empty()) {
        v.resize(size_t(kLeadFrames) + 1);
        for (int32_t i = 0; i <= kLeadFrames; ++i) v[size_t(i)] = Lead(*c.t, i, c.t->note[note]);
    }
    return v[size_t(n)];
}

float CachedBass(NoteCache& c, int32_t n, int32_t length, int note) {
    const int32_t which = length - kShortEighth;
    if (which < 0 || which > 1 || n < 0 || n >= length) return Bass(*c.t, n, length, c.t->note[note]);
    std::vector<float>& v = c.bass[note][which];
    if (v.empty()) {
        v.resize(size_t(length));
        for (int32_t i = 0; i < length; ++i) v[size_t(i)] = Bass(*c.t, i, length, c.t->note[note]);
    }
    return v[size_t(n)];
}

// The melody at frame f of the loop: the note sounding now, and the one
// before it for its tail.
float Melody(NoteCache& c, int64_t f, const StepGrid& eighth) {
    if (f < 0) return 0;
    float v = 0;
    const int now = kMelody[eighth.index % 64];
    if (now >= 0) v += CachedLead(c, int32_t(f - eighth.start), now);
    if (eighth.index >= 1) {
        const int before = kMelody[(eighth.index - 1) % 64];
        if (before >= 0) v += CachedLead(c, int32_t(f - eighth.previousStart), before);
    }
    return v;
}

float Hat(const Tables& t, int64_t f, const StepGrid& sixteenth) {
    const int64_t step = sixteenth.index;
    const int32_t since = int32_t(f - sixteenth.start);
    const bool open = step % 16 == 14;
    const double decay = open ? 0.09 : (step % 2 ? 0.018 : 0.01);
    const float level = open ? 0.8f : (step % 2 ? 0.6f : 0.35f);
    // First difference of white noise: the energy sits in the top octaves.
    return (Noise(uint32_t(f)) - Noise(uint32_t(f - 1))) * level * Decay(t, since, decay);
}

float SoftClip(float x) {
    if (x > 3) return 1;
    if (x < -3) return -1;
    return x * (27 + x * x) / (27 + 9 * x * x);
}

int16_t ToSample(float x) {
    const float v = SoftClip(x) * 32000.0f;
    return int16_t(v >= 0 ? int(v + 0.5f) : -int(-v + 0.5f));
}

// Frame f (0 .. one loop) of the tune, with the grids placed at f.
void DemoFrame(NoteCache& c, int64_t f, const FrameGrids& g, int16_t* out) {
    const Tables& t = *c.t;
    const int chord = int(g.chord.index % 4);

    const float kick = CachedKick(c, int32_t(f - g.beat.start));
    const float bass = CachedBass(c, int32_t(f - g.eighth.start), int32_t(g.eighth.next - g.eighth.start),
                                  kBassRoots[chord] + kBassSteps[g.eighth.index % 8]);
    const float hat = Hat(t, f, g.sixteenth);

    const int32_t inChord = int32_t(f - g.chord.start);
    const float envelope = PadEnvelope(inChord, int32_t(g.chord.next - g.chord.start));
    float padLeft = 0, padRight = 0;
    for (int n = 0; n < 3; ++n) {
        // Detuned a few cents apart: the chords beat slowly across the sides.
        padLeft += Pad(t, inChord, t.flat[kChords[chord][n]], envelope);
        padRight += Pad(t, inChord, t.sharp[kChords[chord][n]], envelope);
    }

    const float lead = Melody(c, f, g.eighth);
    // The echo of the melody, three sixteenths later, on the right only.
    const float echo = Melody(c, f - kEchoDelay, g.echo);

    const float left = 0.55f * kick + 0.28f * bass + 0.10f * padLeft + 0.08f * hat + 0.20f * lead;
    const float right = 0.55f * kick + 0.28f * bass + 0.10f * padRight + 0.16f * hat + 0.09f * lead + 0.11f * echo;
    out[0] = ToSample(left);
    out[1] = ToSample(right);
}

// The loop is synthesized once, a block at a time as it is first asked
// for, and then copied out: after the first pass it costs nothing.
const int64_t kBlockFrames = 4096;
const int64_t kBlocks = (DEMO_LOOP_FRAMES + kBlockFrames - 1) / kBlockFrames;

struct DemoLoop {
    std::mutex lock;
    std::vector<int16_t> frames;
    std::vector<bool> ready;
    NoteCache notes;
};

DemoLoop& TheLoop() {
    static DemoLoop loop;
    return loop;
}

void RenderBlock(DemoLoop& loop, int64_t block) {
    const int64_t end = std::min<int64_t>(DEMO_LOOP_FRAMES, (block + 1) * kBlockFrames);
    FrameGrids grids = GridsAt(block * kBlockFrames);
    for (int64_t f = block * kBlockFrames; f < end; ++f) {
        AdvanceAll(grids, f);
        DemoFrame(loop.notes, f, grids, &loop.frames[size_t(2 * f)]);
    }
    loop.ready[size_t(block)] = true;
}

// Holds the loop's lock; the loop's memory is made on first use.
DemoLoop& LockedLoop(std::unique_lock<std::mutex>& hold) {
    DemoLoop& loop = TheLoop();
    hold = std::unique_lock<std::mutex>(loop.lock);
    if (loop.frames.empty()) {
        loop.frames.assign(size_t(2 * DEMO_LOOP_FRAMES), 0);
        loop.ready.assign(size_t(kBlocks), false);
        loop.notes = MakeNoteCache(TheTables());
    }
    return loop;
}

}  // namespace

void PrepareDemoTune() {
    std::unique_lock<std::mutex> hold;
    DemoLoop& loop = LockedLoop(hold);
    for (int64_t block = 0; block < kBlocks; ++block)
        if (!loop.ready[size_t(block)]) RenderBlock(loop, block);
}

void RenderDemoTune(int64_t first, size_t count, int16_t* stereo) {
    size_t i = 0;
    for (; i < count && first + int64_t(i) < 0; ++i) stereo[2 * i] = stereo[2 * i + 1] = 0;
    if (i == count) return;
    std::unique_lock<std::mutex> hold;
    DemoLoop& loop = LockedLoop(hold);
    while (i < count) {
        const int64_t f = (first + int64_t(i)) % DEMO_LOOP_FRAMES;
        const int64_t block = f / kBlockFrames;
        if (!loop.ready[size_t(block)]) RenderBlock(loop, block);
        const int64_t blockEnd = std::min<int64_t>(DEMO_LOOP_FRAMES, (block + 1) * kBlockFrames);
        const size_t run = size_t(std::min<int64_t>(blockEnd - f, int64_t(count - i)));
        std::copy_n(&loop.frames[size_t(2 * f)], 2 * run, stereo + 2 * i);
        i += run;
    }
}
