#include "app/sdl_sound_engine.h"

SdlSoundEngine::SdlSoundEngine() = default;
SdlSoundEngine::~SdlSoundEngine() = default;
SoundSource SdlSoundEngine::addSoundSource(const std::string&) { return noSound; }
void SdlSoundEngine::playSound(SoundSource) {}
