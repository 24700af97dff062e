#include "platform/openal_sound_engine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <stb_vorbis.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <limits>
#include <vector>

namespace {

// Footsteps, landings, the intro and a drone may all sound at once.
constexpr int voiceCount = 32;
// The sounds are made at the levels they are played at, as in the desktop game. The browser's
// output saturates and there is no limiter to put on it through OpenAL, so the whole mix is
// turned down by 2.5 dB instead: the loudest overlap the game can make (a drone at its peak under
// a hard landing, a footstep and a memory's collect sound) then peaks at -1 dB, as the desktop
// limiter has it, and the rest of the mix sounds 2.5 dB softer than on the desktop.
constexpr float masterGain = 0.75f;
// Whether a voice is placed in space (an extension's setting, which the browser's OpenAL has but
// its headers do not name). Left to itself a mono voice is placed, through the browser's panner,
// which sounds it 3 dB softer on each side; unplaced, it sounds fully on both sides, as the
// desktop mixer plays it.
constexpr ALenum spatializeParameter = 0x1214;

// The decoder hands back its samples in memory from malloc.
struct FreeSamples {
  void operator()(short* samples) const {
    std::free(samples);  // NOLINT(cppcoreguidelines-no-malloc): how the decoder's memory goes back
  }
};

struct CloseDevice {
  void operator()(ALCdevice* device) const { alcCloseDevice(device); }
};

struct DestroyContext {
  void operator()(ALCcontext* context) const {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
};

// Decodes a whole Ogg Vorbis file into an OpenAL buffer; 0 when the file is missing, no Ogg
// Vorbis stream, empty, or laid out in more than two channels.
ALuint decodeIntoBuffer(const std::string& fileName) {
  int channels = 0;
  int rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_filename(fileName.c_str(), &channels, &rate, &decoded);
  const std::unique_ptr<short, FreeSamples> samples(decoded);
  if (frames <= 0 || samples == nullptr || rate <= 0 || (channels != 1 && channels != 2)) return 0;
  const long long bytes = static_cast<long long>(frames) * channels * 2;
  if (bytes > std::numeric_limits<ALsizei>::max()) return 0;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.get(),
               static_cast<ALsizei>(bytes), rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

}  // namespace

struct OpenAlSoundEngine::Impl {
  struct Sound {
    std::string fileName;
    bool decoded = false;
    ALuint buffer = 0;  // 0 when the file held no sound that can be played
    int playsWaiting = 0;
  };

  void start(const Sound& sound);

  std::unique_ptr<ALCdevice, CloseDevice> device;
  std::unique_ptr<ALCcontext, DestroyContext> context;
  std::array<ALuint, voiceCount> voices{};
  int voicesMade = 0;
  std::vector<Sound> sounds;  // index = source number
  std::deque<SoundSource> waiting;
};

// A free voice plays the sound; when every voice is busy the play is dropped.
void OpenAlSoundEngine::Impl::start(const Sound& sound) {
  if (sound.buffer == 0) return;
  for (int k = 0; k < voicesMade; ++k) {
    const ALuint voice = voices[k];
    ALint state = AL_INITIAL;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) continue;
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(sound.buffer));
    alSourcePlay(voice);
    return;
  }
}

OpenAlSoundEngine::OpenAlSoundEngine() : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.device.reset(alcOpenDevice(nullptr));
  if (!impl.device) return;
  impl.context.reset(alcCreateContext(impl.device.get(), nullptr));
  if (!impl.context || alcMakeContextCurrent(impl.context.get()) != ALC_TRUE) {
    impl.context.reset();
    impl.device.reset();
    return;
  }
  alListenerf(AL_GAIN, masterGain);
  alGetError();
  alGenSources(voiceCount, impl.voices.data());
  if (alGetError() != AL_NO_ERROR) return;
  impl.voicesMade = voiceCount;
  // Every voice sounds the same from anywhere: the game places no sound in space.
  for (const ALuint voice : impl.voices) {
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(voice, spatializeParameter, AL_FALSE);
  }
}

OpenAlSoundEngine::~OpenAlSoundEngine() {
  Impl& impl = *impl_;
  if (!impl.context) return;
  // Stopping several voices in one call fails in the browser's OpenAL; one by one works.
  for (int k = 0; k < impl.voicesMade; ++k) alSourceStop(impl.voices[k]);
  if (impl.voicesMade > 0) alDeleteSources(impl.voicesMade, impl.voices.data());
  for (const Impl::Sound& sound : impl.sounds)
    if (sound.buffer != 0) alDeleteBuffers(1, &sound.buffer);
}

SoundSource OpenAlSoundEngine::addSoundSource(const std::string& fileName) {
  Impl& impl = *impl_;
  const auto number = static_cast<SoundSource>(impl.sounds.size());
  impl.sounds.push_back({fileName});
  // Without an output there is nothing to play a sound on, so nothing is decoded.
  if (impl.voicesMade > 0) impl.waiting.push_back(number);
  return number;
}

void OpenAlSoundEngine::playSound(SoundSource source) {
  Impl& impl = *impl_;
  if (impl.voicesMade == 0 || source < 0 || static_cast<std::size_t>(source) >= impl.sounds.size())
    return;
  Impl::Sound& sound = impl.sounds[static_cast<std::size_t>(source)];
  if (sound.decoded) {
    impl.start(sound);
    return;
  }
  // Its turn comes next.
  ++sound.playsWaiting;
  const auto place = std::find(impl.waiting.begin(), impl.waiting.end(), source);
  if (place != impl.waiting.end()) impl.waiting.erase(place);
  impl.waiting.push_front(source);
}

void OpenAlSoundEngine::setMuted(bool muted) {
  if (impl_->context) alListenerf(AL_GAIN, muted ? 0.0f : masterGain);
}

void OpenAlSoundEngine::decodeNext() {
  Impl& impl = *impl_;
  if (impl.waiting.empty()) return;
  Impl::Sound& sound = impl.sounds[static_cast<std::size_t>(impl.waiting.front())];
  impl.waiting.pop_front();
  sound.decoded = true;
  sound.buffer = decodeIntoBuffer(sound.fileName);
  for (; sound.playsWaiting > 0; --sound.playsWaiting) impl.start(sound);
}
