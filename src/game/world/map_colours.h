#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The colours of a map of the world that shows each cell as one flat colour, by tile code: the
// level checker's picture and the editor's far views. Dark for the empty sky, muted for the
// background tiles, bright for the solid ones, so that what the figure stands on stands out.
using MapColour = std::array<std::uint8_t, 3>;
inline constexpr std::array<MapColour, 7> mapColours{{{12, 12, 32},
                                                      {52, 70, 40},
                                                      {66, 84, 54},
                                                      {60, 52, 96},
                                                      {130, 180, 50},
                                                      {150, 200, 70},
                                                      {190, 140, 90}}};

// The colour of a stored code; one that is no tile shows as empty.
constexpr MapColour mapColour(std::int32_t code) {
  return mapColours[code >= 0 && code < static_cast<std::int32_t>(mapColours.size())
                        ? static_cast<std::size_t>(code)
                        : 0];
}
