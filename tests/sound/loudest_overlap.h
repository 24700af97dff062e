#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The loudest moment the game's sound can have: a drone, and at the drone's own loudest moment
// a hard landing (the jump's thud and the landing together), a footstep and a memory's collect
// sound, all started at once. Shared by the sound tests and the benchmark that measures it.

// The game's six drones, by their file under sound/.
extern const std::vector<std::string> droneFiles;

// Plays it through the real sound engine, with the game's own files from the game folder, and
// has SDL's disk driver write the mix to `recording` (raw 16-bit stereo frames at 44.1 kHz),
// faster than it would play. Sets the environment that chooses SDL's driver, so it must be
// called while no other thread runs. Returns once the recording holds the whole of it, with the
// byte in the recording at which the four sounds were started; -1 when the recording did not
// grow as it should, or a file of the game is missing.
std::int64_t recordLoudestOverlap(const std::filesystem::path& gameFolder, const std::string& drone,
                                  const std::filesystem::path& recording);
