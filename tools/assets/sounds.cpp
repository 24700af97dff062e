#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "assets.h"
#include "ogg_writer.h"
#include "synth.h"

using synth::Decay;
using synth::noteHz;
using synth::OnePole;
using synth::Oscillator;
using synth::Random;
using synth::smoothRise;
using synth::Stereo;
using synth::Svf;
using synth::swell;

namespace {

// Effects and the musical pieces are made at 44.1 kHz; the drones hold nothing above a few
// kilohertz, so they are made at half that rate, which halves their share of the build time.
constexpr double rate = 44100.0;
constexpr double droneRate = 22050.0;
constexpr float effectQuality = 0.2f;
constexpr float musicQuality = 0.3f;
// The levels, chosen for someone who plays with headphones. Played as they are written, a minute
// from the story into running and jumping measures about -18 LUFS, the usual level of a game's
// mix (EBU R 128); the desktop game's limiter catches the rare overlaps that would go past its
// ceiling. The music is set by its loudness, as a loudness meter measures it: the opening at -19
// LUFS, so that it rises out of the dark no louder than the play that follows; the two chapter
// openings at -18.5; the last memory's blow at -20, its deep bell felt more than heard; the
// drones at -21.5, under the figure's own sounds, which they accompany for half a minute at a
// time. No music peaks above -3 dBFS. The effects are too short for a loudness meter and are set
// by their peaks: the landing a little louder than the jump and the collect sound, the footsteps
// a little softer, since they repeat all through play.
constexpr double effectPeakDb = -6.0;
constexpr double landingPeakDb = -5.0;
constexpr double footstepPeakDb = -6.5;
constexpr double musicPeakDb = -3.0;
constexpr double openingLufs = -19.0;
constexpr double chapterLufs = -18.5;
constexpr double lastMemoryLufs = -20.0;
constexpr double droneLufs = -21.5;

std::size_t framesFor(double seconds) {
  return static_cast<std::size_t>(seconds * rate);
}

// A finished sound, ready to be encoded into sound/<file>.
struct Recording {
  std::string file;
  int channels;
  double rate;
  float quality;
  std::vector<float> samples;
};

Recording finishMono(std::string file, std::vector<float> samples, double peakDb) {
  synth::removeDc(samples, rate);
  synth::fadeEnds(samples, rate, 0.001, 0.02);
  synth::scaleToPeak({&samples}, peakDb);
  return {std::move(file), 1, rate, effectQuality, std::move(samples)};
}

Recording finishStereo(std::string file, Stereo sound, double lufs, double fadeOut) {
  for (auto* side : {&sound.left, &sound.right}) {
    synth::removeDc(*side, sound.rate);
    synth::fadeEnds(*side, sound.rate, 0.005, fadeOut);
  }
  synth::scaleToLoudness({&sound.left, &sound.right}, sound.rate, lufs, musicPeakDb);
  return {std::move(file), 2, sound.rate, musicQuality, synth::interleave(sound)};
}

// Sand: many tiny bursts of noise, crowded toward the start of their spread.
void addGrains(std::vector<float>& out, Random& random, int count, double start, double spread,
               double crowding, double shortest, double longest) {
  for (int g = 0; g < count; ++g) {
    const double offset = spread * std::pow(random.uniform(), crowding);
    const double gain = random.between(0.25, 1.0) * (1.0 - 0.7 * offset / spread);
    const std::size_t first = framesFor(start + offset);
    const std::size_t length = framesFor(random.between(shortest, longest)) + 1;
    for (std::size_t k = 0; k < length && first + k < out.size(); ++k) {
      const double fall = 1.0 - static_cast<double>(k) / static_cast<double>(length);
      out[first + k] += static_cast<float>(gain * fall * fall) * random.bipolar();
    }
  }
}

// One partial of a struck tone: its frequency as a multiple of the note, its level, and how long
// it rings compared with the note's decay time.
struct Partial {
  double ratio;
  double gain;
  double decay;
};

// Bars and bells: a few sine partials, each falling away at its own pace. Every partial rings as
// a pair tuned a hair apart, which beat slowly like a real bell; one of the pair leans left, the
// other right.
void addStruck(Stereo& out, double start, double hz, double gain, double tau, double pan,
               std::span<const Partial> partials, double spreadHz = 0.7) {
  const std::size_t first = out.frameAt(start);
  if (first >= out.frames()) return;
  const double leftGain = gain * std::cos(pan * std::numbers::pi / 2.0);
  const double rightGain = gain * std::sin(pan * std::numbers::pi / 2.0);
  for (const Partial& p : partials) {
    const double partialHz = hz * p.ratio;
    if (partialHz + spreadHz >= 0.45 * out.rate) continue;
    const double ring = tau * p.decay;
    // Seven decay times bring a partial below a thousandth of its start: inaudible, stop there.
    const std::size_t length = std::min(out.frames() - first, out.frameAt(7.0 * ring));
    synth::Ringing lower(partialHz, ring, out.rate);
    synth::Ringing upper(partialHz + spreadHz, ring, out.rate);
    Decay attack(0.0015, out.rate);
    const auto leftLevel = static_cast<float>(leftGain * p.gain / 1.5);
    const auto rightLevel = static_cast<float>(rightGain * p.gain / 1.5);
    for (std::size_t k = 0; k < length; ++k) {
      const float start = 1.0f - attack.next();
      const float a = lower.next();
      const float b = upper.next();
      out.left[first + k] += leftLevel * start * (a + 0.5f * b);
      out.right[first + k] += rightLevel * start * (0.5f * a + b);
    }
  }
}

constexpr Partial glass[] = {
    {1.0, 1.0, 1.0}, {2.756, 0.4, 0.45}, {5.404, 0.16, 0.22}, {8.933, 0.06, 0.12}};
constexpr Partial celesta[] = {
    {1.0, 1.0, 1.0}, {2.0, 0.3, 0.5}, {3.0, 0.12, 0.3}, {4.2, 0.05, 0.2}};
constexpr Partial softGlass[] = {
    {1.0, 1.0, 1.0}, {2.0, 0.25, 0.5}, {2.756, 0.15, 0.4}, {5.404, 0.05, 0.2}};
constexpr Partial lowBell[] = {{0.5, 0.6, 1.4},  {1.0, 1.0, 1.0}, {1.19, 0.5, 0.8},
                               {1.5, 0.35, 0.6}, {2.0, 0.3, 0.5}, {2.51, 0.15, 0.35},
                               {3.0, 0.1, 0.25}};

// A sustained note of three slightly detuned voices shaped by a smooth swell: the middle voice
// sounds on both sides, the sharp one joins it on the left and the flat one on the right, so the
// note is wide but still mostly the same on both sides.
struct PadNote {
  double note;
  double start;
  double rise;
  double end;
  double fall;
  double gain;
};

enum class Wave { Saw, Hollow };

void addPad(Stereo& out, const PadNote& n, double detune, Wave wave) {
  const double hz = noteHz(n.note);
  const double tunings[3] = {1.0, 1.0 + detune, 1.0 - detune};
  Oscillator voices[3] = {Oscillator(out.rate, 0.0), Oscillator(out.rate, 0.37),
                          Oscillator(out.rate, 0.61)};
  const std::size_t last = std::min(out.frames(), out.frameAt(n.end));
  for (std::size_t i = out.frameAt(n.start); i < last; ++i) {
    const float level =
        static_cast<float>(0.5 * n.gain * swell(out.timeAt(i), n.start, n.rise, n.end, n.fall));
    float sounds[3];
    for (int v = 0; v < 3; ++v)
      sounds[v] =
          wave == Wave::Saw ? voices[v].saw(hz * tunings[v]) : voices[v].hollow(hz * tunings[v]);
    out.left[i] += level * (sounds[0] + 0.7f * sounds[1]);
    out.right[i] += level * (sounds[0] + 0.7f * sounds[2]);
  }
}

// Runs a filter whose frequency follows a curve over time; retuned every 32 samples.
template <typename HzAt>
void sweep(std::vector<float>& samples, double sampleRate, double q, float Svf::Output::*output,
           HzAt hzAt) {
  Svf filter(hzAt(0.0), q, sampleRate);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i % 32 == 0) filter.tune(hzAt(static_cast<double>(i) / sampleRate), q);
    samples[i] = filter.process(samples[i]).*output;
  }
}

