// Synth: oscillators, noise, envelopes and filters shared by the sound effects and the tunes.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace content {

constexpr double kTau = 6.283185307179586;

// Band-limited step correction for saw and pulse oscillators.
inline float PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return float(t + t - t * t - 1);
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return float(t * t + t + t + 1);
    }
    return 0;
}

// One oscillator; call one waveform per sample with the frequency of that sample.
class Osc {
  public:
    float Sine(double hz, int rate) { return float(std::sin(Step(hz, rate) * kTau)); }
    float Saw(double hz, int rate) {
        double dt = hz / rate, t = Step(hz, rate);
        return float(2 * t - 1) - PolyBlep(t, dt);
    }
    float Pulse(double hz, int rate, double width = 0.5) {
        double dt = hz / rate, t = Step(hz, rate);
        float v = t < width ? 1.0f : -1.0f;
        v += PolyBlep(t, dt);
        double t2 = t - width + (t < width ? 1 : 0);
        return v - PolyBlep(t2, dt);
    }
    float Tri(double hz, int rate) {
        double t = Step(hz, rate);
        return float(t < 0.5 ? 4 * t - 1 : 3 - 4 * t);
    }
    double Phase() const { return phase_; }
    void SetPhase(double p) { phase_ = p; }

  private:
    double Step(double hz, int rate) {
        double t = phase_;
        phase_ += hz / rate;
        phase_ -= std::floor(phase_);
        return t;
    }
    double phase_ = 0;
};

// White noise from a small deterministic generator.
class Noise {
  public:
    explicit Noise(uint32_t seed = 1) : s_(seed * 747796405u + 2891336453u) {}
    float White() {
        s_ = s_ * 1664525u + 1013904223u;
        return ((s_ >> 8) / 8388608.0f) - 1.0f;
    }

  private:
    uint32_t s_;
};

// State-variable filter (Chamberlin, twice oversampled for stability at high cutoffs).
class Svf {
  public:
    void Run(float x, double cutoff, double q, int rate) {
        double f = 2 * std::sin(3.14159265 * std::min(cutoff, rate * 0.2) / (2.0 * rate));
        double damp = 1 / std::max(q, 0.5);
        for (int k = 0; k < 2; k++) {
            low_ += f * band_;
            double high = x - low_ - damp * band_;
            band_ += f * high;
            high_ = high;
        }
    }
    float Low() const { return float(low_); }
    float Band() const { return float(band_); }
    float High() const { return float(high_); }

  private:
    double low_ = 0, band_ = 0, high_ = 0;
};

class OnePole {
  public:
    float Low(float x, double cutoff, int rate) {
        double a = 1 - std::exp(-kTau * cutoff / rate);
        y_ += a * (x - y_);
        return float(y_);
    }
    float High(float x, double cutoff, int rate) { return x - Low(x, cutoff, rate); }

  private:
    double y_ = 0;
};

// Envelopes by time t in seconds.
inline float Decay(double t, double tau) {
    return t < 0 ? 0.0f : float(std::exp(-t / tau));
}
inline float AttackDecay(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return float(t / attack);
    return float(std::exp(-(t - attack) / tau));
}
// Linear attack, hold at 1, linear release after `length` seconds.
inline float Gate(double t, double attack, double length, double release) {
    if (t < 0) return 0;
    float a = t < attack ? float(t / attack) : 1.0f;
    if (t > length) a *= float(std::max(0.0, 1 - (t - length) / release));
    return a;
}
// Exponential glide from a to b with time constant tau.
inline double Glide(double t, double a, double b, double tau) {
    return b + (a - b) * std::exp(-t / tau);
}
inline double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}
inline float SoftClip(float x) {
    return std::tanh(x);
}

}  // namespace content
