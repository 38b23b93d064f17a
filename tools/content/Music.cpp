// Music: the five tunes, composed as patterns over chord progressions and rendered by a small synthesiser.
#include <algorithm>
#include <array>
#include <string>

#include "Audio.h"
#include "Raster.h"
#include "Synth.h"

namespace content {
namespace {

// Turns small tables of chords, sections and 16-step patterns into interleaved stereo samples. A
// tune function fills a Song and hands it to Render, which walks sections, bars and steps and
// calls the instruments; they add their sound to one Mix, both dry and on its send bus. Once the
// notes are in, Effects folds echo and reverb of the send bus into the dry channels, and
// RemoveOffset, soft clipping and peak scaling follow in that order. Morse places its notes by
// hand but ends with the same chain.
constexpr int R = kMusicRate;

// A stereo mix buffer with a send bus for echo and reverb.
struct Mix {
    // All four buffers share one length, so a single index check covers them.
    std::vector<float> l, r, sendL, sendR;
    explicit Mix(size_t n) : l(n), r(n), sendL(n), sendR(n) {}
    size_t Size() const { return l.size(); }
    // Adds to what is there, so overlapping notes sum freely until the final clip. pan must stay
    // within -1..1 or a square root goes negative. The squares of the two gains sum to 1, which
    // keeps the power equal across the stereo field: pan 0 gives 0.707 on each side.
    void Put(size_t i, float v, float pan, float send) {
        // Tails that run past the end of the mix are dropped here, so the instruments need no
        // length check of their own.
        if (i >= l.size()) return;
        float gl = std::sqrt(0.5f * (1 - pan)), gr = std::sqrt(0.5f * (1 + pan));
        l[i] += v * gl;
        r[i] += v * gr;
        sendL[i] += v * gl * send;
        sendR[i] += v * gr * send;
    }
};

// ---- instruments: each renders one note or hit into the mix from sample `at` ----

void Kick(Mix& m, size_t at, float vel) {
    Osc o;
    size_t n = size_t(0.35 * R);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / R;
        float v = o.Sine(Glide(t, 160, 45, 0.035), R) * Decay(t, 0.16);
        // A click over the first 60 samples, falling in a straight line from 0.5 to 0, marks the
        // onset.
        v += (i < 60 ? (1 - i / 60.0f) * 0.5f : 0.0f);
        // Velocity is applied after the clip, so a soft kick is driven as hard as a loud one and
        // differs only in level.
        m.Put(at + i, SoftClip(v * 1.4f) * vel, 0, 0.02f);
    }
}

// The noise comes from the seed alone, so equal seeds give identical hits; Render varies the seed
// by bar and step.
void Snare(Mix& m, size_t at, float vel, uint32_t seed) {
    Noise nz(seed);
    Svf f;
    Osc o;
    size_t n = size_t(0.25 * R);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / R;
        f.Run(nz.White(), 2400, 0.7, R);
        float v = (f.Band() * 1.3f + f.High() * 0.4f) * Decay(t, 0.07) +
                  o.Sine(Glide(t, 240, 180, 0.02), R) * Decay(t, 0.04) * 0.7f;
        m.Put(at + i, v * vel, 0.05f, 0.25f);
    }
}

void Clap(Mix& m, size_t at, float vel, uint32_t seed) {
    Noise nz(seed);
    Svf f;
    size_t n = size_t(0.3 * R);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / R;
        f.Run(nz.White(), 1500, 1.5, R);
        // The envelope restarts every 11 ms, giving bursts at 0, 11 and 22 ms, and one longer tail
        // from 33 ms. At t = 0.025 the burst time is 0.003.
        double burst = std::fmod(t, 0.011);
        float env = t < 0.033 ? Decay(burst, 0.004) : Decay(t - 0.033, 0.09);
        m.Put(at + i, f.Band() * env * 1.6f * vel, -0.1f, 0.35f);
    }
}

