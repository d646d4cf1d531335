#pragma once
/// Which inventory screen is open: the value the inventory controller's `State` holds.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "hearth/field_codec.h"

namespace Emberwild {

namespace ET {
/// The open inventory screen; `Closed` when none. There is no 5.
enum class InventoryState : std::int32_t { Closed = 0, Normal = 1, Loot = 2, Furnace = 3, Anvil = 4, Campfire = 6 };
}  // namespace ET

/// "Closed", "Normal", "Loot", "Furnace", "Anvil", "Campfire"; "" for a number outside the enumeration.
const char* ToString(ET::InventoryState state);
/// Reads a state by its name or its number; false for anything else (5 included).
bool ParseInventoryState(std::string_view text, ET::InventoryState& state);

}  // namespace Emberwild

/// Content files name the states ("Loot") or give their numbers.
template <>
struct hearth::EnumNames<Emberwild::ET::InventoryState> {
  static std::span<const std::pair<const char*, int>> Get();
};
