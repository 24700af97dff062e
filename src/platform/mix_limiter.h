#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

// The last stage of the desktop mix. The mixer adds up the sounds turned down by `headroom`, so
// that even a pile of overlapping sounds stays inside its 16-bit range; this stage brings the sum
// back up to the sounds' own levels, as the asset maker wrote them. Where overlaps would go past
// the ceiling it turns the whole mix down, smoothly, starting a few milliseconds before the loud
// moment (it holds the sound back by that much), and lets it back up slowly afterwards, so that
// no sample is ever cut off flat. Quieter passages pass unchanged. It also fades the mix out and
// in when the sound is muted and unmuted, while everything plays on underneath.
class MixLimiter {
 public:
  // How far the mixer turns every sound down; this stage multiplies the sum back up by as much.
  static constexpr int headroom = 4;
  // The loudest sample it lets through, in dB below full scale; a little under the -1 dB that
  // the peaks between samples may reach once the sound is played back.
  static constexpr double ceilingDb = -1.5;
  static constexpr double lookAheadSeconds = 0.005;
  static constexpr double releaseSeconds = 0.2;
  static constexpr double muteFadeSeconds = 0.01;

  // For interleaved frames of that many channels (1 or more) at that rate (1 Hz or more).
  MixLimiter(int sampleRate, int channels);

  // Runs the mixer's output through the stage in place: interleaved 16-bit samples, a whole
  // number of frames, each call continuing the last. Called from the mixer's thread only.
  void process(std::span<std::int16_t> samples);

  // May be called from any thread; takes effect in the next call of process.
  void setMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }

  // Frames a sound is held back by.
  int delayFrames() const { return window_ - 1; }

 private:
  void processFrame(std::int16_t* frame);
  float windowMinimum(float wanted);

  int channels_;
  int window_;                  // frames of look-ahead, and of the gain's smoothing
  float ceiling_;               // of full scale
  double releaseFactor_;        // how far the gain comes back toward 1 each frame
  float fadeStep_;              // how far the mute fade moves each frame
  std::vector<float> delayed_;  // window_ - 1 frames, interleaved, of full scale
  std::size_t delayAt_ = 0;
  // The gain each of the last window_ frames needs, as a queue of falling minima.
  std::vector<std::int64_t> minimumFrames_;
  std::vector<float> minimumGains_;
  std::size_t minimumFirst_ = 0;
  std::size_t minimumCount_ = 0;
  double released_ = 1.0;
  std::vector<double> recentGains_;  // the last window_ released gains, averaged for smoothness
  std::size_t recentAt_ = 0;
  double recentSum_ = 0.0;
  std::int64_t frameNumber_ = 0;
  float muteGain_ = 1.0f;
  std::atomic<bool> muted_ = false;
};
