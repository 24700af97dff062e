#include "level/cell_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace level {

namespace {

bool insideWorld(int row, int column) {
  return row >= 0 && row < worldSize && column >= 0 && column < worldSize;
}

std::size_t cellOf(int row, int column) {
  return static_cast<std::size_t>(row) * worldSize + static_cast<std::size_t>(column);
}

// The cells from the one holding `low` up to the one holding the last point below `high`,
// clamped to the world: an empty range when the span lies outside it.
struct CellSpan {
  int first = 0;
  int last = -1;
};

CellSpan spanOf(double low, double high) {
  constexpr double edge = static_cast<double>(worldSize) * tileSize;
  if (!(high > 0.0 && low < edge && low < high)) return {};
  const double firstCell = std::floor(std::max(low, 0.0) / tileSize);
  const double lastCell = std::ceil(std::min(high, edge) / tileSize) - 1.0;
  return {static_cast<int>(firstCell), static_cast<int>(lastCell)};
}

}  // namespace

bool CellMap::has(int row, int column) const {
  if (!insideWorld(row, column)) return false;
  const std::size_t cell = cellOf(row, column);
  return (bits_[cell / 8] >> (cell % 8) & 1u) != 0;
}

void CellMap::add(int row, int column) {
  if (!insideWorld(row, column)) return;
  const std::size_t cell = cellOf(row, column);
  bits_[cell / 8] = static_cast<std::uint8_t>(bits_[cell / 8] | 1u << (cell % 8));
}

void CellMap::addBox(double left, double bottom, double right, double top) {
  const CellSpan columns = spanOf(left, right);
  const CellSpan rows = spanOf(bottom, top);
  for (int row = rows.first; row <= rows.last; ++row)
    for (int column = columns.first; column <= columns.last; ++column) add(row, column);
}

void CellMap::merge(const CellMap& other) {
  for (std::size_t k = 0; k < bits_.size(); ++k)
    bits_[k] = static_cast<std::uint8_t>(bits_[k] | other.bits_[k]);
}

std::size_t CellMap::count() const {
  std::size_t cells = 0;
  for (const std::uint8_t byte : bits_) cells += static_cast<std::size_t>(std::popcount(byte));
  return cells;
}

std::optional<CellMap> CellMap::fromBytes(std::string_view bytes) {
  if (bytes.size() != byteCount) return std::nullopt;
  CellMap map;
  std::memcpy(map.bits_.data(), bytes.data(), byteCount);
  return map;
}

}  // namespace level