void Hat(Mix& m, size_t at, float vel, bool open, uint32_t seed) {
    Noise nz(seed);
    Svf f;
    // Length and decay differ by the same factor of five, so open and closed hats are cut at the
    // same point of their fade: 0.3 / 0.09 and 0.06 / 0.018 are both about 3.3.
    size_t n = size_t((open ? 0.3 : 0.06) * R);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / R;
        f.Run(nz.White(), 8000, 0.8, R);
        m.Put(at + i, f.High() * Decay(t, open ? 0.09 : 0.018) * vel, 0.3f, 0.05f);
    }
}

void Bass(Mix& m, size_t at, double len, double note, float vel) {
    Osc a, b;
    Svf f;
    double hz = MidiHz(note);
    // len is in seconds; the extra 0.05 makes room for the 0.04 that Gate is given after it.
    size_t n = size_t((len + 0.05) * R);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / R;
        float env = Gate(t, 0.004, len, 0.04);
        float s = a.Saw(hz, R) * 0.6f + b.Pulse(hz * 0.5, R, 0.5) * 0.5f;
        // The filter sweep scales with velocity, so accented notes are brighter as well as louder:
        // 0.44 gives a depth of 616, 0.34 one of 476.
        f.Run(s, 180 + 1400 * Decay(t, 0.07) * vel, 1.8, R);
        m.Put(at + i, SoftClip(f.Low() * 1.3f) * env * vel, 0, 0.03f);
    }
}

void Pad(Mix& m, size_t at, double len, double note, float vel) {
    Osc o[3];
    Svf fl, fr;
    double hz = MidiHz(note);
    // The second and third saws sit about 8 cents above and below the note. The centre saw goes to
    // both channels and each detuned one to a single side, which makes the pad wide.
    const double det[3] = {1.0, 1.0045, 0.9953};
    size_t n = size_t((len + 0.6) * R);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / R;
        float env = Gate(t, 0.35, len, 0.6);
        float s0 = o[0].Saw(hz * det[0], R), s1 = o[1].Saw(hz * det[1], R), s2 = o[2].Saw(hz * det[2], R);
        // The cutoff swings between 200 and 1200, timed from the note's start, so the notes of one
        // chord move together.
        double cut = 700 + 500 * std::sin(t * 0.9);
        fl.Run(s0 + s1, cut, 0.9, R);
        fr.Run(s0 + s2, cut, 0.9, R);
        float v = env * vel * 0.5f;
        // Put would pan a single signal, but the two channels differ here, so the pad writes to
        // the buffers directly and needs its own bounds check.
        if (at + i < m.Size()) {
            m.l[at + i] += fl.Low() * v;
            m.r[at + i] += fr.Low() * v;
            m.sendL[at + i] += fl.Low() * v * 0.5f;
            m.sendR[at + i] += fr.Low() * v * 0.5f;
        }
    }
}

// Takes no length: each pluck lasts 0.3 s whatever the tempo, so neighbouring notes overlap.
void Pluck(Mix& m, size_t at, double note, float vel, float pan) {
    Osc o, p;
    Svf f;
    double hz = MidiHz(note);
    size_t n = size_t(0.3 * R);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / R;
        float s = o.Pulse(hz, R, 0.3) * 0.6f + p.Tri(hz * 2, R) * 0.4f;
        f.Run(s, 600 + 4000 * Decay(t, 0.04), 1.5, R);
        m.Put(at + i, f.Low() * AttackDecay(t, 0.002, 0.08) * vel, pan, 0.45f);
    }
}

