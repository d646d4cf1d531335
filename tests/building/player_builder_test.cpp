// The builder's preview and placement in a yard: snapping, free placement, the tests that keep
// a piece red, the materials and their message, stability and the sockets' spaces.

#include "building/player_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "building/building_holder.h"
#include "building/building_piece.h"
#include "building/building_scene.h"
#include "building/socket.h"
#include "framework/message_displayer.h"
#include "hearth/collider.h"
#include "hearth/physics.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "items/savable_item.h"

namespace building_test {
namespace {

using Emberwild::Building::BuildingHolder;
using Emberwild::Building::BuildingPiece;
using Emberwild::Building::BuildingSpace;
using Emberwild::Building::PieceState;

// Compares the straight-line distance, not each axis, and a distance equal to the tolerance
// passes.
bool Near(hearth::Vector3 a, hearth::Vector3 b, float tolerance = 1e-3f) {
  return hearth::Distance(a, b) <= tolerance;
}

// A foundation at the origin, built from 4 units behind it.
class PlayerBuilderTest : public ::testing::Test {
 protected:
  // The piece's exact cost is given and spent, so the tests start with no foundation materials
  // left over. The pointer is good only until the foundation is killed.
  BuildingPiece* BuildFoundation() {
    yard.StandAt({0, 0, -4});
    BuildingPiece* foundation = yard.Build("Building/Foundation", {0, 0, 0});
    EXPECT_NE(foundation, nullptr);
    return foundation;
  }
  // The texts keep the order of the displayer's lines, so comparing the whole vector also checks
  // that no other message was shown.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const Emberwild::MessageLine& line : Emberwild::MessageDisplayer::Instance()->Lines())
      texts.push_back(line.text);
    return texts;
  }

  // The test framework makes a new fixture for each test, so each has its own world, content and
  // inventory.
  BuildingScene yard;
};

// The tolerance is wider than Near's default because the position comes from a view ray meeting
// the ground, through angles computed in floats.
TEST_F(PlayerBuilderTest, AFreeFoundationStandsWhereTheViewMeetsTheGroundInANewBuilding) {
  BuildingPiece* foundation = BuildFoundation();
  ASSERT_NE(foundation, nullptr);
  EXPECT_TRUE(Near(foundation->GetTransform().Position(), {0, 0, 0}, 0.01f));
  EXPECT_EQ(foundation->GetGameObject().Name(), "Foundation(Clone)");
  EXPECT_EQ(foundation->State(), PieceState::Placed);
  ASSERT_TRUE(foundation->Building);
  EXPECT_EQ(foundation->Building->GetGameObject().Name(), "Building");
  EXPECT_EQ(foundation->GetTransform().Parent(), &foundation->Building->GetTransform());
  EXPECT_EQ(foundation->Building->m_Pieces.size(), 1u);
  // The materials were taken, and the preview is still there for the next one.
  EXPECT_EQ(yard.Count("Wood"), 0);
  EXPECT_EQ(yard.Count("Stone"), 0);
  EXPECT_NE(yard.Preview(), nullptr);
}

struct SnapCase {
  const char* name;
  float degreesOff;  // how far the view turns from the socket, sideways
  bool snapped;
};

class SnapAngle : public PlayerBuilderTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapAngle, AWallSnapsToTheFoundationsSocketOnlyWithin35Degrees) {
  BuildingPiece* foundation = BuildFoundation();
  ASSERT_NE(foundation, nullptr);
  // From here the back edge is the only socket for a wall within the build range.
  yard.StandAt({0, 0, -5.5f});
  yard.Choose("Building/Wall");
  const hearth::Vector3 socket = yard.SocketPosition(*foundation, "Socket Back");
  const hearth::Vector3 eye = yard.Player().GetTransform().Position() + hearth::Vector3(0, 1.6f, 0);
  // The direction to the socket is turned about the vertical axis, keeping its tilt. For a tilted
  // view the real angle is a little smaller than degreesOff, so the cases at 30 and 40 keep clear
  // of the limit of 35 instead of testing it exactly.
  const hearth::Vector3 turned = hearth::Quaternion::AngleAxis(GetParam().degreesOff, {0, 1, 0}) * (socket - eye);
  yard.Aim(eye + turned);
  yard.Frames(1);

