#include "game/sound.h"

#include "game/game_state.h"

void playSound(SoundSource source) {
  if (gameState.soundEngine) gameState.soundEngine->playSound(source);
}

void muteSound(bool muted) {
  if (gameState.soundEngine) gameState.soundEngine->setMuted(muted);
}

void releaseEngine() {
  gameState.soundEngine.reset();
}
