// Sockets: which pieces they take, the spaces filled in them, and forgetting the dead.
#include "building/socket.h"

#include <gtest/gtest.h>

#include "building/building_piece.h"
#include "hearth/collider.h"
#include "hearth/resources.h"
#include "hearth/world.h"

namespace Emberwild::Building {
namespace {

// Fixture with a foundation that carries a BuildingPiece and has one child Socket. The socket has
// a single offset, for the Building/Wall template, so a piece of another name has nothing to
// match.
class SocketTest : public ::testing::Test {
 protected:
  // The parent link and the owner's BuildingPiece are set up before the Socket is added, so both
  // are there when the socket looks for its piece.
  SocketTest() {
    hearth::GameObject& child = world.CreateGameObject("Socket");
    child.GetTransform().SetParent(&owner.GetTransform());
    owner.AddComponent<BuildingPiece>();
    socket = child.AddComponent<Socket>();
    PieceOffset offset;
    offset.m_Piece.value = world.GetResources().LoadTemplate("Building/Wall");
    socket->m_PieceOffsets.push_back(offset);
  }
  BuildingPiece& Piece(const char* name, BuildingSpace needed, std::vector<BuildingSpace> fills) {
    hearth::GameObject& object = world.CreateGameObject(name);
    auto* piece = object.AddComponent<BuildingPiece>();
    piece->m_PieceName = name;
    piece->m_NeededSpace = needed;
    piece->m_SpacesToOccupy = std::move(fills);
    return *piece;
  }

  // Must be declared before owner, whose initializer creates an object in this world; members are
  // initialized in declaration order.
  hearth::World world;
  hearth::GameObject& owner = world.CreateGameObject("Foundation");
  Socket* socket = nullptr;
};

TEST_F(SocketTest, ASocketMakesItsTriggerSphereAndFindsItsPiece) {
  ASSERT_NE(socket->Sphere(), nullptr);
  EXPECT_TRUE(socket->Sphere()->IsTrigger());
  EXPECT_EQ(socket->Sphere()->Radius(), 1);
  EXPECT_EQ(socket->m_Piece.Get(), owner.GetComponent<BuildingPiece>());
}

TEST_F(SocketTest, ItTakesAPieceOfAnOffsetsNameUntilItsNeededSpaceIsFilled) {
  BuildingPiece& wall = Piece("Wall", BuildingSpace::Wall, {BuildingSpace::Wall});
  BuildingPiece& pillar = Piece("Pillar", BuildingSpace::Pillar, {BuildingSpace::Pillar});
  EXPECT_TRUE(socket->SupportsPiece(wall));
  // The pillar's space is free, so the refusal comes from its name having no offset.
  EXPECT_FALSE(socket->SupportsPiece(pillar));
  ASSERT_NE(socket->GetPieceOffsetByName("Wall"), nullptr);

  EXPECT_TRUE(socket->OccupySpaces(wall));
  EXPECT_TRUE(socket->IsOccupied(BuildingSpace::Wall));
  BuildingPiece& second = Piece("Wall", BuildingSpace::Wall, {BuildingSpace::Wall});
  // The name still matches here; what refuses this second wall is that the space it needs is now
  // filled.
  EXPECT_FALSE(socket->SupportsPiece(second));
  // A filled space is recorded once.
  EXPECT_FALSE(socket->OccupySpaces(second));
  EXPECT_EQ(socket->m_OccupiedSpaces.size(), 1u);

  socket->ForgetOccupier(wall);
  EXPECT_FALSE(socket->IsOccupied(BuildingSpace::Wall));
  EXPECT_TRUE(socket->SupportsPiece(second));
}

TEST_F(SocketTest, ASpaceFilledByAPieceThatIsGoneIsFreeAgain) {
  BuildingPiece& wall = Piece("Wall", BuildingSpace::Wall, {BuildingSpace::Wall, BuildingSpace::Window});
  socket->OccupySpaces(wall);
  EXPECT_TRUE(socket->IsOccupied(BuildingSpace::Window));
  // Destroyed without ForgetOccupier, so the socket has to notice by itself that the occupier is
  // gone. The wall reference must not be used after this.
  world.DestroyImmediate(&wall.GetGameObject());
  EXPECT_FALSE(socket->IsOccupied(BuildingSpace::Wall));
  EXPECT_FALSE(socket->IsOccupied(BuildingSpace::Window));
}

TEST_F(SocketTest, ContentMayStartASocketWithAFilledSpace) {
  // This entry has no piece behind it. It must still count as filled, unlike a space whose piece
  // was destroyed.
  socket->m_OccupiedSpaces = {BuildingSpace::Wall};
  EXPECT_FALSE(socket->SupportsPiece(Piece("Wall", BuildingSpace::Wall, {BuildingSpace::Wall})));
}

}  // namespace
}  // namespace Emberwild::Building