template <typename HzAt>
void sweep(Stereo& sound, double q, float Svf::Output::*output, HzAt hzAt) {
  sweep(sound.left, sound.rate, q, output, hzAt);
  sweep(sound.right, sound.rate, q, output, hzAt);
}

// Noise for wind and breath, independent on the two sides.
Stereo noise(double seconds, double sampleRate, std::uint64_t seed) {
  Stereo out(seconds, sampleRate);
  Random left(seed);
  Random right(seed + 1);
  for (std::size_t i = 0; i < out.frames(); ++i) {
    out.left[i] = left.bipolar();
    out.right[i] = right.bipolar();
  }
  return out;
}

template <typename GainAt>
void mix(Stereo& into, const Stereo& from, GainAt gainAt) {
  for (std::size_t i = 0; i < into.frames() && i < from.frames(); ++i) {
    const float gain = static_cast<float>(gainAt(into.timeAt(i)));
    into.left[i] += gain * from.left[i];
    into.right[i] += gain * from.right[i];
  }
}

void mix(Stereo& into, const Stereo& from) {
  mix(into, from, [](double) { return 1.0; });
}

void addReverb(Stereo& sound, double size, double damping, double wet) {
  synth::Reverb room(sound.rate, size, damping);
  for (std::size_t i = 0; i < sound.frames(); ++i) {
    const auto [left, right] = room.process(sound.left[i], sound.right[i]);
    sound.left[i] += static_cast<float>(wet) * left;
    sound.right[i] += static_cast<float>(wet) * right;
  }
}

