// The shipped piece templates: each loads, is named as the world save finds it, and costs
// materials the item database has; the placeable items have a piece of the same name.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "building/building_piece.h"
#include "building/building_helpers.h"
#include "building/socket.h"
#include "hearth/log.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "items/item_database.h"

namespace Emberwild::Building {
namespace {

TEST(BuildingContent, EveryPieceTemplateLoadsWithItsNameItsCostAndItsSockets) {
  hearth::World world;
  hearth::LogCapture log;
  auto* database = static_cast<ItemDatabase*>(world.GetResources().LoadAsset("ItemDatabase"));
  ASSERT_NE(database, nullptr);
  const std::vector<std::string> paths = world.GetResources().ListTemplates("Building");
  std::set<std::string> names;
  for (const std::string& path : paths) {
    const hearth::ObjectTemplate* found = world.GetResources().LoadTemplate(path);
    ASSERT_NE(found, nullptr) << path;
    // The world save stores the object's name without "(Clone)" and loads "Building/" + it.
    EXPECT_EQ("Building/" + found->Name(), path);
    BuildingPiece* piece = BuildingPiece::TemplatePiece(*found);
    ASSERT_NE(piece, nullptr) << path;
    names.insert(piece->m_PieceName);
    EXPECT_EQ(piece->GetGameObject().Layer(), kBuildingLayer) << path;
    EXPECT_NE(piece->Entity(), nullptr) << path;
    for (const RequiredItem& required : piece->m_RequiredItems) {
      const ItemData* item = nullptr;
      EXPECT_TRUE(database->FindItemByName(required.Name(), item)) << path << " costs " << required.Name();
      EXPECT_GT(required.Amount(), 0) << path;
    }
    for (Socket* socket : piece->GetGameObject().GetComponentsInChildren<Socket>(true))
      for (const PieceOffset& offset : socket->m_PieceOffsets) {
        EXPECT_FALSE(offset.PieceName().empty()) << path << " " << socket->GetGameObject().Name();
      }
  }
  for (const char* expected : {"Foundation", "Pillar", "Wall", "Floor", "Roof (Wood)", "Roof (Metal)", "Outer Stairs",
                               "Inner Stairs", "Door Frame", "Door", "Window"}) {
    EXPECT_TRUE(names.contains(expected)) << expected;
  }
  // Every placeable item has its piece, of its own name.
  for (const ItemCategory& category : database->Categories())
    for (const ItemData& item : category.Items()) {
      bool placeable = false;
      for (const ItemProperty::Value& property : item.PropertyValues()) placeable |= property.Name() == "Is Placeable";
      if (placeable) {
        EXPECT_TRUE(names.contains(item.Name())) << item.Name();
      }
    }
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace Emberwild::Building
