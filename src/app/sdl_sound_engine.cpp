#include "app/sdl_sound_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

constexpr int sampleRate = 44100;
constexpr int stereo = 2;
constexpr int bufferSamples = 1024;
// Footsteps, landings, the intro and a drone may all sound at once.
constexpr int channels = 32;
// The mix saturates without headroom; a quarter of full volume keeps overlapping sounds from
// clipping.
constexpr int masterVolume = MIX_MAX_VOLUME / 4;

bool openAudio() {
  return Mix_OpenAudio(sampleRate, MIX_DEFAULT_FORMAT, stereo, bufferSamples) == 0;
}

}  // namespace

void SdlSoundEngine::FreeChunk::operator()(Mix_Chunk* chunk) const {
  Mix_FreeChunk(chunk);
}

SdlSoundEngine::SdlSoundEngine() {
  // SDL would turn SIGINT and SIGTERM into quit events that the game never reads, leaving it
  // unstoppable from outside; keep their ordinary meaning.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_Init(SDL_INIT_AUDIO);
  if (!openAudio()) {
    // Without a sound card SDL never falls back by itself; a silent output that plays in real
    // time keeps the game running the same.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    openAudio();
  }
  Mix_AllocateChannels(channels);
  Mix_MasterVolume(masterVolume);
}

SdlSoundEngine::~SdlSoundEngine() {
  Mix_HaltChannel(-1);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_Quit();
}

SoundSource SdlSoundEngine::addSoundSource(const std::string& fileName) {
  std::unique_ptr<Mix_Chunk, FreeChunk> chunk(Mix_LoadWAV(fileName.c_str()));
  if (!chunk) return noSound;
  chunks_.push_back(std::move(chunk));
  return static_cast<SoundSource>(chunks_.size() - 1);
}

void SdlSoundEngine::playSound(SoundSource source) {
  if (source < 0 || static_cast<std::size_t>(source) >= chunks_.size()) return;
  Mix_PlayChannel(-1, chunks_[static_cast<std::size_t>(source)].get(), 0);
}