// A slow wave between 0 and 1 for swells and sweeps.
double slowWave(double t, double period, double phase = 0.0) {
  return 0.5 + 0.5 * synth::sineOfCycles(t / period + phase);
}

// The jump and the hard landing: a soft low thud with a puff of sand.
Recording jumpThud() {
  std::vector<float> s(framesFor(0.3));
  Random random(11);
  Oscillator body(rate);
  Svf dust(800.0, 0.7, rate);
  Svf sand(2400.0, 0.8, rate);
  Decay bodyFall(0.05, rate);
  Decay dustFall(0.035, rate);
  Decay sandFall(0.02, rate);
  Decay attack(0.0015, rate);
  Decay drop(0.025, rate);
  for (float& sample : s) {
    const double pitch = 68.0 + 62.0 * drop.next();
    const float start = 1.0f - attack.next();
    const float grain = random.bipolar();
    sample = start * (0.7f * bodyFall.next() * body.sine(pitch) +
                      1.6f * dustFall.next() * dust.process(grain).low) +
             0.3f * sandFall.next() * sand.process(grain).band;
  }
  return finishMono("step.ogg", std::move(s), effectPeakDb);
}

// A footstep: a short dry crunch of sand grains over a muffled tread.
Recording footstep() {
  std::vector<float> grains(framesFor(0.17));
  Random random(23);
  addGrains(grains, random, 24, 0.003, 0.08, 1.8, 0.0012, 0.005);
  std::vector<float> s(grains.size());
  Svf crunch(2900.0, 0.9, rate);
  Svf tread(450.0, 0.7, rate);
  Decay treadFall(0.018, rate);
  Decay attack(0.001, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float press = (1.0f - attack.next()) * treadFall.next();
    s[i] = 1.2f * crunch.process(grains[i]).band + 0.25f * grains[i] +
           1.4f * press * tread.process(random.bipolar()).low;
  }
  return finishMono("step2.ogg", std::move(s), footstepPeakDb);
}

// A landing: a heavier, deeper impact, with sand sprayed about after it.
Recording landing() {
  std::vector<float> spray(framesFor(0.5));
  Random random(37);
  addGrains(spray, random, 34, 0.02, 0.26, 1.5, 0.001, 0.004);
  std::vector<float> s(spray.size());
  Oscillator body(rate);
  Svf dust(550.0, 0.7, rate);
  Svf whump(210.0, 1.2, rate);
  Svf sand(2000.0, 0.8, rate);
  Decay bodyFall(0.09, rate);
  Decay dustFall(0.075, rate);
  Decay whumpFall(0.06, rate);
  Decay attack(0.003, rate);
  Decay drop(0.04, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double pitch = 48.0 + 52.0 * drop.next();
    const float start = 1.0f - attack.next();
    const float grain = random.bipolar();
    s[i] = start * (0.8f * bodyFall.next() * body.sine(pitch) +
                    2.0f * dustFall.next() * dust.process(grain).low +
                    1.4f * whumpFall.next() * whump.process(grain).band) +
           0.6f * sand.process(spray[i]).band;
  }
  return finishMono("step3.ogg", std::move(s), landingPeakDb);
}

