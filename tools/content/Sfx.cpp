// Sfx: the synthesised sound effects of the sound table, each shaped after the event that plays it.
#include <algorithm>

#include "Audio.h"
#include "Synth.h"
#include "game/Names.h"

namespace content {
namespace {

// Synthesises sound effects as sample buffers from oscillators, noise and filters, and lists them
// as ids paired with render functions. A recipe keeps its generators as locals and hands Make a
// lambda that returns the sample at time t; Make runs it in time order, removes slow drift, scales
// the result and fades both ends. The generators carry state from sample to sample, so the lambdas
// depend on that order and not on t alone. The table is built on the first request, and a sound is
// rendered only when its function is called.
constexpr int R = kSfxRate;

// Renders seconds of sound sample by sample, then normalises to the peak and softens both ends.
template <class F>
std::vector<float> Make(double seconds, float peak, F f) {
    size_t n = size_t(seconds * R);
    std::vector<float> out(n);
    // A gentle high-pass keeps pulse waves and thumps from leaving an offset (a click when cut off).
    double x1 = 0, y1 = 0;
    // f is called exactly once per sample, in rising time order, because the lambdas step
    // oscillators, filters and counters on each call.
    for (size_t i = 0; i < n; i++) {
        double x = f(double(i) / R);
        // The output is the change of the input plus 0.9985 of the last output, so a steady input
        // of 1 dies away as 1, 0.9985, 0.997. x1 is updated afterwards because this line needs the
        // previous input.
        y1 = x - x1 + 0.9985 * y1;
        x1 = x;
        out[i] = float(y1);
    }
    // The tiny starting value keeps peak / m from dividing by zero when the sound is silent.
    float m = 1e-6f;
    for (float v : out) m = std::max(m, std::fabs(v));
    size_t fadeIn = std::min<size_t>(n, 24), fadeOut = std::min<size_t>(n, R / 100);
    // The peak is measured before the fades, so a sound that is loudest inside a fade ends up
    // below peak. The first sample gets gain 0, the last 1 / fadeOut.
    for (size_t i = 0; i < n; i++) {
        float g = peak / m;
        if (i < fadeIn) g *= float(i) / fadeIn;
        if (i + fadeOut > n) g *= float(n - i) / fadeOut;
        out[i] *= g;
    }
    return out;
}

// Alien hit: a wet, falling squelch.
std::vector<float> Squelch(int v) {
    Noise nz(v * 31 + 7);
    Svf f;
    Osc o;
    // A higher v lasts longer and sweeps less: v = 1 falls from 2180 to 290, v = 6 from 1080 to
    // 440. From v = 9 top would lie below bottom (420 against 530) and the sweep would rise.
    double len = 0.16 + 0.03 * v;
    double top = 2400 - v * 220, bottom = 260 + v * 30;
    return Make(len + 0.05, 0.85f, [&, v](double t) {
        f.Run(nz.White(), Glide(t, top, bottom, len / 3), 3.0 + v * 0.6, R);
        float wet = f.Band() * AttackDecay(t, 0.004, len / 2.5);
        float gurgle = 0.6f + 0.4f * std::sin(t * kTau * (28 + v * 7));
        float thump = o.Sine(Glide(t, 190 - v * 8, 55, 0.04), R) * Decay(t, 0.05) * 0.9f;
        return wet * gurgle * 1.4f + thump;
    });
}

// Alien cry: a squealing FM voice.
std::vector<float> Screech(int v) {
    Osc car, mod;
    Noise nz(v + 100);
    OnePole hp;
    // For v from 1 to 5 the base pitch runs from 660 to 1220, while v % 3 makes the lengths 0.23,
    // 0.26, 0.2, 0.23 and 0.26 s.
    double f0 = 520 + v * 140, ratio = 1.4 + 0.23 * v, len = 0.2 + 0.03 * (v % 3);
    // Quieter than the squelch it plays with on every hit.
    return Make(len, 0.5f, [&](double t) {
        // Apart from the 3 percent wobble, the pitch falls in a straight line from 1.25 to 0.7
        // times f0, for v = 1 from 825 to 462.
        double pitch = f0 * (1.25 - 0.55 * t / len) * (1 + 0.03 * std::sin(t * kTau * 23));
        float m = mod.Sine(pitch * ratio, R) * float(2.5 * Decay(t, len * 0.6));
        // The modulator is added to the carrier's phase, so the sine is worked out here. The
        // car.Sine call that follows only moves the phase on by one sample; its result is dropped,
        // but without it the carrier would stand still.
        float s = float(std::sin(car.Phase() * kTau + m));
        car.Sine(pitch, R);
        float breath = hp.High(nz.White(), 3000, R) * 0.15f;
        return (s + breath) * Gate(t, 0.015, len * 0.55, len * 0.45);
    });
}

std::vector<float> DoorMove(bool opening) {
    Noise nz(opening ? 3 : 4);
    Svf hiss, motorF;
    Osc motor;
    OnePole thumpLp;
    Osc thump;
    double len = 0.62;
    return Make(len, 0.8f, [&](double t) {
        double u = t / len;
        // Servo whine gliding up as the halves part, down as they meet.
        double hz = opening ? 95 + 70 * u : 165 - 70 * u;
        motorF.Run(motor.Saw(hz, R) + 0.5f * motor.Saw(hz * 2.01, R), 900, 1.2, R);
        float whine = motorF.Low() * Gate(t, 0.05, len - 0.15, 0.12) * 0.5f;
        hiss.Run(nz.White(), opening ? 5200 : 3800, 0.9, R);
        float air = hiss.Band() * float(opening ? AttackDecay(t, 0.02, 0.18) : Gate(t, 0.1, 0.3, 0.1)) * 0.7f;
        // Latch: a clack when opening starts, a heavy thud when the door closes.
        double hit = opening ? t - 0.01 : t - (len - 0.16);
        // hit is the time since the strike, which comes 0.01 s into an opening and 0.46 s into a
        // closing. Before that it is negative, and the hit >= 0 factor mutes clunk and click while
        // their oscillator and filter keep running.
        float clunk = thump.Sine(Glide(hit, 220, 70, 0.03), R) * Decay(hit, opening ? 0.03 : 0.07) *
                      (hit >= 0 ? 1.0f : 0.0f);
        float click = thumpLp.Low(nz.White(), 2500, R) * Decay(hit, 0.012) * (hit >= 0 ? 1.5f : 0.0f);
        return whine + air + clunk * (opening ? 0.5f : 1.0f) + click;
    });
}

// Plays the notes in turn, step seconds each, with a sine an octave higher at level shine. notes
// must not be empty: size() - 1 would wrap round and notes[k] would read past the end.
std::vector<float> Arpeggio(std::vector<double> notes, double step, double shine) {
    Osc a, b;
    double len = step * notes.size() + 0.25;
    return Make(len, 0.7f, [&](double t) {
        // The index stops at the last note, which therefore rings on through the extra 0.25 s.
        // With step = 0.055 and t = 0.12, t / step is 2.18, so note 2 plays and nt is 0.01.
        size_t k = std::min(notes.size() - 1, size_t(t / step));
        double nt = t - k * step;
        double hz = MidiHz(notes[k]);
        float env = k + 1 == notes.size() ? Decay(nt, 0.12) : Decay(nt, step * 0.7);
        return (a.Pulse(hz, R, 0.25) * 0.5f + b.Sine(hz * 2, R) * float(shine)) * env;
    });
}

// Metallic clank: inharmonic partials with short decays and a strike.
std::vector<float> Clank(int v) {
    const double base[4] = {410, 530, 365, 610};
    double b = base[v % 4];
    const double ratios[5] = {1, 2.32, 3.17, 4.41, 5.93};
    Osc o[5];
    Noise nz(v + 40);
    OnePole lp;
    return Make(0.38, 0.8f, [&](double t) {
        float s = 0;
        // Higher partials are quieter and fade sooner: k = 0 has level 1 and decay 0.09, k = 4 has
        // level 0.38 and decay 0.03, so the clank loses its brightness first.
        for (int k = 0; k < 5; k++)
            s += o[k].Sine(b * ratios[k], R) * Decay(t, 0.09 / (1 + k * 0.5)) / (1 + k * 0.4f);
        float strike = lp.Low(nz.White(), 3500, R) * Decay(t, 0.01) * 2.0f;
        return s + strike;
    });
}

// A pulse tone glides from one pitch to the other with a saw an octave below. The filter stays at
// four times the current pitch, so the tone keeps its colour on the way, and a noise click marks
// the start.
std::vector<float> Pew(double from, double to, double len, double width, uint32_t seed) {
    Osc o, sub;
    Noise nz(seed);
    Svf f;
    return Make(len, 0.8f, [&](double t) {
        double hz = Glide(t, from, to, len / 3);
        f.Run(o.Pulse(hz, R, width) + 0.4f * sub.Saw(hz * 0.5, R), hz * 4, 2.0, R);
        float click = nz.White() * Decay(t, 0.006) * 0.6f;
        return f.Low() * AttackDecay(t, 0.002, len / 2.8) + click;
    });
}

// Adds a falling sine thump to noise whose filter closes from top to 90. distort is the gain into
// SoftClip; as Make normalises afterwards, a higher value makes the sound denser but does not
// raise its peak.
std::vector<float> Boom(double len, double top, uint32_t seed, float distort) {
    Noise nz(seed);
    Svf f;
    Osc o;
    return Make(len, 0.9f, [&](double t) {
        f.Run(nz.White(), Glide(t, top, 90, len / 3.5), 0.8, R);
        float body = o.Sine(Glide(t, 140, 38, 0.08), R) * Decay(t, len / 3);
        float rumble = f.Low() * AttackDecay(t, 0.004, len / 3) * 1.6f;
        return SoftClip((body + rumble) * distort);
    });
}

// Built once, on the first call, and kept until the program ends. The lambdas capture nothing and
// create their generators anew with fixed seeds, so the order in which sounds are rendered does
// not affect them.
const std::vector<SoundEffect>& Table() {
    static const std::vector<SoundEffect> table = {
        {Sfx::kAlienHitFirst, [] { return Squelch(1); }},
        {Sfx::kAlienHitFirst + 1, [] { return Squelch(2); }},
        {Sfx::kAlienHitFirst + 2, [] { return Squelch(3); }},
        {Sfx::kAlienHitFirst + 3, [] { return Squelch(4); }},
        {Sfx::kAlienHitFirst + 4, [] { return Squelch(5); }},
        {Sfx::kAlienHitLast, [] { return Squelch(6); }},
        {Sfx::kDoorOpens, [] { return DoorMove(true); }},
        {Sfx::kDoorCloses, [] { return DoorMove(false); }},
        {Sfx::kSpare9,
         [] {  // console blip pair
             Osc o;
             return Make(0.22, 0.6f, [&](double t) {
                 double hz = t < 0.09 ? 1046.5 : 784;
                 return o.Pulse(hz, R, 0.5) * Decay(std::fmod(t, 0.11), 0.04) * 0.6f;
             });
         }},
        {Sfx::kPickupFirst,
         [] {
             return Arpeggio({72, 76, 79, 84}, 0.055, 0.3);
         }},
        {Sfx::kPickupLast,
         [] {
             return Arpeggio({74, 78, 81, 86, 90}, 0.045, 0.4);
         }},
        {Sfx::kSpawnerWakes,
         [] {  // spawner wakes: a rising, warbling growl
             Osc car, mod;
             Noise nz(12);
             Svf f;
             return Make(0.9, 0.8f, [&](double t) {
                 // The base pitch rises exponentially from 90 to 90 * 4.5 = 405, with a 6 percent
                 // warble nine times a second.
                 double hz = 90 * std::pow(4.5, t / 0.9) * (1 + 0.06 * std::sin(t * kTau * 9));
                 float m = mod.Sine(hz * 0.51, R) * 3.0f;
                 float s = float(std::sin(car.Phase() * kTau + m));
                 car.Sine(hz, R);
                 f.Run(nz.White(), hz * 3, 4, R);
                 return (s * 0.7f + f.Band() * 0.6f) * Gate(t, 0.25, 0.6, 0.3);
             });
         }},
        {Sfx::kAlienCryFirst, [] { return Screech(1); }},
        {Sfx::kAlienCryFirst + 1, [] { return Screech(2); }},
        {Sfx::kAlienCryFirst + 2, [] { return Screech(3); }},
        {Sfx::kAlienCryFirst + 3, [] { return Screech(4); }},
        {Sfx::kAlienCryLast, [] { return Screech(5); }},
        {Sfx::kCratesPlaced,
         [] {  // crates set down: a heavy metallic thump
             // The clank is rendered first and read back through the counter i, which keeps step
             // because both buffers use rate R. It lasts 0.38 s against 0.5 s here, so the bounds
             // test fills the rest with silence.
             std::vector<float> clank = Clank(2);
             Osc o;
             Noise nz(18);
             OnePole lp;
             size_t i = 0;
             return Make(0.5, 0.9f, [&](double t) {
                 float c = i < clank.size() ? clank[i] * 0.5f : 0.0f;
                 i++;
                 return o.Sine(Glide(t, 90, 42, 0.06), R) * Decay(t, 0.12) +
                        lp.Low(nz.White(), 600, R) * Decay(t, 0.05) * 2 + c;
             });
         }},
        {Sfx::kPlayerDies,
         [] {  // the last shield breaks: a long, falling explosion and a dying tone
             Noise nz(19);
             Svf f;
             Osc o, o2;
             return Make(1.7, 0.9f, [&](double t) {
                 f.Run(nz.White(), Glide(t, 3200, 90, 0.45), 1.0, R);
                 float blast = f.Low() * AttackDecay(t, 0.01, 0.5) * 1.8f;
                 float tone = (o.Saw(Glide(t, 420, 40, 0.5), R) * 0.4f + o2.Sine(Glide(t, 210, 30, 0.6), R)) *
                              Decay(t, 0.6);
                 return SoftClip((blast + tone) * 1.6f);
             });
         }},
        {Sfx::kShieldLost,
         [] {  // a shield breaks: a falling zap, a crackle and a two-tone alarm
             Osc z, a;
             Noise nz(20);
             OnePole hp;
             return Make(0.55, 0.85f, [&](double t) {
                 float zap = z.Saw(Glide(t, 1500, 180, 0.06), R) * Decay(t, 0.08);
                 float crackle = hp.High(nz.White(), 2000, R) * Decay(t, 0.05);
                 // The alarm has its own clock, which starts at 0.16 s. It sounds at 880 for 0.18
                 // s, then at 660; its oscillator is not stepped before the start.
                 double at = t - 0.16;
                 float alarm =
                     at > 0 ? a.Pulse(at < 0.18 ? 880 : 660, R, 0.5) * 0.35f * Gate(at, 0.005, 0.3, 0.06)
                            : 0.0f;
                 return zap * 0.8f + crackle + alarm;
             });
         }},
        {Sfx::kShotBase + 1, [] { return Pew(1500, 280, 0.14, 0.5, 21); }},
        {Sfx::kShotBase + 2, [] { return Boom(0.5, 2600, 22, 1.8f); }},
        {Sfx::kShotBase + 3,
         [] {  // rapid gun: a short, dry pop
             Noise nz(23);
             OnePole hp;
             Osc o;
             return Make(0.07, 0.8f, [&](double t) {
                 return hp.High(nz.White(), 1200, R) * Decay(t, 0.012) +
                        o.Sine(Glide(t, 900, 300, 0.01), R) * Decay(t, 0.02);
             });
         }},
        {Sfx::kShotBase + 4,
         [] {  // blaster: a resonant laser zap with a ringing tail
             Osc o, v;
             Svf f;
             return Make(0.26, 0.8f, [&](double t) {
                 double hz = Glide(t, 2600, 500, 0.05) * (1 + 0.02 * v.Sine(60, R));
                 f.Run(o.Saw(hz, R), hz * 1.5, 6, R);
                 return f.Band() * AttackDecay(t, 0.002, 0.07);
             });
         }},
        {Sfx::kShotBase + 5,
         [] {  // twin shot: two pews a moment apart
             // The two finished pews are mixed without another pass through Make. Each peaks at
             // 0.8 at most, so at 0.6 each the sum stays within 0.96.
             std::vector<float> a = Pew(1800, 420, 0.11, 0.3, 25), b = Pew(1350, 330, 0.11, 0.3, 26);
             size_t off = size_t(0.035 * R);
             // The buffer is sized for b plus its delay. a fits because both pews last 0.11 s; one
             // more than 0.035 s longer than b would be written past the end.
             std::vector<float> out(b.size() + off, 0.0f);
             for (size_t i = 0; i < a.size(); i++) out[i] += a[i] * 0.6f;
             for (size_t i = 0; i < b.size(); i++) out[i + off] += b[i] * 0.6f;
             return out;
         }},
        {Sfx::kShotBase + 6,
         [] {  // plasma: a short wobbling bubble (this weapon fires every other update)
             Osc car, mod, lfo;
             return Make(0.16, 0.6f, [&](double t) {
                 // Half a sine cycle lifts the pitch from 320 to 960 at 0.08 s and brings it back
                 // by the end, with a wobble of 40 either way.
                 double hz = 320 + 640 * std::sin(t / 0.16 * 3.1416) + 40 * lfo.Sine(30, R);
                 float m = mod.Sine(hz * 0.5, R) * 2.0f;
                 float s = float(std::sin(car.Phase() * kTau + m));
                 car.Sine(hz, R);
                 return s * Gate(t, 0.005, 0.08, 0.07);
             });
         }},
        {Sfx::kShotBase + 7,
         [] {  // missile launch: a swelling whoosh over a rumble
             Noise nz(27);
             Svf f, g;
             return Make(0.7, 0.85f, [&](double t) {
                 f.Run(nz.White(), Glide(t, 400, 2600, 0.25), 2.5, R);
                 g.Run(nz.White(), 180, 0.7, R);
                 return f.Band() * Gate(t, 0.03, 0.35, 0.3) + g.Low() * AttackDecay(t, 0.01, 0.2) * 1.5f;
             });
         }},
        {Sfx::kSpare28,
         [] {  // ricochet
             Osc o, v;
             return Make(0.32, 0.7f, [&](double t) {
                 return o.Sine(Glide(t, 2800, 1700, 0.12) * (1 + 0.04 * v.Sine(45, R)), R) *
                        AttackDecay(t, 0.003, 0.1);
             });
         }},
        {Sfx::kSpare29,
         [] {  // electric crackle
             Noise nz(29), gate(30);
             OnePole hp;
             float hold = 0;
             int count = 0;
             return Make(0.4, 0.7f, [&](double t) {
                 // The hiss is switched on or off for random stretches. count starts at 0, so the
                 // first sample picks a state; a count of 200 then holds it for 201 samples in
                 // all. The choices come from gate, so they use up none of the hiss.
                 if (count-- <= 0) {
                     hold = gate.White() > 0.2f ? 1.0f : 0.0f;
                     count = 200 + int((gate.White() + 1) * 400);
                 }
                 return hp.High(nz.White(), 3000, R) * hold * Decay(t, 0.15);
             });
         }},
        {Sfx::kStart,
         [] {  // teleport: partials gliding upwards with a sparkle
             Osc o[4], sp;
             return Make(1.3, 0.8f, [&](double t) {
                 float s = 0;
                 for (int k = 0; k < 4; k++)
                     s += o[k].Sine(MidiHz(57 + k * 7 + 24 * t / 1.3), R) / (1 + k * 0.5f);
                 // The sparkle climbs by 12 / 13 of a semitone each tenth of a second, from note
                 // 84 to about 95 at the thirteenth step, and fmod restarts its decay on each
                 // step.
                 float spark = sp.Pulse(MidiHz(84 + 12 * std::floor(t * 10) / 13.0), R, 0.5) * 0.15f *
                               Decay(std::fmod(t, 0.1), 0.03);
                 return s * Gate(t, 0.15, 0.9, 0.4) + spark * Gate(t, 0.1, 1.0, 0.3);
             });
         }},
        {Sfx::kSpare41,
         [] {  // success: a bright major chord swelling in
             Osc o[6];
             const double notes[6] = {60, 64, 67, 72, 76, 79};
             return Make(1.0, 0.75f, [&](double t) {
                 float s = 0;
                 for (int k = 0; k < 6; k++)
                     s += o[k].Tri(MidiHz(notes[k]), R) * Gate(t - k * 0.03, 0.02, 0.5, 0.45);
                 return s;
             });
         }},
        {Sfx::kCrateHitFirst, [] { return Clank(0); }},
        {Sfx::kCrateHitFirst + 1, [] { return Clank(1); }},
        {Sfx::kCrateHitFirst + 2, [] { return Clank(2); }},
        {Sfx::kCrateHitLast, [] { return Clank(3); }},
        {Sfx::kCrateBreaks,
         [] {  // a crate bursts: a crash with flying metal
             Noise nz(46);
             Svf f;
             Osc o;
             std::vector<float> c1 = Clank(1), c2 = Clank(3);
             size_t i = 0;
             return Make(0.8, 0.9f, [&](double t) {
                 f.Run(nz.White(), Glide(t, 5000, 400, 0.12), 0.8, R);
                 float crash = f.Low() * AttackDecay(t, 0.002, 0.16) * 1.5f;
                 float thud = o.Sine(Glide(t, 130, 45, 0.05), R) * Decay(t, 0.1);
                 // j is the current sample, and i already points at the next. The second clank
                 // starts 0.09 s in; j >= d2 is tested first because the unsigned j - d2 would
                 // wrap round to a huge index.
                 size_t j = i++;
                 size_t d2 = size_t(0.09 * R);
                 float bits = (j < c1.size() ? c1[j] * 0.4f : 0.0f) +
                              (j >= d2 && j - d2 < c2.size() ? c2[j - d2] * 0.35f : 0.0f);
                 return SoftClip(crash + thud + bits);
             });
         }},
        {Sfx::kSpare95,
         [] {  // interface whoosh
             Noise nz(95);
             Svf f;
             return Make(0.3, 0.6f, [&](double t) {
                 f.Run(nz.White(), Glide(t, 600, 4000, 0.1), 3, R);
                 return f.Band() * Gate(t, 0.08, 0.12, 0.1);
             });
         }},
        {Sfx::kSpare96,
         [] {  // soft ping
             Osc o, o2;
             return Make(0.5, 0.6f, [&](double t) {
                 return (o.Sine(1318.5, R) + 0.3f * o2.Sine(2637, R)) * AttackDecay(t, 0.003, 0.12);
             });
         }},
        {Sfx::kConfirm,
         [] {  // confirmation: two rising chimes
             Osc o, o2;
             return Make(0.32, 0.7f, [&](double t) {
                 // at starts again at 0.08 s, so the second chime, seven semitones higher, gets an
                 // attack of its own and a longer decay.
                 double at = t < 0.08 ? t : t - 0.08;
                 double hz = t < 0.08 ? MidiHz(88) : MidiHz(95);
                 return (o.Sine(hz, R) + 0.35f * o2.Tri(hz * 2, R)) *
                        AttackDecay(at, 0.002, t < 0.08 ? 0.05 : 0.08);
             });
         }},
        {Sfx::kTick,
         [] {  // click
             Noise nz(99);
             OnePole hp;
             Osc o;
             return Make(0.03, 0.6f, [&](double t) {
                 return hp.High(nz.White(), 4000, R) * Decay(t, 0.002) +
                        o.Sine(2200, R) * Decay(t, 0.006) * 0.7f;
             });
         }},
    };
    return table;
}

}  // namespace

// The reference is to Table's static vector, so callers can hold on to it without copying the
// table.
const std::vector<SoundEffect>& SoundEffects() {
    return Table();
}

}  // namespace content
