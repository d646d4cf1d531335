#pragma once
// A small yard for the building tests: flat ground with a hill, the player with its builder and
// camera, the inventory and its screen, the message list, and the shipped piece templates.

#include <memory>
#include <string>

#include "building/building_holder.h"
#include "building/building_piece.h"
#include "building/player_builder.h"
#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"

namespace building_test {

/// Where the yard's hill rises 1.5 units out of the flat ground (its centre, on the ground).
inline const hearth::Vector3 kHill{20, 0, 0};

/// The yard, loaded from content as a level is.
class BuildingScene {
 public:
  BuildingScene();

  Emberwild::PlayerEventHandler& Player() const { return *m_Player; }
  Emberwild::Building::PlayerBuilder& Builder() const { return *m_Builder; }
  Emberwild::InventoryController& Inventory() const { return *m_Inventory; }

  /// Stands the player's feet at `feet`, facing +Z.
  void StandAt(hearth::Vector3 feet);
  /// Turns the player and its camera so the centre of the view passes through `point`.
  void Aim(hearth::Vector3 point);
  /// Puts the building plan in hand and chooses the template's piece.
  Emberwild::Building::BuildingPiece* Choose(const std::string& templatePath);
  /// Puts `count` of a placeable item in hand.
  std::shared_ptr<Emberwild::SavableItem> Hold(const std::string& itemName, int count);
  /// Adds to the "Inventory" collection.
  void Give(const std::string& itemName, int amount);
  int Count(const std::string& itemName) const;
  /// Runs frames of 1/60 s.
  void Frames(int count = 1);
  /// One frame to move the preview, then the place button; the placed piece or null.
  Emberwild::Building::BuildingPiece* Place();
  /// Chooses, aims, gives the materials and places.
  Emberwild::Building::BuildingPiece* Build(const std::string& templatePath, hearth::Vector3 aim);
  /// Kills a piece as any damage would: its own ChangeHealth with minus infinity.
  void Kill(Emberwild::Building::BuildingPiece& piece);

  Emberwild::Building::BuildingHelpers& Helpers() const { return m_Builder->Helpers(); }
  Emberwild::Building::BuildingPiece* Preview() const { return Helpers().m_CurrentPreviewPiece.Get(); }
  /// The socket child of a piece by name.
  Emberwild::Building::Socket* SocketOf(Emberwild::Building::BuildingPiece& piece, const std::string& name) const;
  hearth::Vector3 SocketPosition(Emberwild::Building::BuildingPiece& piece, const std::string& name) const;

  hearth_test::TempContent content;
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world;

 private:
  Emberwild::PlayerEventHandler* m_Player = nullptr;
  Emberwild::Building::PlayerBuilder* m_Builder = nullptr;
  Emberwild::InventoryController* m_Inventory = nullptr;
};

}  // namespace building_test