// Collecting a memory: an icy crackle, then three glass chimes rising in quick succession.
Recording crunch() {
  Stereo chime(1.8, rate);
  addStruck(chime, 0.0, noteHz(88), 0.55, 0.55, 0.5, glass, 1.3);
  addStruck(chime, 0.055, noteHz(95), 0.45, 0.45, 0.5, glass, 1.3);
  addStruck(chime, 0.11, noteHz(100), 0.3, 0.35, 0.5, glass, 1.3);
  addReverb(chime, 0.55, 0.35, 0.6);
  std::vector<float> crackle(chime.frames());
  Random random(41);
  addGrains(crackle, random, 60, 0.0, 0.07, 1.4, 0.0004, 0.0018);
  Svf ice(3800.0, 0.7, rate);
  std::vector<float> s(chime.frames());
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = 0.5f * (chime.left[i] + chime.right[i]) + 0.6f * ice.process(crackle[i]).high;
  synth::fadeEnds(s, rate, 0.001, 0.4);
  return finishMono("crunch.ogg", std::move(s), effectPeakDb);
}

// The opening: a deep tone rises out of silence, wind gathers, a chord opens upward like a slow
// dawn, a high light shimmers over it, and everything sinks back into silence.
Recording fromDarkness() {
  constexpr double length = 26.0;
  Stereo out(length, rate);
  const std::size_t frames = out.frames();

  Oscillator deep(rate);
  Oscillator deepBeat(rate, 0.5);
  Oscillator deepOctave(rate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = out.timeAt(i);
    // Squared, so the first seconds stay near silence and the tone grows ever faster.
    const double rise = swell(t, 0.3, 10.0, 25.0, 7.0);
    const float level = static_cast<float>(0.22 * rise * rise);
    const float tone =
        level * (deep.sine(55.0) + 0.35f * deepBeat.sine(55.13) + 0.8f * deepOctave.sine(110.0));
    out.left[i] += tone;
    out.right[i] += tone;
  }

  Stereo pad(length, out.rate);
  const PadNote chord[] = {{45, 5.0, 5.0, 25.0, 7.5, 0.30},
                           {52, 8.0, 4.0, 25.0, 7.0, 0.24},
                           {57, 11.0, 4.0, 25.0, 6.5, 0.19},
                           {59, 13.5, 3.5, 24.5, 6.0, 0.13},
                           {61, 15.0, 3.5, 25.0, 6.0, 0.15}};
  for (const PadNote& n : chord) addPad(pad, n, 0.002, Wave::Saw);
  sweep(pad, 0.8, &Svf::Output::low,
        [](double t) { return 180.0 * std::pow(2.0, 3.6 * smoothRise(t, 4.0, 17.0)); });
  mix(out, pad);

  Oscillator lightLow(rate);
  Oscillator lightHigh(rate, 0.3);
  Oscillator vibrato(rate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = out.timeAt(i);
    const double wobble = 1.0 + 0.003 * vibrato.sine(4.5);
    const float level = static_cast<float>(swell(t, 16.0, 4.5, 25.5, 6.0));
    const float low = lightLow.sine(noteHz(76) * wobble);
    const float high = lightHigh.sine(noteHz(81) * wobble);
    out.left[i] += level * (0.05f * low + 0.015f * high);
    out.right[i] += level * (0.015f * low + 0.04f * high);
  }

  Stereo wind = noise(length, out.rate, 101);
  sweep(wind, 1.5, &Svf::Output::band, [](double t) {
    return 300.0 + 600.0 * smoothRise(t, 2.0, 16.0) + 150.0 * slowWave(t, 6.1);
  });
  mix(out, wind,
      [](double t) { return 0.22 * swell(t, 1.0, 8.0, 25.0, 8.0) * slowWave(t, 4.3, 0.2); });

  addReverb(out, 0.85, 0.5, 0.5);
  return finishStereo("fromdarkness.ogg", std::move(out), openingLufs, 1.0);
}

// The second chapter opens: a warm chord and a rising arpeggio of small bells, in a wide room.
Recording space() {
  constexpr double length = 8.0;
  Stereo out(length, rate);
  Stereo pad(length, out.rate);
  const PadNote chord[] = {{50, 0.0, 1.8, 7.6, 4.0, 0.16},
                           {57, 0.0, 2.0, 7.6, 4.0, 0.12},
                           {62, 0.2, 2.0, 7.6, 4.0, 0.10},
                           {66, 0.4, 2.0, 7.6, 4.0, 0.08}};
  for (const PadNote& n : chord) addPad(pad, n, 0.0025, Wave::Saw);
  sweep(pad, 0.7, &Svf::Output::low, [](double t) {
    return 600.0 + 1000.0 * smoothRise(t, 0.0, 3.0) - 700.0 * smoothRise(t, 3.0, 5.0);
  });
  mix(out, pad);

  const double arpeggio[][2] = {{0.25, 74}, {0.6, 78},  {0.95, 81},
                                {1.3, 86},  {1.75, 88}, {2.6, 81}};
  for (std::size_t k = 0; k < std::size(arpeggio); ++k) {
    const double gain = k + 1 == std::size(arpeggio) ? 0.15 : 0.3;
    addStruck(out, arpeggio[k][0], noteHz(arpeggio[k][1]), gain, 1.4, k % 2 == 0 ? 0.3 : 0.7,
              celesta);
  }

  Stereo air = noise(length, out.rate, 202);
  sweep(air, 0.6, &Svf::Output::band,
        [](double t) { return 1500.0 + 3500.0 * smoothRise(t, 0.0, 5.0); });
  mix(out, air, [](double t) { return 0.06 * swell(t, 0.0, 2.5, 7.5, 5.0); });

  addReverb(out, 0.8, 0.4, 0.7);
  return finishStereo("space.ogg", std::move(out), chapterLufs, 1.0);
}

