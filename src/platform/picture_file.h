#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/renderer.h"

// Decodes a picture file; nothing when it is missing, damaged or unreasonably large.
std::optional<Image> decodePicture(const std::string& fileName);

// Decodes a picture file's bytes, all of them, as decodePicture decodes the file of that name
// (whose ending tells whether it must be a whole TGA picture).
std::optional<Image> decodePictureBytes(std::span<const std::uint8_t> bytes,
                                        const std::string& fileName);
