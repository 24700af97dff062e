// Records the game's loudest overlap once over each drone, through the real sound engine on
// SDL's disk driver: `vornhale_overlap_probe GAME_FOLDER OUT_FOLDER` writes OUT_FOLDER/<drone>.raw
// (raw 16-bit stereo frames at 44.1 kHz) and prints, for each, the file and the second at which
// the effects start in it.
#include <filesystem>
#include <iostream>

#include "loudest_overlap.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vornhale_overlap_probe GAME_FOLDER OUT_FOLDER" << std::endl;
    return 2;
  }
  const std::filesystem::path game = argv[1];
  const std::filesystem::path out = argv[2];
  for (const std::string& drone : droneFiles) {
    const std::filesystem::path recording = out / (drone + ".raw");
    const std::int64_t effectsAt = recordLoudestOverlap(game, drone, recording);
    if (effectsAt < 0) {
      std::cerr << "could not record the overlap over " << drone << std::endl;
      return 1;
    }
    std::cout << recording.string() << " " << static_cast<double>(effectsAt) / (4.0 * 44100.0)
              << std::endl;
  }
  return 0;
}