// Halfway through the memories: a breathing flute line climbs in fifths over an open chord, and
// small sparks of light glint around it.
Recording space2() {
  constexpr double length = 7.0;
  Stereo out(length, rate);
  const std::size_t frames = out.frames();
  Stereo pad(length, out.rate);
  const PadNote chord[] = {{48, 0.0, 2.5, 6.8, 3.0, 0.14},
                           {55, 0.0, 2.5, 6.8, 3.0, 0.11},
                           {62, 0.3, 2.5, 6.8, 3.0, 0.09},
                           {64, 0.6, 2.5, 6.8, 3.0, 0.07},
                           {66, 0.9, 2.5, 6.8, 3.0, 0.06}};
  for (const PadNote& n : chord) addPad(pad, n, 0.0015, Wave::Hollow);
  mix(out, pad);

  // The melody: each note glides briefly into the next; vibrato grows as a note is held.
  const double melody[][2] = {{0.3, 67}, {1.6, 74}, {3.0, 81}};
  Oscillator flute(rate);
  Oscillator vibrato(rate);
  Random breath(303);
  Svf breathBand(noteHz(67), 6.0, rate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = out.timeAt(i);
    std::size_t current = 0;
    while (current + 1 < std::size(melody) && t >= melody[current + 1][0]) ++current;
    double note = melody[current][1];
    const double since = t - melody[current][0];
    if (current > 0 && since < 0.12)
      note =
          melody[current - 1][1] + (note - melody[current - 1][1]) * smoothRise(since, 0.0, 0.12);
    const double depth = 0.004 * smoothRise(since, 0.3, 0.8);
    const double hz = noteHz(note) * (1.0 + depth * vibrato.sine(5.0));
    if (i % 32 == 0) breathBand.tune(hz, 6.0);
    // The breath eases a little around each change of note, smoothly on both sides of it.
    double nearestChange = 1.0;
    for (std::size_t k = 1; k < std::size(melody); ++k)
      nearestChange = std::min(nearestChange, std::abs(t - melody[k][0]));
    const double dip = 0.75 + 0.25 * smoothRise(nearestChange, 0.0, 0.08);
    const float level = static_cast<float>(0.22 * swell(t, 0.3, 0.35, 6.4, 1.6) * dip);
    // Squaring the sine adds a soft octave; the constant takes away the offset it brings.
    const float wave = flute.sine(hz);
    const float tone =
        wave + 0.25f * wave * wave - 0.125f + 0.8f * breathBand.process(breath.bipolar()).band;
    out.left[i] += level * tone * 0.9f;
    out.right[i] += level * tone;
  }

  Random sparks(404);
  const double pentatonic[] = {91, 93, 95, 98, 100};
  for (int k = 0; k < 14; ++k) {
    const double at = sparks.between(0.8, 5.0);
    const double note = pentatonic[static_cast<std::size_t>(sparks.uniform() * 5.0)];
    addStruck(out, at, noteHz(note), sparks.between(0.06, 0.12), 0.3, sparks.between(0.1, 0.9),
              softGlass);
  }

  addReverb(out, 0.85, 0.3, 0.8);
  return finishStereo("space2.ogg", std::move(out), chapterLufs, 1.0);
}