void Lead(Mix& m, size_t at, double len, double note, float vel) {
    Osc o, o2, lfo;
    Svf f;
    double hz = MidiHz(note);
    size_t n = size_t((len + 0.15) * R);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / R;
        // Vibrato is held back for 0.15 s and reaches full depth, 0.6 % of the pitch, at 0.4 s; at
        // 0.275 s it is at half. Short notes therefore stay steady.
        double vib = 1 + 0.006 * std::min(1.0, std::max(0.0, (t - 0.15) * 4)) * lfo.Sine(5.5, R);
        float s = o.Pulse(hz * vib, R, 0.22) * 0.55f + o2.Saw(hz * vib * 1.003, R) * 0.35f;
        f.Run(s, 1200 + 2200 * Decay(t, 0.15), 1.3, R);
        m.Put(at + i, f.Low() * Gate(t, 0.01, len, 0.12) * vel, -0.15f, 0.5f);
    }
}

// Unlike the other pitched instruments this takes a frequency in hertz, not a MIDI note.
void Blip(Mix& m, size_t at, double len, double hz, float vel) {
    Osc o, o2;
    size_t n = size_t((len + 0.02) * R);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / R;
        m.Put(at + i, (o.Sine(hz, R) + 0.25f * o2.Tri(hz * 2, R)) * Gate(t, 0.004, len, 0.015) * vel, 0.1f,
              0.6f);
    }
}

// ---- effects on the send bus ----

// Ping-pong echo and a small Schroeder reverb, mixed back into the dry signal.
void Effects(Mix& m, double echoSeconds) {
    size_t n = m.Size();
    size_t d = size_t(echoSeconds * R);
    std::vector<float> el(n), er(n);
    // Both sides must advance in one loop, because each reads the other's past. An impulse on the
    // left send appears on the right at 0.5, on the left d samples later at 0.21, and on the right
    // after 2d at 0.088. The feedback of 0.42 makes the echoes die out.
    for (size_t i = 0; i < n; i++) {
        float inL = m.sendL[i], inR = m.sendR[i];
        float fbL = i >= d ? er[i - d] : 0, fbR = i >= d ? el[i - d] : 0;
        el[i] = inR * 0.5f + fbL * 0.42f;
        er[i] = inL * 0.5f + fbR * 0.42f;
    }
    const int combs[4] = {1557, 1617, 1491, 1422};
    const int alls[2] = {225, 556};
    for (int ch = 0; ch < 2; ch++) {
        std::vector<float>& in = ch ? m.sendR : m.sendL;
        std::vector<float> acc(n, 0.0f);
        for (int c = 0; c < 4; c++) {
            // The right channel's delays are 23 samples longer, so the two reverbs differ and
            // spread apart.
            int len = combs[c] + ch * 23;
            std::vector<float> buf(len, 0.0f);
            float store = 0;
            for (size_t i = 0; i < n; i++) {
                // The slot holds the value written len samples ago, so it must be read before it
                // is overwritten below.
                float y = buf[i % len];
                // A one-pole low-pass inside the loop dulls each repeat. Its gain for a steady
                // signal is 0.75 / (1 - 0.25) = 1, so the 0.8 below is the whole loop gain and
                // keeps the tail decaying.
                store = y * 0.75f + store * 0.25f;
                buf[i % len] = in[i] + store * 0.8f;
                acc[i] += y;
            }
        }
        // The combs ran side by side on the same input; these two stages run one after the other
        // on the combs' sum, in place.
        for (int a = 0; a < 2; a++) {
            int len = alls[a] + ch * 13;
            std::vector<float> buf(len, 0.0f);
            for (size_t i = 0; i < n; i++) {
                float b = buf[i % len];
                float x = acc[i];
                buf[i % len] = x + b * 0.5f;
                acc[i] = b - x * 0.5f;
            }
        }
        std::vector<float>& out = ch ? m.r : m.l;
        std::vector<float>& echo = ch ? er : el;
        for (size_t i = 0; i < n; i++) out[i] += acc[i] * 0.09f + echo[i] * 0.55f;
    }
}

