#pragma once
/// The building wheel: a ring of categories and, for the chosen one, its piece buttons, from
/// which the player holding a building plan picks the piece to place.

#include <vector>

#include "building/building_category.h"
#include "building/wheel_piece.h"
#include "framework/sound_player.h"
#include "framework/window.h"
#include "hearth/camera.h"
#include "hearth/game_object.h"
#include "hearth/object.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/ui_text.h"
#include "inventory/gui_behaviour.h"

namespace Emberwild {
class InventoryController;
}  // namespace Emberwild

namespace Emberwild::GUISystem {

/// Start and stop tryer of the hub's `SelectBuildable`; opens while the inventory is closed
/// and the held item "Allows Building".
class BuildingWheel : public GUIBehaviour {
  HEARTH_TYPE(BuildingWheel, GUIBehaviour)
 public:
  /// The category buttons' order: index 0 is the empty category.
  enum CategoryIndex { kNone = 0, kFoundation, kWall, kFloor, kRoof, kStairs, kDoor, kWindow, kOther };

  hearth::Ref<Emberwild::Window> m_Window;
  /// The on-screen place button.
  hearth::Ref<hearth::GameObject> ExceButton;
  /// Index of the last chosen piece button: 0, 1 or 2.
  int pieceNum = 0;
  hearth::Ref<hearth::Camera> m_GUICamera;
  /// The ring highlight, turned to the highlighted category.
  hearth::Ref<hearth::RectTransform> m_SelectionHighlight;
  hearth::Ref<hearth::Text> m_CategoryName;
  hearth::Ref<hearth::Text> m_PieceName;
  /// Scroll needed for one step.
  float m_ScrollThreeshold = 1;
  SoundPlayer m_RefreshAudio;
  SoundPlayer m_SelectPieceAudio;
  float m_Distance = 211.7f;
  /// The highlight's angle is m_Offset + m_Spacing x the category index, in degrees.
  float m_Offset = 0;
  float m_Spacing = 0;
  /// In the order of `CategoryIndex`.
  std::vector<hearth::Ref<BuildingCategory>> m_Categories;

  bool TryStart_SelectBuildable();
  /// Refuses once while a piece is being chosen, only ending that choice.
  bool TryStop_SelectBuildable();

  // Bound to the wheel's buttons.
  void selectFoundation() { SelectCategory(kFoundation); }
  void selectWall() { SelectCategory(kWall); }
  void selectFloor() { SelectCategory(kFloor); }
  void selectRoof() { SelectCategory(kRoof); }
  void selectStairs() { SelectCategory(kStairs); }
  void selectDoor() { SelectCategory(kDoor); }
  void selectWindow() { SelectCategory(kWindow); }
  void selectOther() { SelectCategory(kOther); }
  void selectPieceOne() { SelectPiece(0); }
  void selectPieceTow() { SelectPiece(1); }
  void selectPieceThree() { SelectPiece(2); }
  /// Clears the choice and closes the wheel.
  void selectNone();
  /// Places the previewed piece.
  void PlaceBuilding();
  /// Enters or leaves the choice of a piece within the chosen category.
  void choospiece() { m_ChoosingPiece = !m_ChoosingPiece; }

  /// Hides the pieces of every category and chooses category `index`, to choose a piece in it next.
  void SelectCategory(int index);
  /// Chooses piece button `index` of the chosen category, hands it to the hub and closes the wheel.
  void SelectPiece(int index);

  bool IsOpen() const { return m_Window && m_Window->IsOpen(); }
  bool ChoosingPiece() const { return m_ChoosingPiece; }
  BuildingCategory* SelectedCategory() const { return m_SelectedCategory.Get(); }
  int CategoryIndexNow() const { return m_CategoryIndex; }
  BuildingPiece* SelectedPiece() const { return m_SelectedPiece.Get(); }
  BuildingPiece* HighlightedPiece() const { return m_HighlightedPiece.Get(); }
  float CategoryScrollPos() const { return m_CategoryScrollPos; }
  float PieceScrollPos() const { return m_PieceScrollPos; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnChanged_InventoryState();
  void On_PlaceObject();

  void UpdateLabel();
  /// Key B: enters the chosen category, or chooses its highlighted piece; false when the frame ends.
  bool HandleChooseKey(PlayerEventHandler& player);
  void ScrollPieces(float scroll);
  void ScrollCategories(float scroll);
  /// Adds a scroll to an accumulated one; true when it made a whole step (and starts again).
  bool Step(float& position, float scroll) const;
  void ChooseHighlighted(PlayerEventHandler& player);
  void StopTwice(PlayerEventHandler& player);
  void ShowPlaceButton(bool shown);
  void HideAllPieces();
  void ShowCategoryName();
  /// Turns the ring's highlight to the category at m_CategoryIndex.
  void TurnHighlight();

  hearth::Ref<PlayerEventHandler> m_Player;
  hearth::Ref<InventoryController> m_Inventory;
  hearth::Ref<BuildingCategory> m_SelectedCategory;
  int m_CategoryIndex = 0;
  bool m_ChoosingPiece = false;
  hearth::Ref<BuildingPiece> m_SelectedPiece;
  hearth::Ref<BuildingPiece> m_HighlightedPiece;
  float m_CategoryScrollPos = 0;
  float m_PieceScrollPos = 0;
  // The key that opened the wheel (B is also the build key) is not also a choice in it.
  int m_OpenedFrame = -1;
  bool m_Listening = false;
  bool m_SanctuaryPending = false;
};

}  // namespace Emberwild::GUISystem
