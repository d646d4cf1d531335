#pragma once
/// The player's builder: the preview of the chosen piece, its rotation, and placing it for
/// its materials or from a placeable item in hand.

#include <string>

#include "building/building_helpers.h"
#include "framework/generic_shake.h"
#include "hearth/audio.h"
#include "hearth/object.h"
#include "player/player_behaviour.h"

namespace Emberwild {
class ItemContainer;
class SavableItem;
}  // namespace Emberwild

namespace Emberwild::Building {

class BuildingPiece;

/// On the player: tryer of the hub's `PlaceObject` and `RotateObject`.
class PlayerBuilder : public PlayerBehaviour {
  HEARTH_TYPE(PlayerBuilder, PlayerBehaviour)
 public:
  BuildingHelpers m_BuildingHelpers;
  /// Degrees per rotation step.
  float m_RotationSpeed = 120;
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  GenericShake m_PlaceShake;
  float m_NextTimeCanPlayAudio = 0;

  /// The preview logic, for the driver and tests.
  BuildingHelpers& Helpers() { return m_BuildingHelpers; }
  const BuildingHelpers& Helpers() const { return m_BuildingHelpers; }
  /// The last piece chosen while holding a building plan.
  BuildingPiece* SelectedPiece() const { return m_SelectedPiece.Get(); }
  /// The piece placed by the last successful placement, or null.
  BuildingPiece* LastPlaced() const { return m_LastPlaced.Get(); }

  /// The tryer of `PlaceObject`: refuses without a preview, where it may not go, or without the materials.
  bool Try_Place();
  /// The tryer of `RotateObject`: turns the preview by the rotation speed times the sign.
  bool Try_RotateObject(float sign);

  /// The materials message in the stored language: Chinese when it is exactly "Chinese".
  static std::string MaterialsMessage(const BuildingPiece& piece);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnChanged_EquippedItem();
  void OnChanged_SelectedBuildable();
  void On_PlaceObject();
  void UpdatePreview();
  bool HoldsItemWith(const char* property) const;
  bool HasRequiredItems(const BuildingPiece& piece) const;
  void TakeRequiredItems(const BuildingPiece& piece);
  void PlayBuildEffects();
  ItemContainer* InventoryContainer();

  hearth::Ref<PlayerEventHandler> m_Player;
  hearth::Ref<ItemContainer> m_InventoryContainer;
  hearth::Ref<BuildingPiece> m_SelectedPiece;
  hearth::Ref<BuildingPiece> m_LastPlaced;
  // The tryer placed a placeable item's piece itself; the attempt's listener must not place another.
  bool m_PlacedByTryer = false;
  bool m_Listening = false;
};

}  // namespace Emberwild::Building
