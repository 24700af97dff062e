#pragma once

#include <optional>
#include <string>

#include "platform/renderer.h"

// Decodes a picture file; nothing when it is missing, damaged or unreasonably large.
std::optional<Image> decodePicture(const std::string& fileName);
