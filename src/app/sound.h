#pragma once

#include "platform/sound_engine.h"

// Plays through the game's engine; silent when there is none.
void playSound(SoundSource source);

// Drops the game's engine, which ends every sound.
void releaseEngine();