// Removes any constant offset (pulse waves have one) with a gentle high-pass on both channels.
void RemoveOffset(Mix& m) {
    for (std::vector<float>* ch : {&m.l, &m.r}) {
        // The filter state starts afresh for each channel, so the left one cannot leak into the
        // right.
        double x1 = 0, y1 = 0;
        for (float& v : *ch) {
            double x = v;
            // A constant input of 0.1 comes out as 0.1, then 0.09995, and shrinks by 0.05 % per
            // sample, while fast changes pass almost untouched.
            y1 = x - x1 + 0.9995 * y1;
            x1 = x;
            v = float(y1);
        }
    }
}

// ---- composition ----

enum Part { kKick = 1, kSnare = 2, kHats = 4, kBass = 8, kPad = 16, kArp = 32, kLead = 64, kClap = 128 };

// parts is a bitwise OR of Part flags that holds for all bars of the section.
struct Section {
    int bars;
    int parts;
};

// Filled by position in the tune functions, so the field order matters. chords must not be empty,
// since its size is a divisor, and kick and bass need 16 characters, since Render reads all 16.
struct Song {
    double bpm;
    int root;                   // MIDI note of the key's root, bass octave
    std::array<int, 7> scale;   // semitones of the seven degrees
    std::vector<int> chords;    // scale degree of each bar's chord, cycled
    std::vector<Section> form;  // the loop's sections
    const char* kick;           // 16 steps
    const char* bass;           // 16 steps: r root, o octave, f fifth, '.' rest
    uint32_t seed;
};

// Semitones above the root for any degree, also below 0 or above 6, with the octave rounded down.
// In kMinor degree 9 is scale[2] + 12 = 15, and degree -1 is scale[6] - 12 = -2.
int Degree(const Song& s, int d) {
    return s.scale[((d % 7) + 7) % 7] + 12 * (d >= 0 ? d / 7 : (d - 6) / 7);
}

// A lead phrase: two bars of (step, length in steps, chord-relative degree), repeated with a changed end.
struct NoteEv {
    // step counts from the phrase's start, 0 to 31, and deg is added to the degree of the chord
    // under the note.
    int step, len, deg;
};
// Gives the same notes for the same arguments. The seed picks the rhythm, so both variants share
// it, while the variant enters the random seed and gives each its own moves.
std::vector<NoteEv> Phrase(uint32_t seed, int variant) {
    Rng rng(seed * 13 + variant);
    static const int rhythms[3][8][2] = {
        {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {14, 2}, {16, 6}, {22, 2}, {24, 6}},
        {{0, 2}, {2, 2}, {4, 4}, {10, 2}, {12, 4}, {16, 3}, {19, 3}, {22, 8}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {16, 2}, {18, 2}, {20, 4}, {24, 8}},
    };
    int r = int(seed % 3);
    std::vector<NoteEv> out;
    int deg = 4;
    for (int k = 0; k < 8; k++) {
        int step = rhythms[r][k][0], len = rhythms[r][k][1];
        int move = rng.Int(-2, 2);
        // This second draw leans downwards, so variant 1 tends to fall at its end. Each draw
        // advances rng, so adding or removing one changes the notes that follow.
        if (variant && k >= 6) move = rng.Int(-3, 1);
        deg = std::max(0, std::min(9, deg + move));
        // Rounds down to an even degree, a stack of thirds on the chord: 5 becomes 4. The next
        // move starts from the rounded value.
        if (k == 0 || k == 3 || k == 5) deg = (deg / 2) * 2;  // strong beats on chord tones
        out.push_back({step, len, deg});
    }
    return out;
}

