#pragma once
/// Turns the player's controls into requests on the hub: the on-screen buttons' handlers, the
/// touch joystick, and the keyboard, mouse and gamepad through the named buttons and axes of
/// content/input.json. It never moves the body or the camera itself.

#include "hearth/game_object.h"
#include "hearth/math.h"
#include "player/player_behaviour.h"

namespace Emberwild {

class Anvil;
class Hotbar;
namespace InputSystem {
class TouchJoystick;
}  // namespace InputSystem

/// The player's input handler; every handler below is bound to an on-screen button.
class PlayerInputHandler : public PlayerBehaviour {
  HEARTH_TYPE(PlayerInputHandler, PlayerBehaviour)
 public:
  /// The movement joystick; the first one of the scene when not set.
  hearth::Ref<InputSystem::TouchJoystick> joys;
  /// The settings, game task and guide panels, shown and hidden by their buttons.
  hearth::Ref<hearth::GameObject> Setting;
  hearth::Ref<hearth::GameObject> GameTask;
  hearth::Ref<hearth::GameObject> zhiyin;
  /// The scene's repair bench; found when first needed.
  hearth::Ref<Anvil> anv;
  /// The scene's hotbar, found at creation; its selected slot is redrawn after an attack.
  hearth::Ref<Hotbar> HotbarObj;
  /// Hold the cursor for mouse look while the view is free (desktop); Escape frees it, a click
  /// outside the widgets takes it back.
  bool m_LockCursor = true;

  /// The inventory is closed (or there is none) and the hub's view is not locked.
  static bool CanMove(const PlayerEventHandler& player);

  // ---- on-screen buttons ----
  void attack();
  /// The attack button (or the on-screen one) held: the held weapon's continuous attack (a
  /// gun's automatic fire); the slot is redrawn only when it fired. Nothing while the player
  /// cannot move or a building piece is chosen.
  void AttackHeld();
  void AimTouch();
  void OpenBag();
  void closebag();
  void OpenBox();
  void OpenRepair();
  void SelectBuilda();
  void PlaceBuilding();
  void CloseBuild();
  void Jump();
  void Run();
  void OpenSetting();
  void CloseSetting();
  void OpenGameTask();
  void CloseGameTask();
  void openZhiyin();
  void closezhiyin();

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void On_PlaceObject();
  void UpdateInventory();
  void UpdateDesktop(PlayerEventHandler& player);
  void UpdateCursor(PlayerEventHandler& player);
  hearth::Vector2 MovementVector();

  hearth::Vector2 m_LastMove;
  bool m_CursorFreed = false;
  /// The cursor is the game's this frame.
  bool m_Held = false;
};

}  // namespace Emberwild
