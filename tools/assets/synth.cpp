/*
 * Makes and finishes sounds as plain float samples. Oscillators, noise, filters and the reverb
 * work one sample at a time and carry their state from call to call, so each voice or channel
 * needs its own object, stepped once per sample in order. The functions further down work on whole
 * buffers instead, and the scaling ones belong at the end because filtering and fading change the
 * level. Lengths in seconds become sample counts through one helper that never returns zero, which
 * the delay lines and fades rely on.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace synth {

namespace {

// Smooths the jump of a sawtooth around the phase wrap; dt is the phase step per sample.
double polyBlep(double phase, double dt) {
  // Just after the wrap the result is -(1 - x) squared, running from -1 up to 0; just before it,
  // (1 + x) squared, running from 0 up to 1. Subtracted from the ramp, both sides meet at 0
  // instead of jumping from 1 to -1. With dt 0.1 and phase 0.05 the ramp's -0.9 becomes -0.65. A
  // dt of zero enters neither branch, so nothing is divided by it.
  if (phase < dt) {
    const double x = phase / dt;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - dt) {
    const double x = (phase - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

std::size_t samplesFor(double seconds, double sampleRate) {
  // Fractions of a sample are dropped, but at least one is kept: the delay lines read an element
  // before checking their length.
  return std::max<std::size_t>(1, static_cast<std::size_t>(seconds * sampleRate));
}

}  // namespace

// Filled during program start-up, so initializers of globals in other source files must not count
// on it being ready.
const std::array<float, sineTableSize + 1> sineTable = [] {
  std::array<float, sineTableSize + 1> values{};
  for (int i = 0; i <= sineTableSize; ++i)
    values[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / sineTableSize));
  return values;
}();

double noteHz(double note) {
  // Twelve notes double the frequency: 81 gives 880 Hz and 60 about 261.6 Hz. Fractional notes
  // work too, for detuning.
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

Random::Random(std::uint64_t seed) {
  // Spread the seed so that neighbouring seeds give unrelated sequences.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  // The lowest bit is forced on because a state of zero would stay zero through every shift and
  // xor in uniform.
  state_ = (z ^ (z >> 31)) | 1;
}

double Random::uniform() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // Keeps the top 53 bits of the product, as many as a double holds exactly, and scales them by 2
  // to the -53, so the largest result is still below 1.
  return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
}

// Only the fractional part of the start phase is kept, so -0.25 becomes 0.75. advance merely takes
// whole cycles off the top and would not lift a negative start.
Oscillator::Oscillator(double sampleRate, double startPhase)
    : secondsPerSample_(1.0 / sampleRate), phase_(startPhase - std::floor(startPhase)) {}

float Oscillator::saw(double hz) {
  const double phase = advance(hz);
  // The correction needs the same phase step that advance used, or its smoothed zone would not
  // match the actual wrap.
  return static_cast<float>(2.0 * phase - 1.0 - polyBlep(phase, hz * secondsPerSample_));
}

float Oscillator::hollow(double hz) {
  const double phase = advance(hz);
  constexpr std::array<float, 4> weights{1.0f, 0.3f, 0.12f, 0.05f};
  float value = 0.0f;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const double harmonic = 2.0 * static_cast<double>(i) + 1.0;
    // Stops before a harmonic gets near half the sample rate, where it would fold back as a false
    // tone. At 48000 Hz the limit is 21600 Hz: a 4000 Hz note keeps 4000, 12000 and 20000 and
    // drops 28000. Harmonics only rise, so the rest can be skipped as well.
    if (harmonic * hz * secondsPerSample_ >= 0.45) break;
    value += weights[i] * sineOfCycles(harmonic * phase);
  }
  return value;
}

OnePole::OnePole(double hz, double sampleRate)
    : coefficient_(static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * hz / sampleRate))) {}

float OnePole::low(float x) {
  // Moves the state a fixed fraction of the way to the input, about 0.12 for 1000 Hz at 48000 Hz.
  // This steps the filter, and high calls it too, so use just one of the two per sample.
  state_ += coefficient_ * (x + antiDenormal - state_);
  return state_;
}

Svf::Svf(double hz, double q, double sampleRate) : rate_(sampleRate) {
  tune(hz, q);
}

// Replaces only the coefficients and leaves s1_ and s2_ alone, so a sweep continues from the
// current state without a restart.
void Svf::tune(double hz, double q) {
  // The tangent below grows without bound towards half the sample rate, so the frequency is held
  // to 0.45 of it. At a quarter of the rate g is 1, and with q 1 all three coefficients are 1/3.
  const double limited = std::clamp(hz, 10.0, 0.45 * rate_);
  const double g = std::tan(std::numbers::pi * limited / rate_);
  const double k = 1.0 / std::max(q, 0.05);
  const double a1 = 1.0 / (1.0 + g * (g + k));
  k_ = static_cast<float>(k);
  a1_ = static_cast<float>(a1);
  a2_ = static_cast<float>(g * a1);
  a3_ = static_cast<float>(g * g * a1);
}

Svf::Output Svf::process(float x) {
  const float v3 = x + antiDenormal - s2_;
  // v1 is the band output and v2 the low one, both solved for the current sample; the two states
  // are then moved on for the next. The high output is what remains of the input after both are
  // taken away.
  const float v1 = a1_ * s1_ + a2_ * v3;
  const float v2 = s2_ + a2_ * s1_ + a3_ * v3;
  s1_ = 2.0f * v1 - s1_;
  s2_ = 2.0f * v2 - s2_;
  return {v2, v1, x - k_ * v1 - v2};
}

Reverb::Reverb(double sampleRate, double size, double damping)
    : feedback_(static_cast<float>(0.70 + 0.28 * std::clamp(size, 0.0, 1.0))),
      damping_(static_cast<float>(0.05 + 0.9 * std::clamp(damping, 0.0, 1.0))),
      // Scaled so a long tail does not come out much louder than a short one.
      inputGain_(0.35f * std::sqrt(1.0f - feedback_ * feedback_)) {
  // Delay lengths in milliseconds, chosen unrelated to each other so the echoes do not pile up.
  constexpr std::array<double, 8> combMs{25.3, 26.9, 28.9, 30.7, 32.2, 33.8, 35.3, 36.7};
  constexpr std::array<std::array<double, 4>, 2> allpassMs{
      {{12.6, 10.0, 7.7, 5.1}, {13.3, 9.1, 8.3, 4.6}}};
  for (const double ms : combMs) {
    Comb comb;
    comb.line.assign(samplesFor(ms / 1000.0, sampleRate), 0.0f);
    combs_.push_back(std::move(comb));
  }
  for (int side = 0; side < 2; ++side)
    for (const double ms : allpassMs[side]) {
      Allpass allpass;
      allpass.line.assign(samplesFor(ms / 1000.0, sampleRate), 0.0f);
      allpasses_[side].push_back(std::move(allpass));
    }
}

float Reverb::comb(Comb& c, float x, float feedback, float damping) {
  const float out = c.line[c.at];
  // A lowpass inside the loop, so each pass round the delay loses more treble than bass. Its gain
  // is never above 1, which leaves the feedback factor in charge of stability.
  c.filtered = out * (1.0f - damping) + c.filtered * damping;
  // The slot just read is overwritten, making the delay exactly as long as the line.
  c.line[c.at] = x + c.filtered * feedback;
  if (++c.at == c.line.size()) c.at = 0;
  return out;
}

float Reverb::allpass(Allpass& a, float x) {
  constexpr float gain = 0.5f;
  const float delayed = a.line[a.at];
  const float fed = x + gain * delayed;
  a.line[a.at] = fed;
  if (++a.at == a.line.size()) a.at = 0;
  // A single 1 comes out as -0.5 at once, then 0.75, 0.375 and so on, one line length apart. The
  // squares add up to 1, so energy is spread in time but not lost.
  return delayed - gain * fed;
}

std::pair<float, float> Reverb::process(float left, float right) {
  // Both sides are mixed to one signal, so the input's left and right placement does not survive
  // into the room; the width comes from the separate allpass chains.
  const float input = 0.5f * (left + right) * inputGain_ + antiDenormal;
  float room = 0.0f;
  for (Comb& c : combs_) room += comb(c, input, feedback_, damping_);
  float out[2];
  for (int side = 0; side < 2; ++side) {
    float diffused = room;
    for (Allpass& a : allpasses_[side]) diffused = allpass(a, diffused);
    out[side] = diffused;
  }
  return {out[0], out[1]};
}

// After tauSeconds * sampleRate calls the factors multiply to 1/e; for 0.5 s at 48000 Hz that is
// 24000 calls.
Decay::Decay(double tauSeconds, double sampleRate)
    : factor_(static_cast<float>(std::exp(-1.0 / (tauSeconds * sampleRate)))) {}

Stereo::Stereo(double seconds, double sampleRate)
    : left(samplesFor(seconds, sampleRate), 0.0f),
      right(samplesFor(seconds, sampleRate), 0.0f),
      rate(sampleRate) {}

std::size_t Stereo::frameAt(double seconds) const {
  // Negative times give frame 0, but there is no upper limit, so callers must compare with
  // frames() before indexing.
  return static_cast<std::size_t>(std::max(0.0, seconds) * rate);
}

Ringing::Ringing(double hz, double tauSeconds, double sampleRate, double startPhase)
    : x_(std::cos(2.0 * std::numbers::pi * startPhase)),
      y_(std::sin(2.0 * std::numbers::pi * startPhase)) {
  // Each step multiplies the point's distance from the origin by shrink, while the angle sets the
  // pitch. next returns y, so a start phase of 0 begins at silence.
  const double shrink = std::exp(-1.0 / (tauSeconds * sampleRate));
  const double angle = 2.0 * std::numbers::pi * hz / sampleRate;
  a_ = shrink * std::cos(angle);
  b_ = shrink * std::sin(angle);
}

double smoothRise(double t, double start, double length) {
  if (t <= start) return 0.0;
  // Testing the length here turns a zero length into a plain step and keeps it out of the division
  // below.
  if (length <= 0.0 || t >= start + length) return 1.0;
  const double x = (t - start) / length;
  return x * x * (3.0 - 2.0 * x);
}

double swell(double t, double start, double rise, double end, double fall) {
  // The two curves are multiplied, so if rise and fall overlap the peak stays below 1.
  return smoothRise(t, start, rise) * (1.0 - smoothRise(t, end - fall, fall));
}

// A high-pass with its corner near 15 Hz: it passes changes and lets a constant level leak away.
// Its output can end off zero, so run it before fadeEnds.
void removeDc(std::vector<float>& samples, double sampleRate) {
  const float pole = static_cast<float>(1.0 - 2.0 * std::numbers::pi * 15.0 / sampleRate);
  float previousIn = 0.0f;
  float previousOut = 0.0f;
  for (float& s : samples) {
    const float out = s - previousIn + pole * previousOut;
    previousIn = s;
    previousOut = out;
    s = out;
  }
}

void fadeEnds(std::vector<float>& samples, double sampleRate, double fadeInSeconds,
              double fadeOutSeconds) {
  const std::size_t count = samples.size();
  if (count == 0) return;
  // Fades are cut to the sound's length, and in a short sound both may shape the same samples. The
  // curve is 0 at i = 0, which makes the first and last samples exactly zero.
  const std::size_t in = std::min(count, samplesFor(fadeInSeconds, sampleRate));
  const std::size_t out = std::min(count, samplesFor(fadeOutSeconds, sampleRate));
  for (std::size_t i = 0; i < in; ++i)
    samples[i] *=
        static_cast<float>(smoothRise(static_cast<double>(i), 0.0, static_cast<double>(in)));
  for (std::size_t i = 0; i < out; ++i)
    samples[count - 1 - i] *=
        static_cast<float>(smoothRise(static_cast<double>(i), 0.0, static_cast<double>(out)));
}

void scaleToPeak(const std::vector<std::vector<float>*>& channels, double peakDb) {
  float peak = 0.0f;
  for (const auto* channel : channels)
    for (const float s : *channel) peak = std::max(peak, std::abs(s));
  // Silence is left as it is, since the gain would divide by zero. Otherwise one gain serves all
  // channels, which preserves their balance.
  if (peak <= 0.0f) return;
  const float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
  for (auto* channel : channels)
    for (float& s : *channel) s *= gain;
}

namespace {

// A second-order filter section, run once over a whole signal.
struct Biquad {
  // Coefficients are already divided by a0, which is why run has no such term.
  double b0, b1, b2, a1, a2;
  std::vector<double> run(const std::vector<double>& x) const {
    std::vector<double> y(x.size());
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      y[i] = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x[i];
      y2 = y1;
      y1 = y[i];
    }
    return y;
  }
};

// The weighting that loudness is measured through: a shelf that lifts the treble by 4 dB, as the
// head does, and a high-pass that leaves out the lowest rumble. Made for any rate from the
// filters' own corner frequencies and Q.
std::vector<double> kWeighted(const std::vector<float>& samples, double sampleRate) {
  const double gainDb = 3.99984385397;
  const double shelfQ = 0.7071752369554193;
  const double shelfHz = 1681.9744509555319;
  // The square root of the shelf's gain: about 1.259, whose square 1.585 is the 4 dB lift.
  const double a = std::pow(10.0, gainDb / 40.0);
  double w = 2.0 * std::numbers::pi * shelfHz / sampleRate;
  double alpha = std::sin(w) / (2.0 * shelfQ);
  double c = std::cos(w);
  const double shelfA0 = (a + 1.0) - (a - 1.0) * c + 2.0 * std::sqrt(a) * alpha;
  const Biquad shelf{a * ((a + 1.0) + (a - 1.0) * c + 2.0 * std::sqrt(a) * alpha) / shelfA0,
                     -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / shelfA0,
                     a * ((a + 1.0) + (a - 1.0) * c - 2.0 * std::sqrt(a) * alpha) / shelfA0,
                     2.0 * ((a - 1.0) - (a + 1.0) * c) / shelfA0,
                     ((a + 1.0) - (a - 1.0) * c - 2.0 * std::sqrt(a) * alpha) / shelfA0};
  const double highPassQ = 0.5003270373238773;
  const double highPassHz = 38.13547087602444;
  // w, alpha and c are reused from here, so the shelf's coefficients must be complete by now.
  w = 2.0 * std::numbers::pi * highPassHz / sampleRate;
  alpha = std::sin(w) / (2.0 * highPassQ);
  c = std::cos(w);
  const double highPassA0 = 1.0 + alpha;
  const Biquad highPass{(1.0 + c) / 2.0 / highPassA0, -(1.0 + c) / highPassA0,
                        (1.0 + c) / 2.0 / highPassA0, -2.0 * c / highPassA0,
                        (1.0 - alpha) / highPassA0};
  return highPass.run(shelf.run(std::vector<double>(samples.begin(), samples.end())));
}

double loudnessOf(double meanSquare) {
  // A mean square of 1 reads -0.691 and 0.01 reads -20.691.
  return -0.691 + 10.0 * std::log10(meanSquare);
}

}  // namespace

double integratedLoudness(const std::vector<const std::vector<float>*>& channels,
                          double sampleRate) {
  std::vector<std::vector<double>> weighted;
  weighted.reserve(channels.size());
  for (const auto* channel : channels) weighted.push_back(kWeighted(*channel, sampleRate));
  // The first channel sets the length, so the others must be at least as long.
  const std::size_t frames = weighted.empty() ? 0 : weighted.front().size();
  // Blocks of 400 ms, each starting 100 ms after the last; the power of the channels adds up.
  const std::size_t block = samplesFor(0.4, sampleRate);
  const std::size_t hop = samplesFor(0.1, sampleRate);
  std::vector<double> blockPowers;
  // One second at 48000 Hz gives seven blocks, starting at 0, 4800 and so on up to 28800. An
  // incomplete block at the end is not counted.
  for (std::size_t start = 0; block > 0 && start + block <= frames; start += hop) {
    double power = 0.0;
    for (const auto& channel : weighted)
      for (std::size_t i = start; i < start + block; ++i) power += channel[i] * channel[i];
    blockPowers.push_back(power / static_cast<double>(block));
  }
  // Silence and the quiet ends are left out: blocks below -70 LUFS, then those more than 10 LU
  // below the loudness of the rest.
  const auto gatedMean = [&blockPowers](double gateLufs) {
    double sum = 0.0;
    int count = 0;
    for (const double power : blockPowers)
      if (power > 0.0 && loudnessOf(power) > gateLufs) {
        sum += power;
        ++count;
      }
    return count > 0 ? sum / count : 0.0;
  };
  const double ungated = gatedMean(-70.0);
  if (ungated <= 0.0) return -std::numeric_limits<double>::infinity();
  // Powers are averaged, not decibels. Equal numbers of blocks at -20 and -40 average about -23,
  // so the gate falls at -33, the quiet ones drop out and the result is -20.
  return loudnessOf(gatedMean(loudnessOf(ungated) - 10.0));
}

void scaleToLoudness(const std::vector<std::vector<float>*>& channels, double sampleRate,
                     double lufs, double peakDb) {
  const std::vector<const std::vector<float>*> measured(channels.begin(), channels.end());
  const double now = integratedLoudness(measured, sampleRate);
  // Silence or a sound without a full block stays unchanged. Past this point some sample is
  // nonzero, so the logarithm of the peak is finite.
  if (!std::isfinite(now)) return;
  float peak = 0.0f;
  for (const auto* channel : channels)
    for (const float s : *channel) peak = std::max(peak, std::abs(s));
  // The smaller gain wins. From -30 LUFS to a target of -16 takes 14 dB, but a peak of 0.5 with a
  // ceiling of -1 dB allows only about 5.
  const double gainDb = std::min(lufs - now, peakDb - 20.0 * std::log10(peak));
  const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
  for (auto* channel : channels)
    for (float& s : *channel) s *= gain;
}

// Left comes first in each pair. The count is taken from the left side, so the right must be
// equally long.
std::vector<float> interleave(const Stereo& stereo) {
  std::vector<float> samples;
  samples.reserve(2 * stereo.frames());
  for (std::size_t i = 0; i < stereo.frames(); ++i) {
    samples.push_back(stereo.left[i]);
    samples.push_back(stereo.right[i]);
  }
  return samples;
}

}  // namespace synth
