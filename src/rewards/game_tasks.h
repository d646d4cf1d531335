#pragma once
/// The five tasks of a level as data, and the checks that the parts of the game raising them
/// share, so that every raiser asks one thing. The task list that completes them is `Gametask`.

#include <optional>
#include <string_view>

namespace hearth {
class Preferences;
}  // namespace hearth

namespace Emberwild {

/// A task's number: its marker on the task list and its star on the level map.
enum class GameTaskId { Water = 0, Weapon = 1, Clothes = 2, Sanctuary = 3, Collection = 4 };

/// How many tasks a level has.
inline constexpr int kGameTaskCount = 5;

/// One row of the task table: what finishing the task pays, says and saves.
struct GameTaskInfo {
  GameTaskId task = GameTaskId::Water;
  /// The only level of this row ("Forest", "Snow"); empty for every level.
  std::string_view level;
  int jewels = 0;
  std::string_view english;
  std::string_view chinese;
  /// The extra saves after the flags are stored, run in this order: full, building, stone.
  bool fullSave = false;
  bool buildingSave = false;
  bool stoneSave = false;
};

/// The row of `task` in the level of that save name; null when the level has no such task.
const GameTaskInfo* FindGameTask(GameTaskId task, std::string_view level);
/// The row's tip in the player's language: English only when "Language" is stored as "English".
std::string_view GameTaskTip(const GameTaskInfo& info, const hearth::Preferences& prefs);
/// The task of a number 0 to 4; nullopt for any other number.
std::optional<GameTaskId> GameTaskFromNumber(int number);

/// The item whose first pick-up into the inventory completes the water task.
inline constexpr std::string_view kWaterTaskItem = "Water Bottle";

/// "Gun", "Bow", "Melee Weapon", "Throwable": a crafted item of these completes the weapon task.
bool IsWeaponCategory(std::string_view category);
/// "Head Equipment", "Torso Equipment", "Legs Equipment", "Feet Equipment": the clothes task.
bool IsClothesCategory(std::string_view category);
/// The task a finished crafting job completes by its result's category, if any.
std::optional<GameTaskId> CraftingTaskOf(std::string_view category);
/// "Roof (Metal)", "Roof (Wood)": placing one of these pieces completes the sanctuary task.
bool IsSanctuaryPiece(std::string_view pieceName);

/// The level's collectible: "Gene Box" in "Forest", "Pathogen" in "Snow", empty elsewhere.
std::string_view CollectibleOf(std::string_view level);
/// How many of the collectible complete the collection task: 12 in "Forest", 108 in "Snow", 0 elsewhere.
int CollectionThreshold(std::string_view level);
/// Whether holding `count` of the collectible completes the level's collection task.
bool IsCollectionComplete(std::string_view level, int count);

}  // namespace Emberwild