// The last memory: a deep blow, a low cluster closing in, and a bell tolling ever lower.
Recording doom() {
  constexpr double length = 10.0;
  Stereo out(length, rate);
  const std::size_t frames = out.frames();

  Oscillator boom(rate);
  Oscillator boomOvertone(rate);
  OnePole strikeTone(900.0, rate);
  Svf rumbleTone(120.0, 0.7, rate);
  Random random(505);
  Decay boomFall(1.6, rate);
  Decay overtoneFall(0.8, rate);
  Decay strikeFall(0.06, rate);
  Decay rumbleFall(2.0, rate);
  Decay attack(0.005, rate);
  Decay drop(0.4, rate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double pitch = 30.0 + 25.0 * drop.next();
    const float start = 1.0f - attack.next();
    const float grain = random.bipolar();
    const float hit = start * (0.8f * boomFall.next() * boom.sine(pitch) +
                               0.25f * overtoneFall.next() * boomOvertone.sine(2.0 * pitch) +
                               1.2f * strikeFall.next() * strikeTone.low(grain) +
                               1.5f * rumbleFall.next() * rumbleTone.process(grain).low);
    out.left[i] += hit;
    out.right[i] += hit;
  }

  Stereo cluster(length, out.rate);
  const PadNote notes[] = {{33, 0.2, 1.5, 9.5, 5.0, 0.2},
                           {38, 0.2, 1.5, 9.5, 5.0, 0.2},
                           {39, 0.4, 1.5, 9.5, 5.0, 0.16},
                           {45, 0.6, 1.5, 9.5, 5.0, 0.08}};
  for (const PadNote& n : notes) addPad(cluster, n, 0.003, Wave::Saw);
  sweep(cluster, 1.1, &Svf::Output::low,
        [](double t) { return 1100.0 * std::pow(180.0 / 1100.0, smoothRise(t, 0.0, 9.0)); });
  mix(out, cluster);

  addStruck(out, 0.0, noteHz(50), 0.35, 2.4, 0.45, lowBell, 0.4);
  addStruck(out, 3.4, noteHz(45), 0.25, 2.4, 0.55, lowBell, 0.4);
  addStruck(out, 6.8, noteHz(38), 0.2, 2.4, 0.5, lowBell, 0.4);

  addReverb(out, 0.9, 0.75, 0.6);
  return finishStereo("doom.ogg", std::move(out), lastMemoryLufs, 1.5);
}

// Drone one: a low chord of sawtooths breathing under a slowly moving filter, with desert wind.
Recording droneDuneWind() {
  constexpr double length = 32.0;
  Stereo out(length, droneRate);
  const std::size_t frames = out.frames();
  const PadNote chord[] = {{38, 0.0, 8.0, length - 1.0, 10.0, 0.22},
                           {45, 0.0, 8.0, length - 1.0, 10.0, 0.14},
                           {50, 2.0, 8.0, length - 1.0, 10.0, 0.09}};
  for (const PadNote& n : chord) addPad(out, n, 0.0025, Wave::Saw);
  sweep(out, 0.9, &Svf::Output::low, [](double t) { return 320.0 + 260.0 * slowWave(t, 11.0); });
  Stereo wind = noise(length, out.rate, 601);
  Svf left(450.0, 2.2, droneRate);
  Svf right(450.0, 2.2, droneRate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = out.timeAt(i);
    if (i % 32 == 0) {
      left.tune(450.0 + 350.0 * synth::sineOfCycles(t / 7.3), 2.2);
      right.tune(450.0 + 350.0 * synth::sineOfCycles(t / 7.3 + 0.3), 2.2);
    }
    const float gust = static_cast<float>(0.5 * swell(t, 1.0, 9.0, length - 1.0, 9.0) *
                                          (0.6 + 0.4 * slowWave(t, 5.1)));
    out.left[i] += gust * left.process(wind.left[i]).band;
    out.right[i] += gust * right.process(wind.right[i]).band;
  }
  addReverb(out, 0.7, 0.5, 0.4);
  return finishStereo("drone1.ogg", std::move(out), droneLufs, 0.5);
}

// Drone two: the harmonics of one low note, each glowing and fading on its own slow cycle.
Recording droneGlass() {
  constexpr double length = 28.0;
  Stereo out(length, droneRate);
  const std::size_t frames = out.frames();
  struct Glow {
    double harmonic;
    double gain;
  };
  constexpr Glow glows[] = {{1, 0.20}, {2, 0.14}, {3, 0.12},  {4, 0.08},
                            {5, 0.07}, {6, 0.05}, {8, 0.035}, {12, 0.02}};
  Random random(602);
  for (const Glow& g : glows) {
    const double hz = 110.0 * g.harmonic;
    const double period = random.between(4.0, 13.0);
    const double phase = random.uniform();
    const double pan = random.between(0.2, 0.8);
    const float leftGain = static_cast<float>(g.gain * std::cos(pan * std::numbers::pi / 2.0));
    const float rightGain = static_cast<float>(g.gain * std::sin(pan * std::numbers::pi / 2.0));
    const double drift = 0.25 * std::sqrt(g.harmonic);
    Oscillator left(droneRate, random.uniform());
    Oscillator right(droneRate, random.uniform());
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = out.timeAt(i);
      const float level =
          static_cast<float>(swell(t, 0.0, 8.0, length, 9.0) * slowWave(t, period, phase));
      const float a = left.sine(hz);
      const float b = right.sine(hz + drift);
      out.left[i] += leftGain * level * (a + 0.4f * b);
      out.right[i] += rightGain * level * (0.4f * a + b);
    }
  }
  addReverb(out, 0.85, 0.3, 0.6);
  return finishStereo("drone2.ogg", std::move(out), droneLufs, 0.5);
}