  EXPECT_EQ(yard.Helpers().m_HasSocket, GetParam().snapped);
  if (GetParam().snapped) {
    // A snapped preview takes the socket's position, even when the view points up to 30 degrees to
    // the side.
    EXPECT_TRUE(Near(yard.Preview()->GetTransform().Position(), socket));
    EXPECT_TRUE(yard.Helpers().m_PlacementAllowed);
    EXPECT_EQ(yard.Helpers().m_PreviewColor.g, 1);
  } else {
    // Free, a wall is refused and shown red.
    EXPECT_FALSE(yard.Helpers().m_PlacementAllowed);
    EXPECT_EQ(yard.Helpers().m_PreviewColor.r, 1);
    EXPECT_EQ(yard.Helpers().m_PreviewColor.g, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapAngle,
                         ::testing::Values(SnapCase{"Straight", 0, true}, SnapCase{"TenDegrees", 10, true},
                                           SnapCase{"Thirty", 30, true}, SnapCase{"Forty", 40, false},
                                           SnapCase{"Sixty", 60, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The planks are in the inventory from the start, so the count of 4 at the end shows that the
// refused press took none. No holder may remain either, since a building is to appear only with a
// placed piece.
TEST_F(PlayerBuilderTest, APieceThatNeedsASocketIsRedFreeStandingAndCannotBePlaced) {
  yard.StandAt({0, 0, -4});
  yard.Choose("Building/Wall");
  yard.Give("Wood Plank", 4);
  yard.Aim({0, 0, 0});
  EXPECT_EQ(yard.Place(), nullptr);
  EXPECT_FALSE(yard.Helpers().m_HasSocket);
  EXPECT_FALSE(yard.Helpers().m_PlacementAllowed);
  EXPECT_EQ(yard.Helpers().m_PreviewColor.r, 1);
  EXPECT_TRUE(hearth::FindObjectsOfType<BuildingHolder>().empty());
  EXPECT_EQ(yard.Count("Wood Plank"), 4);
}

// The slope climbs from 0 at x = 14 to 1.5 at x = 16. From feet at x = 13 the view meets it near x
// = 14.7, about 0.5 up, before it can reach the aimed point. The materials for a foundation are
// already there, so they are not what stops it.
TEST_F(PlayerBuilderTest, AFoundationIsRedWhereTheTerrainProtrudesIntoIt) {
  yard.Choose("Building/Foundation");
  yard.Give("Wood", 6);
  yard.Give("Stone", 4);
  // At the foot of the hill the foundation's inside meets the slope.
  yard.StandAt({kHill.x - 7, 0, kHill.z});
  yard.Aim({kHill.x - 4.5f, 0, kHill.z});
  yard.Frames(2);
  EXPECT_FALSE(yard.Helpers().m_PlacementAllowed);
  EXPECT_TRUE(yard.Preview()->IsBlockedByTerrain());
  EXPECT_EQ(yard.Place(), nullptr);

  // On the flat it is green.
  yard.StandAt({0, 0, -4});
  yard.Aim({0, 0, 0});
  yard.Frames(2);
  EXPECT_TRUE(yard.Helpers().m_PlacementAllowed);
  EXPECT_FALSE(yard.Preview()->IsBlockedByTerrain());
}

struct LanguageCase {
  const char* name;
  const char* stored;  // null: no "Language" key
  const char* message;
};

class MaterialsMessage : public PlayerBuilderTest, public ::testing::WithParamInterface<LanguageCase> {};

// Wood is one short, 5 of 6, while the stone is enough. The message still lists the whole cost,
// not just what is lacking, and neither material may be taken in part.
TEST_P(MaterialsMessage, WithoutTheMaterialsNothingIsPlacedOrTakenAndTheMessageIsInTheStoredLanguage) {
  // With a null case the key is left unset, which is different from storing an empty language.
  if (GetParam().stored != nullptr) yard.world->Prefs().SetString("Language", GetParam().stored);
  yard.StandAt({0, 0, -4});
  yard.Choose("Building/Foundation");
  yard.Give("Wood", 5);  // one short
  yard.Give("Stone", 4);
  yard.Aim({0, 0, 0});
  EXPECT_EQ(yard.Place(), nullptr);
  EXPECT_EQ(yard.Count("Wood"), 5);
  EXPECT_EQ(yard.Count("Stone"), 4);
  EXPECT_TRUE(hearth::FindObjectsOfType<BuildingHolder>().empty());
  EXPECT_EQ(Messages(), std::vector<std::string>{GetParam().message});
}

// The language is matched by its exact spelling: "chinese" in lower case gets the English text, as
// does a missing key.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialsMessage,
    ::testing::Values(
        LanguageCase{"NoKey", nullptr,
                     "You don't have all the required materials: \n<color=yellow>Wood</color> x 6, "
                     "<color=yellow>Stone</color> x 4, "},
        LanguageCase{"English", "English",
                     "You don't have all the required materials: \n<color=yellow>Wood</color> x 6, "
                     "<color=yellow>Stone</color> x 4, "},
        LanguageCase{"Chinese", "Chinese",
                     "你没有足够的材料: \n<color=yellow>木头</color> x 6, <color=yellow>石头</color> x 4, "},
        LanguageCase{"Other", "chinese",
                     "You don't have all the required materials: \n<color=yellow>Wood</color> x 6, "
                     "<color=yellow>Stone</color> x 4, "}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The first wall fills the socket's Wall space. The second aims at the same point with planks to
// spare, finds no socket and is refused as a free wall; the building stays at 2 pieces and the 4
// planks remain.
TEST_F(PlayerBuilderTest, TwoWallsCannotSnapIntoTheSameSocketSpace) {
  BuildingPiece* foundation = BuildFoundation();
  ASSERT_NE(foundation, nullptr);
  // Close to the back edge, where no other socket that takes a wall is within 35 degrees of it.
  yard.StandAt({0, 0, -2.2f});
  const hearth::Vector3 socket = yard.SocketPosition(*foundation, "Socket Back");
  BuildingPiece* wall = yard.Build("Building/Wall", socket);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->AttachedOn.Get(), foundation);
  EXPECT_EQ(wall->Building.Get(), foundation->Building.Get());
  EXPECT_TRUE(yard.SocketOf(*foundation, "Socket Back")->IsOccupied(BuildingSpace::Wall));

  yard.Give("Wood Plank", 4);
  yard.Aim(socket);
  EXPECT_EQ(yard.Place(), nullptr);
  EXPECT_FALSE(yard.Helpers().m_HasSocket);
  EXPECT_EQ(foundation->Building->m_Pieces.size(), 2u);
  EXPECT_EQ(yard.Count("Wood Plank"), 4);
}

// The foundation carries the wall and the wall carries the roof, so the death has to pass along
// AttachedOn twice, all within the single frame that Kill runs.
TEST_F(PlayerBuilderTest, AFoundationsDeathKillsWhatRestsOnItAndWhatRestsOnThat) {
  BuildingPiece* foundation = BuildFoundation();
  ASSERT_NE(foundation, nullptr);
  // The feet are at 0.5, on top of the foundation, which puts its edges and the tops of the walls
  // within reach.
  yard.StandAt({0, 0.5f, 0});
  BuildingPiece* wall = yard.Build("Building/Wall", yard.SocketPosition(*foundation, "Socket Back"));
  ASSERT_NE(wall, nullptr);
  BuildingPiece* roof = yard.Build("Building/Roof (Wood)", yard.SocketPosition(*wall, "Socket Top"));
  ASSERT_NE(roof, nullptr);
  EXPECT_EQ(roof->AttachedOn.Get(), wall);
  // Refs are taken before the kill because they turn false when their object is destroyed; the raw
  // pointers would dangle. The building's ref has to be read from the foundation while that still
  // exists.
  hearth::Ref<BuildingPiece> wallRef(wall), roofRef(roof);
  hearth::Ref<BuildingHolder> building(foundation->Building.Get());

  yard.Kill(*foundation);
  EXPECT_FALSE(wallRef);
  EXPECT_FALSE(roofRef);
  // The building went with its last piece.
  EXPECT_FALSE(building);
}

// Death spreads only to what rests on a piece, never down to its support. The holder's list drops
// from 3 pieces to 1, and the socket's Wall space has to be released or the last Build would be
// refused.
TEST_F(PlayerBuilderTest, AWallsDeathFreesItsSocketAndKillsTheRoofButNotTheFoundation) {
  BuildingPiece* foundation = BuildFoundation();
  ASSERT_NE(foundation, nullptr);
  yard.StandAt({0, 0.5f, 0});
  const hearth::Vector3 socket = yard.SocketPosition(*foundation, "Socket Back");
  BuildingPiece* wall = yard.Build("Building/Wall", socket);
  ASSERT_NE(wall, nullptr);
  hearth::Ref<BuildingPiece> roof(yard.Build("Building/Roof (Wood)", yard.SocketPosition(*wall, "Socket Top")));
  ASSERT_TRUE(roof);

  yard.Kill(*wall);
  EXPECT_FALSE(roof);
  EXPECT_FALSE(yard.SocketOf(*foundation, "Socket Back")->IsOccupied(BuildingSpace::Wall));
  EXPECT_EQ(foundation->Building->m_Pieces.size(), 1u);
  // The socket takes a new wall.
  EXPECT_NE(yard.Build("Building/Wall", socket), nullptr);
}

// The roof is snapped to the back wall, walls[2], yet it is centred over the foundation at height
// 3.5 and so touches the tops of all four walls. The 6 pieces are the foundation, four walls and
// the roof, each a direct child of the holder.
TEST_F(PlayerBuilderTest, AFoundationFourWallsAndARoofMakeAClosedHouse) {
  BuildingPiece* foundation = BuildFoundation();
  ASSERT_NE(foundation, nullptr);
  yard.StandAt({0, 0.5f, 0});
  std::vector<BuildingPiece*> walls;
  for (const char* edge : {"Socket Front", "Socket Right", "Socket Back", "Socket Left"}) {
    BuildingPiece* wall = yard.Build("Building/Wall", yard.SocketPosition(*foundation, edge));
    ASSERT_NE(wall, nullptr) << edge;
    walls.push_back(wall);
  }
  BuildingPiece* roof = yard.Build("Building/Roof (Metal)", yard.SocketPosition(*walls[2], "Socket Top"));
  ASSERT_NE(roof, nullptr);
  EXPECT_TRUE(Near(roof->GetTransform().Position(), {0, 3.5f, 0}));

  BuildingHolder& house = *foundation->Building;
  EXPECT_EQ(house.m_Pieces.size(), 6u);
  EXPECT_EQ(house.GetTransform().ChildCount(), 6);
  // The roof fills the top of every wall: a second roof, wooden or not, has nowhere to go.
  for (BuildingPiece* wall : walls) {
    EXPECT_TRUE(yard.SocketOf(*wall, "Socket Top")->IsOccupied(BuildingSpace::Roof));
  }
  // Closed: every way out of the room meets a piece of the house within the room's size.
  const hearth::Vector3 inside{0, 1.5f, 0};
  const int mask = 1 << Emberwild::Building::kBuildingLayer;
  // Five steps an axis give 125 directions, less the zero one that has no direction to normalize.
  // Steps of 0.5 are exact in floats, so the comparison with 0 is reliable. The ray's length of 4
  // is enough: the farthest corner, about (1.5, 3.5, 1.5), is some 2.9 from the start.
  for (float x = -1; x <= 1; x += 0.5f)
    for (float y = -1; y <= 1; y += 0.5f)
      for (float z = -1; z <= 1; z += 0.5f) {
        const hearth::Vector3 direction{x, y, z};
        if (direction.SqrMagnitude() == 0) continue;
        hearth::RaycastHit hit;
        const bool blocked = hearth::Physics::Raycast(inside, direction.Normalized(), hit, 4, mask,
                                                      hearth::QueryTriggerInteraction::Ignore);
        ASSERT_TRUE(blocked) << x << " " << y << " " << z;
        // The collider that was hit may sit on a child object, so the piece is looked for up
        // through the parents.
        auto* piece = hit.collider->GetGameObject().GetComponentInParent<BuildingPiece>();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->Building.Get(), &house);
      }
}

// Foundations are 3 units deep, so the second stands at z = 3 and the two edges meet at z = 1.5.
// Each has its own socket there, and filling one must mark the other, or a wall could be built
// twice on the same line.
TEST_F(PlayerBuilderTest, TwoFoundationsShareAnEdgeThatTakesOneWallFromEitherSide) {
  BuildingPiece* first = BuildFoundation();
  ASSERT_NE(first, nullptr);
  yard.StandAt({0, 0.5f, 1});
  BuildingPiece* second = yard.Build("Building/Foundation", yard.SocketPosition(*first, "Socket Front"));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Near(second->GetTransform().Position(), {0, 0, 3}));
  EXPECT_EQ(second->Building.Get(), first->Building.Get());
  // The second's back edge is the first's front edge: it knows the first is there.
  Emberwild::Building::Socket* shared = yard.SocketOf(*second, "Socket Back");
  EXPECT_TRUE(shared->IsOccupied(BuildingSpace::Foundation));
  EXPECT_TRUE(yard.SocketOf(*first, "Socket Front")->IsOccupied(BuildingSpace::Foundation));

  ASSERT_NE(yard.Build("Building/Wall", yard.SocketPosition(*first, "Socket Front")), nullptr);
  EXPECT_TRUE(shared->IsOccupied(BuildingSpace::Wall));
}

// The floor lies at 3.5 and its edge sockets 0.2 higher, at 3.7, which is where the player stands
// for the upper wall. A floor also takes the wall top's Roof space, so the two exclude each other.
// The upper wall rests on the floor, not on the wall below.
TEST_F(PlayerBuilderTest, AFloorOnTheWallsTakesTheWallsOfTheNextStorey) {
  BuildingPiece* foundation = BuildFoundation();
  ASSERT_NE(foundation, nullptr);
  yard.StandAt({0, 0.5f, 0});
  BuildingPiece* wall = yard.Build("Building/Wall", yard.SocketPosition(*foundation, "Socket Back"));
  ASSERT_NE(wall, nullptr);
  BuildingPiece* floor = yard.Build("Building/Floor", yard.SocketPosition(*wall, "Socket Top"));
  ASSERT_NE(floor, nullptr);
  EXPECT_TRUE(Near(floor->GetTransform().Position(), {0, 3.5f, 0}));
  // A roof has no room left on the same walls.
  EXPECT_TRUE(yard.SocketOf(*wall, "Socket Top")->IsOccupied(BuildingSpace::Roof));
  yard.StandAt({0, 3.7f, 0});
  const hearth::Vector3 edge = yard.SocketPosition(*floor, "Socket Back");
  EXPECT_NEAR(edge.y, 3.7f, 1e-3f);
  BuildingPiece* upper = yard.Build("Building/Wall", edge);
  ASSERT_NE(upper, nullptr);
  EXPECT_TRUE(Near(upper->GetTransform().Position(), edge));
  EXPECT_EQ(upper->AttachedOn.Get(), floor);
}

// Materials for two foundations are given, 12 wood and 8 stone, so only the missing frame can
// refuse the second press. Place steps the world before the press, not after it, so both presses
// fall in one frame. The 6 wood left are the second foundation's share.
TEST_F(PlayerBuilderTest, ASecondPressInTheSameFramePlacesNothingMore) {
  yard.StandAt({0, 0, -4});
  yard.Choose("Building/Foundation");
  yard.Give("Wood", 12);
  yard.Give("Stone", 8);
  yard.Aim({0, 0, 0});
  ASSERT_NE(yard.Place(), nullptr);
  EXPECT_FALSE(yard.Player().PlaceObject.Try());
  EXPECT_EQ(hearth::FindObjectsOfType<BuildingPiece>().size(), 2u);  // the piece and the preview
  EXPECT_EQ(yard.Count("Wood"), 6);
}

// The item itself is the price: no materials are given, and the stack falls from 3 to 2. The lone
// piece still gets a building of its own.
TEST_F(PlayerBuilderTest, APlaceableItemInHandPlacesOnePieceAndLeavesTheRestOfTheStack) {
  yard.StandAt({0, 0, -4});
  std::shared_ptr<Emberwild::SavableItem> campfires = yard.Hold("Campfire", 3);
  ASSERT_NE(yard.Preview(), nullptr);
  EXPECT_EQ(yard.Preview()->m_PieceName, "Campfire");
  yard.Aim({0, 0, 0});
  BuildingPiece* placed = yard.Place();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetGameObject().Name(), "Campfire(Clone)");
  EXPECT_EQ(campfires->CurrentInStack(), 2);
  EXPECT_EQ(hearth::FindObjectsOfType<BuildingHolder>().size(), 1u);
  EXPECT_EQ(yard.Builder().m_PlaceShake.Count(), 1);
}

// The tryer stands in for the hotbar. For the last item the builder asks for its destruction and
// does not lower the stack, so the count is still 1.
TEST_F(PlayerBuilderTest, ALastPlaceableAsksTheHotbarToDestroyTheItemInHand) {
  int destroyed = 0;
  yard.Player().DestroyEquippedItem.SetTryer(Emberwild::Callback<bool()>([&destroyed] {
    ++destroyed;
    return true;
  }));
  yard.StandAt({0, 0, -4});
  std::shared_ptr<Emberwild::SavableItem> lamp = yard.Hold("Oil Lamp", 1);
  yard.Aim({0, 0, 0});
  ASSERT_NE(yard.Place(), nullptr);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(lamp->CurrentInStack(), 1);
}

// The box stands free on the foundation's top, in a building of its own. Its support is recorded
// all the same, so the foundation's death reaches it across two buildings.
TEST_F(PlayerBuilderTest, AFreePieceOnAnotherRestsOnItAndFallsWithIt) {
  BuildingPiece* foundation = BuildFoundation();
  ASSERT_NE(foundation, nullptr);
  yard.StandAt({0, 0, -4});
  std::shared_ptr<Emberwild::SavableItem> box = yard.Hold("Storage Box", 2);
  yard.Aim({0, 0.5f, -0.5f});
  BuildingPiece* placed = yard.Place();
  ASSERT_NE(placed, nullptr);
  EXPECT_NE(placed->Building.Get(), foundation->Building.Get());
  EXPECT_EQ(placed->AttachedOn.Get(), foundation);
  hearth::Ref<BuildingPiece> handle(placed);
  yard.Kill(*foundation);
  EXPECT_FALSE(handle);
}

// One step of input adds 120 degrees to the offset, and the preview shows it after the next frame.
// With the view locked the attempt fails and the offset stays at 120.
TEST_F(PlayerBuilderTest, TheRotationInputTurnsAFreePreviewUnlessTheViewIsLocked) {
  yard.StandAt({0, 0, -4});
  yard.Choose("Building/Foundation");
  yard.Aim({0, 0, 0});
  yard.Frames(1);
  EXPECT_TRUE(yard.Player().RotateObject.Try(1));
  yard.Frames(1);
  EXPECT_NEAR(yard.Preview()->GetTransform().EulerAngles().y, 120, 0.01f);
  yard.Player().ViewLocked.Set(true);
  EXPECT_FALSE(yard.Player().RotateObject.Try(1));
  EXPECT_EQ(yard.Helpers().m_RotationOffset, 120);
}

// Withdrawing permission only hides the preview: the object remains, inactive. Choose grants
// permission again, and its new piece replaces the preview without a frame in between. Emptying
// the hand removes the preview just as promptly.
TEST_F(PlayerBuilderTest, APreviewShowsOnlyWhileTheHubAllowsItAndGoesWithTheBuildingPlan) {
  yard.StandAt({0, 0, -4});
  yard.Choose("Building/Foundation");
  yard.Frames(1);
  ASSERT_NE(yard.Preview(), nullptr);
  EXPECT_TRUE(yard.Preview()->GetGameObject().ActiveSelf());
  yard.Player().CanShowObjectPreview.Set(false);
  yard.Frames(1);
  EXPECT_FALSE(yard.Preview()->GetGameObject().ActiveSelf());
  // Another piece replaces the preview at once.
  yard.Choose("Building/Pillar");
  ASSERT_NE(yard.Preview(), nullptr);
  EXPECT_EQ(yard.Preview()->m_PieceName, "Pillar");
  yard.Player().EquippedItem.Set(nullptr);
  EXPECT_EQ(yard.Preview(), nullptr);
}

}  // namespace
}  // namespace building_test
