/*
 * Pins down the lookup rules behind the game tasks without building a task scene: which level and
 * count finish a collection, which crafted category belongs to which task, and which reward and
 * tip a task carries. The table-driven tests stream the inputs of a case into the failure message,
 * so a failing row can be told from its neighbours. The tests share no state, and the tip test
 * builds a new world for each case.
 */
#include "rewards/game_tasks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hearth/preferences.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

TEST(GameTaskChecks, CollectionCompletesAtTheLevelsThreshold) {
  struct Case {
    const char* level;
    int count;
    bool complete;
  };
  // The threshold belongs to the level: 12 is enough for Forest but not for Snow, which needs 108.
  // Counts past it stay complete, Camp has none that 500 could reach, and level names are
  // case-sensitive.
  const Case cases[] = {
      {"Forest", 11, false}, {"Forest", 12, true},  {"Forest", 13, true}, {"Snow", 107, false},
      {"Snow", 108, true},   {"Snow", 12, false},   {"Camp", 500, false}, {"forest", 12, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCollectionComplete(c.level, c.count), c.complete) << c.level << " " << c.count;
  }
  EXPECT_EQ(CollectibleOf("Forest"), "Gene Box");
  EXPECT_EQ(CollectibleOf("Snow"), "Pathogen");
  EXPECT_EQ(CollectibleOf("Camp"), "");
}

TEST(GameTaskChecks, CraftedCategoriesAndPiecesNameTheirTasks) {
  struct Case {
    const char* category;
    std::optional<GameTaskId> task;
  };
  const Case cases[] = {
      {"Gun", GameTaskId::Weapon},
      {"Bow", GameTaskId::Weapon},
      {"Melee Weapon", GameTaskId::Weapon},
      {"Throwable", GameTaskId::Weapon},
      {"Head Equipment", GameTaskId::Clothes},
      {"Torso Equipment", GameTaskId::Clothes},
      {"Legs Equipment", GameTaskId::Clothes},
      {"Feet Equipment", GameTaskId::Clothes},
      {"Ammunition", std::nullopt},
      {"Tools", std::nullopt},
      {"gun", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CraftingTaskOf(c.category), c.task) << c.category;
    // For a category without a task, c.task is empty and compares unequal to both ids, so both
    // predicates must answer false.
    EXPECT_EQ(IsWeaponCategory(c.category), c.task == GameTaskId::Weapon) << c.category;
    EXPECT_EQ(IsClothesCategory(c.category), c.task == GameTaskId::Clothes) << c.category;
  }
  EXPECT_TRUE(IsSanctuaryPiece("Roof (Metal)"));
  EXPECT_TRUE(IsSanctuaryPiece("Roof (Wood)"));
  EXPECT_FALSE(IsSanctuaryPiece("Wall (Wood)"));
}

TEST(GameTaskTable, CollectionExistsOnlyInLevelsWithACollectible) {
  EXPECT_EQ(FindGameTask(GameTaskId::Collection, "Forest")->jewels, 5);
  EXPECT_EQ(FindGameTask(GameTaskId::Collection, "Snow")->jewels, 10);
  EXPECT_EQ(FindGameTask(GameTaskId::Collection, "Camp"), nullptr);
  EXPECT_NE(FindGameTask(GameTaskId::Weapon, "Camp"), nullptr);
  // 4 is the last valid number; 5 and -1 give an empty optional instead of an enum value outside
  // the table.
  EXPECT_EQ(GameTaskFromNumber(4), GameTaskId::Collection);
  EXPECT_EQ(GameTaskFromNumber(5), std::nullopt);
  EXPECT_EQ(GameTaskFromNumber(-1), std::nullopt);
}

TEST(GameTaskTable, TipFollowsTheStoredLanguageButWaterIsAlwaysChinese) {
  struct Case {
    std::optional<std::string> language;
    GameTaskId task;
    const char* tip;
  };
  const Case cases[] = {
      {"English", GameTaskId::Weapon, "Well done! Complete the weapon task！You got 2 jewels"},
      {std::nullopt, GameTaskId::Weapon, "非常棒！完成武器任务，获得2个钻石的奖励"},
      {"Chinese", GameTaskId::Clothes, "非常棒！完成衣服任务，获得2个钻石的奖励"},
      {"english", GameTaskId::Sanctuary, "非常棒！完成建筑房屋任务，获得3个钻石的奖励"},
      {"English", GameTaskId::Water, "非常棒，完成寻找水源任务，奖励2个钻石"},
      {std::nullopt, GameTaskId::Water, "非常棒，完成寻找水源任务，奖励2个钻石"},
  };
  for (const Case& c : cases) {
    hearth::World world;
    // An empty optional leaves the key absent. That case and the lower-case "english" both end in
    // the Chinese tip.
    if (c.language) world.Prefs().SetString("Language", *c.language);
    EXPECT_EQ(GameTaskTip(*FindGameTask(c.task, "Forest"), world.Prefs()), c.tip) << c.language.value_or("(none)");
  }
}

}  // namespace
}  // namespace Emberwild