// Drone three: the deepest, two low tones beating slowly, a growl that opens and closes, and a
// distant minor third far above.
Recording droneDeep() {
  constexpr double length = 36.0;
  Stereo out(length, droneRate);
  const std::size_t frames = out.frames();
  Oscillator lowLeft(droneRate);
  Oscillator lowRight(droneRate, 0.3);
  Oscillator fifthLeft(droneRate);
  Oscillator fifthRight(droneRate, 0.6);
  OnePole rumbleA(90.0, droneRate);
  OnePole rumbleB(90.0, droneRate);
  Random random(603);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = out.timeAt(i);
    const float level = static_cast<float>(swell(t, 0.0, 10.0, length, 12.0));
    const float rumble = 2.0f * rumbleB.low(rumbleA.low(random.bipolar()));
    const float lowA = lowLeft.sine(43.65);
    const float lowB = lowRight.sine(43.78);
    const float fifthA = fifthLeft.sine(65.41);
    const float fifthB = fifthRight.sine(65.52);
    out.left[i] += level * (0.3f * (lowA + 0.4f * lowB) + 0.3f * (fifthA + 0.4f * fifthB) + rumble);
    out.right[i] +=
        level * (0.3f * (0.4f * lowA + lowB) + 0.3f * (0.4f * fifthA + fifthB) + rumble);
  }
  Stereo growl(length, out.rate);
  const PadNote growlNotes[] = {{41, 6.0, 10.0, length - 3.0, 12.0, 0.18},
                                {48, 6.0, 10.0, length - 3.0, 12.0, 0.12}};
  for (const PadNote& n : growlNotes) addPad(growl, n, 0.003, Wave::Saw);
  sweep(growl, 1.4, &Svf::Output::low,
        [](double t) { return 150.0 + 250.0 * slowWave(t, 17.0, 0.75); });
  mix(out, growl);
  addPad(out, {56, 12.0, 8.0, 30.0, 8.0, 0.05}, 0.001, Wave::Hollow);
  addReverb(out, 0.6, 0.8, 0.35);
  return finishStereo("drone3.ogg", std::move(out), droneLufs, 0.5);
}

// Drone four: a far-off choir, sawtooths sung through vowel formants that drift from "ah" to "oo".
Recording droneVoices() {
  constexpr double length = 30.0;
  Stereo source(length, droneRate);
  const std::size_t frames = source.frames();
  const double notes[] = {43, 50, 55, 58};
  const double gains[] = {0.25, 0.2, 0.15, 0.1};
  for (std::size_t n = 0; n < std::size(notes); ++n) {
    const double hz = noteHz(notes[n]);
    const double vibratoHz = 4.3 + 0.4 * static_cast<double>(n);
    Oscillator left(droneRate, 0.1 * static_cast<double>(n));
    Oscillator right(droneRate, 0.5 + 0.1 * static_cast<double>(n));
    Oscillator vibrato(droneRate, 0.25 * static_cast<double>(n));
    for (std::size_t i = 0; i < frames; ++i) {
      const double wobble = 1.0 + 0.003 * vibrato.sine(vibratoHz);
      const float level = static_cast<float>(gains[n]);
      const float flat = left.saw(hz * wobble * 0.999);
      const float sharp = right.saw(hz * wobble * 1.001);
      source.left[i] += level * (flat + 0.5f * sharp);
      source.right[i] += level * (0.5f * flat + sharp);
    }
  }
  struct Formant {
    double ah;
    double oo;
    double q;
    float gain;
  };
  constexpr Formant formants[] = {
      {730, 300, 6, 1.0f}, {1090, 870, 8, 0.6f}, {2440, 2240, 10, 0.3f}};
  Stereo out(length, source.rate);
  for (const Formant& f : formants) {
    Stereo band = source;
    const auto hzAt = [f](double t) {
      const double vowel = slowWave(t, 13.0, 0.75);
      return f.ah + (f.oo - f.ah) * vowel;
    };
    sweep(band, f.q, &Svf::Output::band, hzAt);
    mix(out, band, [gain = f.gain](double) { return gain; });
  }
  for (auto* side : {&out.left, &out.right})
    for (std::size_t i = 0; i < frames; ++i)
      (*side)[i] *= static_cast<float>(swell(out.timeAt(i), 0.0, 9.0, length, 10.0));
  addReverb(out, 0.88, 0.4, 0.7);
  return finishStereo("drone4.ogg", std::move(out), droneLufs, 0.5);
}

