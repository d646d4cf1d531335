#pragma once
/// The spaces a building piece needs in a socket and fills around it, and a piece's state.

#include <cstdint>
#include <span>
#include <utility>

#include "hearth/field_codec.h"

namespace Emberwild::Building {

/// A kind of room in a socket: a piece needs one and fills some once placed.
enum class BuildingSpace : std::int32_t {
  None = 0,
  Foundation = 1,
  Pillar = 2,
  Wall = 5,
  Floor = 10,
  Roof = 15,
  OuterStairs = 20,
  InnerStairs = 25,
  Door = 30,
  Window = 35,
};

/// Whether a piece follows the player's view or stands in the world.
enum class PieceState { Preview = 0, Placed = 1 };

/// The name of a space, as content files and the driver write it.
const char* BuildingSpaceName(BuildingSpace space);
/// The name of a state ("Preview", "Placed").
const char* PieceStateName(PieceState state);

}  // namespace Emberwild::Building

namespace hearth {
/// Content files name spaces by name ("Wall") or number.
template <>
struct EnumNames<Emberwild::Building::BuildingSpace> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {
        {"None", 0},  {"Foundation", 1}, {"Pillar", 2},       {"Wall", 5},  {"Floor", 10},
        {"Roof", 15}, {"OuterStairs", 20}, {"InnerStairs", 25}, {"Door", 30}, {"Window", 35}};
    return names;
  }
};
/// Content files name states by name or number.
template <>
struct EnumNames<Emberwild::Building::PieceState> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Preview", 0}, {"Placed", 1}};
    return names;
  }
};
}  // namespace hearth
