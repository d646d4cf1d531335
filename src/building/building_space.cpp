/*
 * Turns building spaces and piece states into their names; a space missing from the EnumNames
 * table comes out as "Unknown".
 */
#include "building/building_space.h"

namespace Emberwild::Building {

const char* BuildingSpaceName(BuildingSpace space) {
  for (const auto& [name, value] : hearth::EnumNames<BuildingSpace>::Get())
    if (value == static_cast<int>(space)) return name;
  return "Unknown";
}

const char* PieceStateName(PieceState state) { return state == PieceState::Placed ? "Placed" : "Preview"; }

}  // namespace Emberwild::Building
