#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game/world/tile_map.h"

namespace level {

// A set of the world's cells, one bit each: 31,250 bytes. Cell k = row * 500 + column (rows
// counted upward from the bottom, as in the tile map) is bit k % 8 of byte k / 8.
class CellMap {
 public:
  static constexpr std::size_t cellCount = static_cast<std::size_t>(worldSize) * worldSize;
  static constexpr std::size_t byteCount = (cellCount + 7) / 8;

  CellMap() : bits_(byteCount, 0) {}

  // False for a cell outside the world.
  bool has(int row, int column) const;
  // A cell outside the world is left out.
  void add(int row, int column);
  // Every cell of the world that the box from (left, bottom) to (right, top), in world units,
  // overlaps; a box that only touches a cell's edge leaves that cell out.
  void addBox(double left, double bottom, double right, double top);
  // The cells of both.
  void merge(const CellMap& other);
  std::size_t count() const;

  // The bits as bytes, and back: none unless there are exactly byteCount of them.
  std::string_view bytes() const {
    return {reinterpret_cast<const char*>(bits_.data()), bits_.size()};
  }
  static std::optional<CellMap> fromBytes(std::string_view bytes);

  bool operator==(const CellMap& other) const = default;

 private:
  std::vector<std::uint8_t> bits_;
};

}  // namespace level
