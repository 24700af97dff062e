#pragma once

#include "platform/sound_engine.h"

// Plays through the game's engine; silent when there is none.
void playSound(SoundSource source);

// Silences all sound, or lets it be heard again; every play goes on as before.
void muteSound(bool muted);

// Drops the game's engine, which ends every sound.
void releaseEngine();
