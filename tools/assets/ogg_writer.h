#pragma once

#include <filesystem>
#include <vector>

// Encodes interleaved float samples (in -1..1) as an Ogg Vorbis file with the variable bit rate
// encoder; quality runs from -0.1 (smallest) to 1.0 (best). The file is written whole under a
// temporary name and then renamed, so a failed run never leaves a half-written sound behind.
// Throws std::runtime_error when the encoder refuses the format or the file cannot be written.
void writeOggVorbis(const std::filesystem::path& path, const std::vector<float>& samples,
                    int channels, int sampleRate, float quality);
