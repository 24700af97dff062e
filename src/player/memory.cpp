#include "player/memory.h"

Memory::Memory(double, double) {}
void Memory::think() {}
void memoryTouched(Memory&) {}
void playCollectSound() {}
