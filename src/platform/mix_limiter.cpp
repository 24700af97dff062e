#include "platform/mix_limiter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr float fullScale = 32768.0f;

}  // namespace

MixLimiter::MixLimiter(int sampleRate, int channels)
    : channels_(std::max(channels, 1)),
      window_(std::max(1, static_cast<int>(std::lround(lookAheadSeconds * sampleRate)))),
      ceiling_(static_cast<float>(std::pow(10.0, ceilingDb / 20.0))),
      releaseFactor_(1.0 - std::exp(-1.0 / (releaseSeconds * std::max(sampleRate, 1)))),
      fadeStep_(std::min(1.0f, static_cast<float>(1.0 / (muteFadeSeconds * sampleRate)))),
      delayed_(static_cast<std::size_t>(window_ - 1) * static_cast<std::size_t>(channels_), 0.0f),
      minimumFrames_(static_cast<std::size_t>(window_)),
      minimumGains_(static_cast<std::size_t>(window_)),
      recentGains_(static_cast<std::size_t>(window_), 1.0) {}

void MixLimiter::process(std::span<std::int16_t> samples) {
  // The running sum is taken afresh for each buffer, so that rounding never piles up.
  recentSum_ = std::accumulate(recentGains_.begin(), recentGains_.end(), 0.0);
  const auto frameSize = static_cast<std::size_t>(channels_);
  for (std::size_t at = 0; at + frameSize <= samples.size(); at += frameSize)
    processFrame(&samples[at]);
}

// The smallest gain that any of the last window_ frames needs, the newest included.
float MixLimiter::windowMinimum(float wanted) {
  const auto capacity = static_cast<std::size_t>(window_);
  while (minimumCount_ > 0 && minimumFrames_[minimumFirst_] <= frameNumber_ - window_) {
    minimumFirst_ = (minimumFirst_ + 1) % capacity;
    --minimumCount_;
  }
  // A frame that needs no less than the newest one can never be the minimum again.
  while (minimumCount_ > 0 &&
         minimumGains_[(minimumFirst_ + minimumCount_ - 1) % capacity] >= wanted)
    --minimumCount_;
  const std::size_t last = (minimumFirst_ + minimumCount_) % capacity;
  minimumFrames_[last] = frameNumber_;
  minimumGains_[last] = wanted;
  ++minimumCount_;
  return minimumGains_[minimumFirst_];
}

void MixLimiter::processFrame(std::int16_t* frame) {
  constexpr float toFullScale = static_cast<float>(headroom) / fullScale;
  float peak = 0.0f;
  for (int c = 0; c < channels_; ++c)
    peak = std::max(peak, std::abs(static_cast<float>(frame[c]) * toFullScale));
  const float wanted = peak > ceiling_ ? ceiling_ / peak : 1.0f;

  // The gain falls at once to what the coming frames need, and rises back slowly; averaged over
  // the look-ahead, it then falls in a smooth ramp that reaches its depth exactly as the loudest
  // frame, held back by the look-ahead, comes out.
  const double minimum = windowMinimum(wanted);
  if (minimum <= released_ || minimum - released_ < 1e-7)
    released_ = minimum;
  else
    released_ += (minimum - released_) * releaseFactor_;
  recentSum_ += released_ - recentGains_[recentAt_];
  recentGains_[recentAt_] = released_;
  recentAt_ = (recentAt_ + 1) % recentGains_.size();
  const auto gain = static_cast<float>(recentSum_ / window_);

  const float fadeTo = muted_.load(std::memory_order_relaxed) ? 0.0f : 1.0f;
  muteGain_ = muteGain_ < fadeTo ? std::min(fadeTo, muteGain_ + fadeStep_)
                                 : std::max(fadeTo, muteGain_ - fadeStep_);

  const float scale = gain * muteGain_ * fullScale;
  for (int c = 0; c < channels_; ++c) {
    float out = static_cast<float>(frame[c]) * toFullScale;
    if (!delayed_.empty()) {
      float& held = delayed_[delayAt_ + static_cast<std::size_t>(c)];
      std::swap(out, held);
    }
    const long level = std::lround(out * scale);
    frame[c] = static_cast<std::int16_t>(std::clamp(level, -32768L, 32767L));
  }
  if (!delayed_.empty())
    delayAt_ = (delayAt_ + static_cast<std::size_t>(channels_)) % delayed_.size();
  ++frameNumber_;
}