// Drone five: a quiet open fifth under sparse night bells in a long echoing space.
Recording droneNightBells() {
  constexpr double length = 34.0;
  Stereo out(length, droneRate);
  const std::size_t frames = out.frames();
  // The root sits in the middle; the fifth leans left and the octave right, each a touch sharp.
  Oscillator root(droneRate);
  Oscillator fifth(droneRate, 0.3);
  Oscillator octave(droneRate, 0.6);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = out.timeAt(i);
    const float level =
        static_cast<float>(swell(t, 0.0, 8.0, length, 10.0) * (0.75 + 0.25 * slowWave(t, 9.0)));
    const float middle = 0.2f * root.sine(82.41);
    const float leaning = 0.12f * fifth.sine(123.55);
    const float high = 0.07f * octave.sine(164.93);
    out.left[i] += level * (middle + leaning + 0.3f * high);
    out.right[i] += level * (middle + 0.3f * leaning + high);
  }
  Random random(605);
  const double scale[] = {64, 67, 69, 71, 74, 76, 79};
  for (double at = 2.0; at < 24.0; at += random.between(1.4, 3.6)) {
    const double note = scale[static_cast<std::size_t>(random.uniform() * std::size(scale))];
    addStruck(out, at, noteHz(note), random.between(0.15, 0.28), 2.2, random.between(0.15, 0.85),
              softGlass);
  }
  addReverb(out, 0.92, 0.45, 0.8);
  return finishStereo("drone5.ogg", std::move(out), droneLufs, 0.5);
}

// Drone six: hollow reed tones that swell and ebb like slow breathing, with a breath of air on top.
Recording droneHollowBreath() {
  constexpr double length = 26.0;
  Stereo out(length, droneRate);
  const std::size_t frames = out.frames();
  const PadNote chord[] = {{46, 0.0, 7.0, length, 9.0, 0.2},
                           {53, 1.0, 7.0, length, 9.0, 0.14},
                           {61, 3.0, 7.0, length - 1.0, 9.0, 0.07}};
  for (const PadNote& n : chord) addPad(out, n, 0.0015, Wave::Hollow);
  Stereo air = noise(length, out.rate, 606);
  sweep(air, 1.0, &Svf::Output::band, [](double) { return 4200.0; });
  Oscillator sub(droneRate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = out.timeAt(i);
    const double envelope = swell(t, 0.0, 7.0, length, 9.0);
    const double breath = 0.65 + 0.35 * synth::sineOfCycles(t / 5.5);
    const float subTone = static_cast<float>(0.12 * envelope) * sub.sine(58.27);
    const float airLevel = static_cast<float>(0.05 * envelope * breath * breath);
    out.left[i] = static_cast<float>(breath) * out.left[i] + subTone + airLevel * air.left[i];
    out.right[i] = static_cast<float>(breath) * out.right[i] + subTone + airLevel * air.right[i];
  }
  addReverb(out, 0.75, 0.55, 0.5);
  return finishStereo("drone6.ogg", std::move(out), droneLufs, 0.5);
}

}  // namespace

void makeSounds(const std::filesystem::path& gameFolder) {
  // Every sound is independent and seeded on its own, so they render side by side.
  const std::vector<std::function<Recording()>> makers = {jumpThud,        footstep,
                                                          landing,         crunch,
                                                          fromDarkness,    space,
                                                          space2,          doom,
                                                          droneDuneWind,   droneGlass,
                                                          droneDeep,       droneVoices,
                                                          droneNightBells, droneHollowBreath};
  std::filesystem::create_directories(gameFolder / "sound");
  std::vector<std::future<void>> jobs;
  jobs.reserve(makers.size());
  for (const auto& maker : makers)
    jobs.push_back(std::async(std::launch::async, [&gameFolder, &maker] {
      const Recording r = maker();
      writeOggVorbis(gameFolder / "sound" / r.file, r.samples, r.channels, static_cast<int>(r.rate),
                     r.quality);
    }));
  for (auto& job : jobs) job.get();
}