// Returns left and right samples in turn. A loop is played twice and only its second pass
// returned; a one-shot is played once with two seconds of room for tails and a fade.
std::vector<float> Render(const Song& s, bool loop) {
    int bars = 0;
    for (const Section& sec : s.form) bars += sec.bars;
    // Seconds per sixteenth note: 0.1172 at 128 bpm, so 36 bars last 67.5 s.
    double stepSec = 60.0 / s.bpm / 4;
    size_t loopLen = size_t(std::llround(bars * 16 * stepSec * R));
    int passes = loop ? 2 : 1;
    size_t total = loopLen * passes + (loop ? 0 : size_t(2.0 * R));
    Mix m(total);
    // Positions are rounded from the full step count, not summed from rounded steps, so the grid
    // does not drift and the second pass begins exactly at loopLen.
    auto at = [&](int pass, int bar, double step) {
        return size_t(std::llround(((pass * bars + bar) * 16 + step) * stepSec * R));
    };
    std::vector<NoteEv> phraseA = Phrase(s.seed, 0), phraseB = Phrase(s.seed, 1);
    for (int pass = 0; pass < passes; pass++) {
        int bar = 0;
        for (size_t si = 0; si < s.form.size(); si++) {
            const Section& sec = s.form[si];
            for (int b = 0; b < sec.bars; b++, bar++) {
                // The chords cycle over the whole tune and do not restart with a section.
                int chord = s.chords[bar % s.chords.size()];
                int croot = s.root + Degree(s, chord);
                bool last = b == sec.bars - 1;
                // Varies the noise by bar and pass. Within a bar the added step, 50 and 100 keep
                // snare, clap and hat seeds apart.
                uint32_t salt = uint32_t(bar * 977 + pass * 7);
                for (int st = 0; st < 16; st++) {
                    // Small push and pull of the off-beats gives the grid some swing.
                    double sw = (st % 2) ? 0.08 : 0.0;
                    if ((sec.parts & kKick) && s.kick[st] == 'x') Kick(m, at(pass, bar, st), 0.85f);
                    if ((sec.parts & kSnare) && (st == 4 || st == 12))
                        Snare(m, at(pass, bar, st), 0.55f, salt + st);
                    // A fill leads out of each section: steps 13, 14 and 15 of its last bar rise
                    // through 0.33, 0.41 and 0.49.
                    if ((sec.parts & kSnare) && last && st >= 13)
                        Snare(m, at(pass, bar, st), 0.25f + 0.08f * (st - 12), salt + st);
                    if ((sec.parts & kClap) && (st == 4 || st == 12))
                        Clap(m, at(pass, bar, st), 0.45f, salt + st + 50);
                    if (sec.parts & kHats) {
                        bool open = st % 4 == 2;
                        // Only hats and plucks take the swing offset; kick, snare, clap and bass
                        // stay on the grid.
                        Hat(m, at(pass, bar, st + sw), open ? 0.22f : (st % 2 ? 0.1f : 0.16f), open,
                            salt + st + 100);
                    }
                    if ((sec.parts & kBass) && s.bass[st] != '.') {
                        int off = s.bass[st] == 'o' ? 12 : (s.bass[st] == 'f' ? 7 : 0);
                        Bass(m, at(pass, bar, st), stepSec * 0.85, croot + off, st % 4 == 0 ? 0.44f : 0.34f);
                    }
                    if (sec.parts & kArp) {
                        const int pat[8] = {0, 2, 4, 7, 9, 7, 4, 2};
                        // The pattern starts three places further on in each bar, so it takes
                        // eight bars to line up again. Bar 1 begins with pat[3] = 7, the chord
                        // root an octave up.
                        int deg = chord + pat[(st + bar * 3) % 8];
                        Pluck(m, at(pass, bar, st + sw), s.root + 24 + Degree(s, deg),
                              st % 4 == 0 ? 0.2f : 0.13f, (st % 2) ? 0.55f : -0.55f);
                    }
                }
                // One triad per bar, stacked in thirds: chord 5 in kMinor uses degrees 5, 7 and 9,
                // or 8, 12 and 15 semitones.
                if (sec.parts & kPad)
                    for (int k = 0; k < 3; k++)
                        Pad(m, at(pass, bar, 0), 16 * stepSec, s.root + 12 + Degree(s, chord + 2 * k), 0.16f);
                // A phrase spans two bars, so it starts on even bars only, counted from the start
                // of the tune; A and B alternate.
                if ((sec.parts & kLead) && bar % 2 == 0) {
                    const std::vector<NoteEv>& ph = (bar / 2) % 2 ? phraseB : phraseA;
                    for (const NoteEv& e : ph) {
                        // Notes from step 16 on sound in the next bar and must follow that bar's
                        // chord. The clamp keeps a phrase that starts in the final bar within the
                        // tune.
                        int cb = std::min(bars - 1, bar + e.step / 16);
                        int c2 = s.chords[cb % s.chords.size()];
                        Lead(m, at(pass, bar, e.step), e.len * stepSec * 0.9,
                             s.root + 24 + Degree(s, c2 + e.deg), 0.34f);
                    }
                }
            }
        }
    }
    // Runs over both passes at once, so echoes and reverb from the first ring into the second. The
    // delay of three steps keeps the echo in time.
    Effects(m, stepSec * 3);
    RemoveOffset(m);
    // Keep the loop's second pass: it starts with the first pass's tails, so its end runs into its start.
    size_t from = loop ? loopLen : 0, len = loop ? loopLen : total;
    std::vector<float> out(len * 2);
    // Starts above zero so that a silent mix does not divide by zero below.
    float peak = 1e-6f;
    for (size_t i = 0; i < len; i++) {
        // Clipping comes before the peak is measured, so the scaling afterwards brings the loudest
        // sample to exactly the 0.85 level.
        out[2 * i] = SoftClip(m.l[from + i] * 0.9f);
        out[2 * i + 1] = SoftClip(m.r[from + i] * 0.9f);
        peak = std::max({peak, std::fabs(out[2 * i]), std::fabs(out[2 * i + 1])});
    }
    for (float& v : out) v *= 0.85f / peak;
    if (!loop) {
        size_t fade = size_t(0.6 * R);
        // Works backwards from the last sample, which gets gain 0. A loop is left alone, as a fade
        // would open a gap at its seam.
        for (size_t i = 0; i < fade && i < len; i++) {
            float g = float(i) / fade;
            out[2 * (len - 1 - i)] *= g;
            out[2 * (len - 1 - i) + 1] *= g;
        }
    }
    return out;
}

