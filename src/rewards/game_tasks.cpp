/*
 * Holds the task table and the name lists that decide which crafted item, placed piece or
 * collected count belongs to which task. Lookups run over constant data and keep no state, so they
 * can be called in any order. `FindGameTask` picks the row for a task and level, and the row then
 * supplies the reward, the tip and the saves to run.
 */
#include "rewards/game_tasks.h"

#include <algorithm>
#include <array>

#include "framework/language.h"
#include "hearth/preferences.h"

namespace Emberwild {

namespace {

constexpr std::string_view kForest = "Forest";
constexpr std::string_view kSnow = "Snow";

// The water tip exists in Chinese only, so both languages show it.
constexpr std::string_view kWaterTip = "非常棒，完成寻找水源任务，奖励2个钻石";

// A row with an empty level serves every level, while the collection has one row per level. A new
// collection level also needs its entries in `CollectibleOf` and `CollectionThreshold`.
constexpr std::array<GameTaskInfo, 6> kTasks{{
    {GameTaskId::Water, {}, 2, kWaterTip, kWaterTip, true, true, false},
    {GameTaskId::Weapon, {}, 2, "Well done! Complete the weapon task！You got 2 jewels",
     "非常棒！完成武器任务，获得2个钻石的奖励", true, true, true},
    {GameTaskId::Clothes, {}, 2, "Well done! Finish the task of clothes! You got 2 jewels",
     "非常棒！完成衣服任务，获得2个钻石的奖励", true, true, true},
    {GameTaskId::Sanctuary, {}, 3, "Well done! Completion of the sanctuary task! You got 3 jewels",
     "非常棒！完成建筑房屋任务，获得3个钻石的奖励", true, true, true},
    // The collection's raisers save before they check, so nothing is saved after it.
    {GameTaskId::Collection, kForest, 5, "Well done! The collection task has been completed.You got 5 jewels",
     "厉害！完成收集任务，获得奖励5个钻石", false, false, false},
    {GameTaskId::Collection, kSnow, 10, "Well done! The collection task has been completed.You got 10 jewels",
     "厉害！完成收集任务，获得奖励10个钻石", false, false, false},
}};

constexpr std::array<std::string_view, 4> kWeaponCategories{"Gun", "Bow", "Melee Weapon", "Throwable"};
constexpr std::array<std::string_view, 4> kClothesCategories{"Head Equipment", "Torso Equipment", "Legs Equipment",
                                                             "Feet Equipment"};
constexpr std::array<std::string_view, 2> kSanctuaryPieces{"Roof (Metal)", "Roof (Wood)"};

// Matches whole names, case included: "Bow" is found, "bow" is not.
template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The first matching row wins, so a general row placed ahead of a level's own row would hide it.
// Collection in "Snow" passes over the "Forest" row and returns the one paying 10; in other levels
// it returns null. The pointer leads into the constant table and stays valid.
const GameTaskInfo* FindGameTask(GameTaskId task, std::string_view level) {
  for (const GameTaskInfo& info : kTasks)
    if (info.task == task && (info.level.empty() || info.level == level)) return &info;
  return nullptr;
}

std::string_view GameTaskTip(const GameTaskInfo& info, const hearth::Preferences& prefs) {
  return PrefersEnglish(prefs) ? info.english : info.chinese;
}

std::optional<GameTaskId> GameTaskFromNumber(int number) {
  // Checked before the cast, so no value without an enumerator gets through: 4 gives Collection,
  // while 5 and -1 give nullopt.
  if (number < 0 || number >= kGameTaskCount) return std::nullopt;
  return static_cast<GameTaskId>(number);
}

bool IsWeaponCategory(std::string_view category) { return OneOf(kWeaponCategories, category); }

bool IsClothesCategory(std::string_view category) { return OneOf(kClothesCategories, category); }

std::optional<GameTaskId> CraftingTaskOf(std::string_view category) {
  // The two category lists share no name, so the order of these tests does not affect the result.
  if (IsWeaponCategory(category)) return GameTaskId::Weapon;
  if (IsClothesCategory(category)) return GameTaskId::Clothes;
  return std::nullopt;
}

bool IsSanctuaryPiece(std::string_view pieceName) { return OneOf(kSanctuaryPieces, pieceName); }

std::string_view CollectibleOf(std::string_view level) {
  if (level == kForest) return "Gene Box";
  if (level == kSnow) return "Pathogen";
  return {};
}

int CollectionThreshold(std::string_view level) {
  if (level == kForest) return 12;
  if (level == kSnow) return 108;
  return 0;
}

bool IsCollectionComplete(std::string_view level, int count) {
  const int threshold = CollectionThreshold(level);
  // The test above 0 matters in levels without a collection: their threshold is 0, and a count of
  // 0 would otherwise pass as complete. In "Forest" 11 is not enough and 12 is.
  return threshold > 0 && count >= threshold;
}

}  // namespace Emberwild
