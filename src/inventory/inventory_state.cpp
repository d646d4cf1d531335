/*
 * One table of name and number pairs serves the content codec, the printing and the parsing of
 * states, so all three share the same spellings.
 */
#include "inventory/inventory_state.h"

#include <array>
#include <charconv>

namespace {
constexpr std::array<std::pair<const char*, int>, 6> kStates{
    {{"Closed", 0}, {"Normal", 1}, {"Loot", 2}, {"Furnace", 3}, {"Anvil", 4}, {"Campfire", 6}}};
}  // namespace

std::span<const std::pair<const char*, int>> hearth::EnumNames<Emberwild::ET::InventoryState>::Get() { return kStates; }

namespace Emberwild {

const char* ToString(ET::InventoryState state) {
  for (const auto& [name, value] : kStates)
    if (value == static_cast<int>(state)) return name;
  return "";
}

bool ParseInventoryState(std::string_view text, ET::InventoryState& state) {
  int number = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // A number counts only when the whole text was read: "3" gives Furnace, while "3x" stops at the
  // x, is compared as a name and matches nothing.
  const bool isNumber = error == std::errc() && end == text.data() + text.size() && !text.empty();
  for (const auto& [name, value] : kStates) {
    if (isNumber ? value != number : text != name) continue;
    state = static_cast<ET::InventoryState>(value);
    return true;
  }
  return false;
}

}  // namespace Emberwild
