// A piece's health: damage as for everyone, death at 0 with one Death and the piece taken down.
#include "building/building_piece_vitals.h"

#include <gtest/gtest.h>

#include <limits>

#include "hearth/world.h"
#include "hub/entity_event_handler.h"

namespace Emberwild::Building {
namespace {

class PieceVitals : public ::testing::Test {
 protected:
  PieceVitals() {
    entity->Death.AddListener(Callback<void()>([this] { ++deaths; }));
  }
  bool Hit(float delta) {
    HealthEventData data;
    data.Delta = delta;
    return entity->ChangeHealth.Try(data);
  }

  hearth::World world;
  hearth::GameObject& piece = world.CreateGameObject("Wall(Clone)");
  EntityEventHandler* entity = piece.AddComponent<EntityEventHandler>();
  BuildingPieceVitals* vitals = piece.AddComponent<BuildingPieceVitals>();
  hearth::Ref<hearth::GameObject> handle{&piece};
  int deaths = 0;
};

TEST_F(PieceVitals, ALossIsSoftenedByTheResistanceAndThePieceDoesNotHealByItself) {
  EXPECT_TRUE(Hit(-50));
  EXPECT_FLOAT_EQ(entity->Health.Get(), 55);
  for (int i = 0; i < 300; ++i) world.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(entity->Health.Get(), 55);
  EXPECT_EQ(deaths, 0);
}

TEST_F(PieceVitals, MinusInfinityKillsEvenAtFullResistanceOnceAndTakesThePieceDown) {
  vitals->m_Resistance = 1;  // 0 x infinity would leave no number for the health
  EXPECT_TRUE(Hit(-std::numeric_limits<float>::infinity()));
  EXPECT_EQ(entity->Health.Get(), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(Hit(-std::numeric_limits<float>::infinity()));
  EXPECT_EQ(deaths, 1);
  world.Step(1.0 / 60);
  EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace Emberwild::Building
