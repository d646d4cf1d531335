#pragma once
// The soak's bookkeeping: item totals read from the driver's state, the changes an action may
// make to them, and the checks of the jewel wallet, the saves and the restores.

#include <climits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hearth {
class World;
}

namespace app::soak {

/// One state section as the driver prints it.
nlohmann::json Section(hearth::World& world, const std::string& name);
/// One field of a section, by value (a loop over it must not outlive a temporary section).
nlohmann::json Field(hearth::World& world, const std::string& section, const std::string& field);

/// Items per name in the bag, hotbar, equipment, stations and anvil; "Jewel" apart (the wallet rules it).
using Totals = std::map<std::string, int>;
Totals ItemTotals(hearth::World& world);
/// The same, of the level save the store holds for the loaded level.
Totals StoredTotals(const nlohmann::json& levelSave);

/// What an action may change in the totals; everything else must stay.
struct Allowance {
  std::map<std::string, std::pair<int, int>> ranges;  ///< name: lowest and highest change
  bool anyDecrease = false;                            ///< the player died: the bag is emptied by rule
  /// Widens the range of `name` to take [low, high].
  void Allow(const std::string& name, int low, int high);
  void AllowAny(const std::string& name) { Allow(name, INT_MIN / 2, INT_MAX / 2); }
};

/// Empty when every change from `before` to `after` is allowed; else what was not.
std::string CheckTotals(const Totals& before, const Totals& after, const Allowance& allowed);
/// Empty when the wallet, each jewel stack and the stored "myJewels" agree, and no jewel lies
/// outside the bag.
std::string CheckJewels(hearth::World& world);
/// Empty when `expected` and `actual` hold the same items; else the differences, named by `what`.
std::string CompareTotals(const Totals& expected, const Totals& actual, const std::string& what);

}  // namespace app::soak