const std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::array<int, 7> kPhrygian = {0, 1, 3, 5, 7, 8, 10};
const std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};

// The 32 bars go through the eight chords four times, so the last bar's degree 4 leads back to the
// opening 0.
std::vector<float> TestMusic() {
    Song s{118,
           45,
           kMinor,
           {0, 5, 2, 6, 0, 5, 3, 4},
           {{4, kPad | kArp},
            {4, kPad | kArp | kKick | kBass},
            {8, kKick | kSnare | kHats | kBass | kPad | kLead},
            {4, kKick | kHats | kBass | kArp},
            {8, kKick | kSnare | kHats | kBass | kPad | kLead | kArp},
            {4, kPad | kArp | kBass}},
           "x...x...x...x...",
           "r.r.o.r.r.r.o.rf",
           11};
    return Render(s, true);
}

std::vector<float> IngameA() {
    Song s{128,
           38,
           kMinor,
           {0, 5, 6, 4},
           {{4, kKick | kHats | kBass},
            {8, kKick | kSnare | kHats | kBass | kPad},
            {8, kKick | kSnare | kHats | kBass | kLead | kPad},
            {4, kBass | kArp | kPad},
            {8, kKick | kClap | kHats | kBass | kArp | kLead},
            {4, kKick | kSnare | kHats | kBass | kArp}},
           "x...x...x...x...",
           "rrorrrorrrofrror",
           23};
    return Render(s, true);
}

// The second chord lies one semitone above the root, 41 against 40, and the kick falls on steps 0,
// 3, 6, 10 and 13 instead of on each beat.
std::vector<float> IngameB() {
    Song s{136,
           40,
           kPhrygian,
           {0, 1, 0, 6},
           {{4, kKick | kBass | kHats},
            {8, kKick | kSnare | kHats | kBass | kArp},
            {8, kKick | kSnare | kHats | kBass | kPad | kLead},
            {4, kPad | kArp},
            {8, kKick | kClap | kSnare | kHats | kBass | kLead | kArp},
            {8, kKick | kSnare | kHats | kBass | kPad}},
           "x..x..x...x..x..",
           "r.rr.rr.o.rr.rf.",
           37};
    return Render(s, true);
}

