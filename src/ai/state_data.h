#pragma once
/// The named flags a creature's world state, a goal and an action are written in.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Emberwild::AI {

/// Flag names to values, in the order the flags were added.
class StateData {
 public:
  /// Adds a new flag; false (and no change) when the name is already there.
  bool Add(std::string_view key, bool value);
  /// Sets a flag, adding it when absent.
  void OverrideValue(std::string_view key, bool value);
  /// Removes every flag.
  void Clear() { m_Flags.clear(); }
  /// Whether the flag is there, and its value in `value`.
  bool TryGetValue(std::string_view key, bool& value) const;
  /// The flag's value; false when it is absent.
  bool Get(std::string_view key) const;
  /// Whether some flag has this name and this value.
  bool Holds(std::string_view key, bool value) const;
  const std::vector<std::pair<std::string, bool>>& Flags() const { return m_Flags; }
  bool Empty() const { return m_Flags.empty(); }

 private:
  // A handful of flags: a flat list beats a map and keeps the order they were added in.
  std::vector<std::pair<std::string, bool>> m_Flags;
};

/// The flags the game's goals and actions use.
namespace Flags {
inline constexpr std::string_view IsPlayerDead = "Is Player Dead";
inline constexpr std::string_view CanAttackPlayer = "Can Attack Player";
inline constexpr std::string_view PlayerInSight = "Player in sight";
inline constexpr std::string_view NextToFood = "Next To Food";
inline constexpr std::string_view IsHungry = "Is Hungry";
}  // namespace Flags

}  // namespace Emberwild::AI
