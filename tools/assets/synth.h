#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// Small building blocks for the game's synthesized sounds. Everything is deterministic: the same
// seeds and parameters always give the same samples, so every build makes the same files.
namespace synth {

// Added to the input of recursive filters so their state never decays into denormal numbers,
// which the processor handles a hundred times slower; far below anything audible.
constexpr float antiDenormal = 1e-18f;

// The frequency of a MIDI note number (69 is A at 440 Hz).
double noteHz(double note);

// Seeded white noise and random choices.
class Random {
 public:
  explicit Random(std::uint64_t seed);
  // Uniform in [0, 1).
  double uniform();
  // Uniform in [low, high).
  double between(double low, double high) { return low + (high - low) * uniform(); }
  // Uniform in [-1, 1).
  float bipolar() { return static_cast<float>(2.0 * uniform() - 1.0); }

 private:
  std::uint64_t state_;
};

// One cycle of a sine, with the first value repeated at the end for interpolation.
constexpr int sineTableSize = 4096;
extern const std::array<float, sineTableSize + 1> sineTable;

// sin(2 pi cycles) from the table, cheap enough to call for every sample of every voice.
inline float sineOfCycles(double cycles) {
  // Truncation is much cheaper than floor; negative phases are wrapped up by one more cycle.
  double wrapped = cycles - static_cast<double>(static_cast<long long>(cycles));
  if (wrapped < 0.0) wrapped += 1.0;
  const double position = wrapped * sineTableSize;
  const int whole = static_cast<int>(position);
  const float fraction = static_cast<float>(position - whole);
  // A tiny negative phase can round up to a whole cycle; the mask keeps it inside the table.
  const int index = whole & (sineTableSize - 1);
  return sineTable[index] + fraction * (sineTable[index + 1] - sineTable[index]);
}

// A phase accumulator; the frequency may change from sample to sample (vibrato, glides).
class Oscillator {
 public:
  Oscillator(double sampleRate, double startPhase = 0.0);
  float sine(double hz) { return sineOfCycles(advance(hz)); }
  // A sawtooth with its steps smoothed (polyBLEP), so high notes do not alias harshly.
  float saw(double hz);
  // Odd harmonics only (1, 3, 5, 7 with falling weights): a soft, hollow tone.
  float hollow(double hz);

 private:
  double advance(double hz) {
    const double now = phase_;
    phase_ += hz * secondsPerSample_;
    while (phase_ >= 1.0) phase_ -= 1.0;
    return now;
  }
  double secondsPerSample_;
  double phase_;
};

// A one-pole filter: its low output is a gentle lowpass, its high output the rest.
class OnePole {
 public:
  OnePole(double hz, double sampleRate);
  float low(float x);
  float high(float x) { return x - low(x); }

 private:
  float coefficient_;
  float state_ = 0.0f;
};

// A state-variable filter with lowpass, bandpass and highpass outputs. Retuning costs a tangent,
// so sweeping callers retune once per block of samples, not per sample.
class Svf {
 public:
  struct Output {
    float low;
    float band;
    float high;
  };
  Svf(double hz, double q, double sampleRate);
  void tune(double hz, double q);
  Output process(float x);

 private:
  double rate_;
  float k_ = 1.0f;
  float a1_ = 0.0f;
  float a2_ = 0.0f;
  float a3_ = 0.0f;
  float s1_ = 0.0f;
  float s2_ = 0.0f;
};

// A stereo room: parallel damped feedback delays shared by both sides, then a different chain of
// allpass diffusers for each side. Allpasses change only the phase, so a held tone comes out
// equally loud on both sides while the tail still spreads wide. Returns only the wet signal.
class Reverb {
 public:
  // size from 0 (small, short) to 1 (very long tail); damping from 0 (bright) to 1 (dark).
  Reverb(double sampleRate, double size, double damping);
  std::pair<float, float> process(float left, float right);

 private:
  struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float filtered = 0.0f;
  };
  struct Allpass {
    std::vector<float> line;
    std::size_t at = 0;
  };
  static float comb(Comb& c, float x, float feedback, float damping);
  static float allpass(Allpass& a, float x);

  float feedback_;
  float damping_;
  float inputGain_;
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_[2];
};

// An exponential fall from 1 by a constant factor per sample: tau seconds to fall to 1/e.
class Decay {
 public:
  Decay(double tauSeconds, double sampleRate);
  float next() {
    const float now = value_;
    // Flushed to zero before it becomes denormal: denormal arithmetic is very slow.
    value_ = value_ > 1e-20f ? value_ * factor_ : 0.0f;
    return now;
  }

 private:
  float value_ = 1.0f;
  float factor_;
};

// A sine that dies away exponentially, made by turning a point a fixed angle and shrinking it a
// little every sample: a few multiplications instead of a table lookup and a separate envelope.
class Ringing {
 public:
  Ringing(double hz, double tauSeconds, double sampleRate, double startPhase = 0.0);
  float next() {
    const double now = y_;
    const double x = x_ * a_ - y_ * b_;
    y_ = x_ * b_ + y_ * a_;
    x_ = x;
    return static_cast<float>(now);
  }

 private:
  double x_;
  double y_;
  double a_;
  double b_;
};

// 0 before start, 1 after start + length, a smooth S-curve in between.
double smoothRise(double t, double start, double length);
// Rises over [start, start + rise], holds, falls to 0 over [end - fall, end].
double swell(double t, double start, double rise, double end, double fall);

// A stereo signal being rendered, one vector per side, equal lengths.
struct Stereo {
  Stereo(double seconds, double sampleRate);
  std::vector<float> left;
  std::vector<float> right;
  double rate;
  std::size_t frames() const { return left.size(); }
  // The frame at a time in seconds, and the time of a frame.
  std::size_t frameAt(double seconds) const;
  double timeAt(std::size_t frame) const { return static_cast<double>(frame) / rate; }
};

// The finishing steps every sound goes through before it is written.
// Removes any DC offset (the low thuds and drones would otherwise sit off centre).
void removeDc(std::vector<float>& samples, double sampleRate);
// Short fades at both ends so the sound starts and stops exactly at silence, without a click.
void fadeEnds(std::vector<float>& samples, double sampleRate, double fadeInSeconds,
              double fadeOutSeconds);
// Scales so the largest absolute sample of all the given channels sits at peakDb (dBFS).
void scaleToPeak(const std::vector<std::vector<float>*>& channels, double peakDb);
// The integrated loudness of a sound in LUFS, as a loudness meter measures a programme (the
// K-weighting and the gating of EBU R 128): its channels played side by side. Minus infinity for
// silence, or a sound shorter than one 400 ms block.
double integratedLoudness(const std::vector<const std::vector<float>*>& channels,
                          double sampleRate);
// Scales so the sound measures `lufs`, or less where that would put its largest sample above
// peakDb (dBFS).
void scaleToLoudness(const std::vector<std::vector<float>*>& channels, double sampleRate,
                     double lufs, double peakDb);
std::vector<float> interleave(const Stereo& stereo);

}  // namespace synth
