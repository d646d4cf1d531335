#include <gtest/gtest.h>

#include <filesystem>

#include "hearth/world.h"
#include "inventory/slot.h"
#include "items/item_database.h"

namespace Emberwild {
namespace {

// What an item names as its icon file must be the picture a slot asks the renderer for.
TEST(SlotIcons, EveryShippedItemIconIsATextureASlotCanShow) {
  hearth::World world;
  std::vector<hearth::ContentError> errors;
  auto* database = static_cast<ItemDatabase*>(world.GetResources().LoadAsset("ItemDatabase", errors));
  ASSERT_NE(database, nullptr);
  const std::filesystem::path textures = std::filesystem::path(world.ContentRoot()) / "textures";
  for (const ItemCategory& category : database->Categories()) {
    for (const ItemData& item : category.Items()) {
      const hearth::Sprite sprite = IconSprite(item);
      ASSERT_FALSE(sprite.texture.empty()) << item.Name();
      EXPECT_TRUE(std::filesystem::is_regular_file(textures / (sprite.texture + ".png"))) << item.Name();
    }
  }
}

}  // namespace
}  // namespace Emberwild