// Its 36 bars go four and a half times through the eight chords, so the loop turns from the fourth
// chord back to the first.
std::vector<float> IngameC() {
    Song s{124,
           36,
           kDorian,
           {0, 5, 2, 6, 3, 4, 0, 6},
           {{4, kPad | kBass},
            {8, kKick | kSnare | kHats | kBass | kPad | kArp},
            {8, kKick | kSnare | kHats | kBass | kLead | kArp},
            {4, kPad | kLead},
            {8, kKick | kClap | kHats | kBass | kPad | kLead},
            {4, kKick | kSnare | kHats | kBass | kArp}},
           "x.....x...x.....",
           "r..ro..rr..fo.r.",
           53};
    return Render(s, true);
}

// The logo jingle: "V X" in Morse code over a swelling chord, then a hit.
std::vector<float> Morse() {
    double len = 4.6;
    Mix m(size_t(std::llround(len * R)));
    const char* code = "...- -..-";
    double t = 0.25, unit = 0.075;
    for (const char* c = code; *c; c++) {
        if (*c == ' ') {
            // Each symbol already leaves one unit of silence, so two more make the three units
            // between Morse letters.
            t += unit * 2;
            continue;
        }
        double d = *c == '.' ? unit : unit * 3;
        Blip(m, size_t(t * R), d, 1244.5, 0.35f);
        t += d + unit;
    }
    const int chord[4] = {57, 64, 69, 72};
    for (int k = 0; k < 4; k++) Pad(m, 0, 2.0, chord[k] - 12, 0.12f);
    // The code ends by 0.25 + 24 * 0.075 = 2.05 s, just before the hit. The closing sounds are all
    // placed relative to this sample.
    size_t hit = size_t(2.2 * R);
    Kick(m, hit, 1.0f);
    Clap(m, hit, 0.5f, 4);
    // Note 61 is the major third above A, where the opening chord has the minor one, so the jingle
    // resolves to major.
    const int final[5] = {45, 52, 57, 61, 64};
    for (int k = 0; k < 5; k++) Pad(m, hit, 1.2, final[k], 0.16f);
    Bass(m, hit, 0.9, 33, 0.6f);
    for (int k = 0; k < 6; k++)
        Pluck(m, hit + size_t(k * 0.09 * R), 69 + (k % 3) * 7 + (k / 3) * 12, 0.22f, k % 2 ? 0.5f : -0.5f);
    Effects(m, 0.27);
    RemoveOffset(m);
    std::vector<float> out(m.Size() * 2);
    float peak = 1e-6f;
    for (size_t i = 0; i < m.Size(); i++) {
        out[2 * i] = SoftClip(m.l[i]);
        out[2 * i + 1] = SoftClip(m.r[i]);
        peak = std::max({peak, std::fabs(out[2 * i]), std::fabs(out[2 * i + 1])});
    }
    size_t fade = size_t(0.8 * R), n = m.Size();
    for (size_t i = 0; i < n; i++) {
        float g = 0.85f / peak;
        // Over the last 0.8 s the gain falls in a straight line, so the pads and echoes still
        // sounding do not stop with a click.
        if (i + fade > n) g *= float(n - i) / fade;
        out[2 * i] *= g;
        out[2 * i + 1] *= g;
    }
    return out;
}

}  // namespace

const std::vector<Tune>& Tunes() {
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid. Nothing is rendered here; the entries only name the functions.
    static const std::vector<Tune> tunes = {
        {"Morse4", false, Morse},   {"testmusic", true, TestMusic}, {"IngameA", true, IngameA},
        {"IngameB", true, IngameB}, {"IngameC", true, IngameC},
    };
    return tunes;
}

}  // namespace content
