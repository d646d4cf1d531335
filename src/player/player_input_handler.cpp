#include "player/player_input_handler.h"

#include <cmath>

#include "crafting/anvil.h"
#include "framework/language.h"
#include "framework/tipsys.h"
#include "framework/touch_joystick.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/time.h"
#include "hearth/ui_event_system.h"
#include "hearth/world.h"
#include "inventory/hotbar.h"
#include "inventory/inventory_controller.h"
#include "inventory/slot.h"
#include "items/savable_item.h"
#include "player/touch_look_pad.h"

namespace Emberwild {

using hearth::Input;
using hearth::Vector2;

HEARTH_REGISTER(PlayerInputHandler) {
  fields.Add("joys", &PlayerInputHandler::joys);
  fields.Add("Setting", &PlayerInputHandler::Setting);
  fields.Add("GameTask", &PlayerInputHandler::GameTask);
  fields.Add("zhiyin", &PlayerInputHandler::zhiyin);
  fields.Add("HotbarObj", &PlayerInputHandler::HotbarObj);
  fields.Add("m_LockCursor", &PlayerInputHandler::m_LockCursor);
  fields.Handler("attack", &PlayerInputHandler::attack);
  fields.Handler("AimTouch", &PlayerInputHandler::AimTouch);
  fields.Handler("OpenBag", &PlayerInputHandler::OpenBag);
  fields.Handler("closebag", &PlayerInputHandler::closebag);
  fields.Handler("OpenBox", &PlayerInputHandler::OpenBox);
  fields.Handler("OpenRepair", &PlayerInputHandler::OpenRepair);
  fields.Handler("SelectBuilda", &PlayerInputHandler::SelectBuilda);
  fields.Handler("PlaceBuilding", &PlayerInputHandler::PlaceBuilding);
  fields.Handler("CloseBuild", &PlayerInputHandler::CloseBuild);
  fields.Handler("Jump", &PlayerInputHandler::Jump);
  fields.Handler("Run", &PlayerInputHandler::Run);
  fields.Handler("OpenSetting", &PlayerInputHandler::OpenSetting);
  fields.Handler("CloseSetting", &PlayerInputHandler::CloseSetting);
  fields.Handler("OpenGameTask", &PlayerInputHandler::OpenGameTask);
  fields.Handler("CloseGameTask", &PlayerInputHandler::CloseGameTask);
  fields.Handler("openZhiyin", &PlayerInputHandler::openZhiyin);
  fields.Handler("closezhiyin", &PlayerInputHandler::closezhiyin);
}

namespace {

constexpr const char* kBuildingPlan = "Building Plan";
constexpr const char* kNeedPlanEnglish = "You have to put Building Plan in your hand";
constexpr const char* kNeedPlanChinese = "必须把建筑图纸持在手中";

bool InventoryClosed() {
  InventoryController* inventory = InventoryController::Instance();
  return inventory == nullptr || inventory->IsClosed();
}

bool IsMouse(hearth::KeyCode key) { return key >= hearth::KeyCode::Mouse0 && key <= hearth::KeyCode::Mouse2; }

// A named button went down; its mouse keys count only while the cursor is the game's, so a
// click on a widget is not also an attack.
bool ButtonKey(std::string_view name, bool cursorHeld, bool (*pressed)(hearth::KeyCode)) {
  const hearth::InputMap* map = Input::Map();
  const hearth::InputButton* button = map != nullptr ? map->FindButton(name) : nullptr;
  if (button == nullptr) return false;
  for (hearth::KeyCode key : {button->m_Key, button->m_AltKey})
    if (pressed(key) && (cursorHeld || !IsMouse(key))) return true;
  return false;
}

bool ButtonDown(std::string_view name, bool cursorHeld) {
  return ButtonKey(name, cursorHeld, [](hearth::KeyCode key) { return Input::GetKeyDown(key); });
}

// Held down, as a gun's automatic fire wants it, by the same rule for the mouse.
bool ButtonHeld(std::string_view name, bool cursorHeld) {
  return ButtonKey(name, cursorHeld, [](hearth::KeyCode key) { return Input::GetKey(key); });
}

bool ButtonUp(std::string_view name) { return Input::GetButtonUp(name); }

Vector2 ClampLength(Vector2 v) {
  const float length = v.Magnitude();
  return length > 1 ? v * (1 / length) : v;
}

bool IsZero(Vector2 v) { return v.x == 0 && v.y == 0; }

// Whether the pointer is on a widget. The look pad covers half the screen but stands for the
// view itself: a click there is a click on the world.
bool OverUsableWidget() {
  hearth::EventSystem* events = hearth::EventSystem::Current();
  hearth::GameObject* hit = events != nullptr ? events->ObjectUnderPointer() : nullptr;
  return hit != nullptr && hit->GetComponentInParent<InputSystem::TouchLookPad>() == nullptr;
}

}  // namespace

bool PlayerInputHandler::CanMove(const PlayerEventHandler& player) { return InventoryClosed() && !player.ViewLocked.Get(); }

// ---------------------------------------------------------------- creation

void PlayerInputHandler::Awake() {
  if (!HotbarObj) HotbarObj = hearth::FindObjectOfType<Hotbar>(true);
  if (PlayerEventHandler* player = Player())
    player->PlaceObject.AddListener(Attempt<>::Listener::Bind<&PlayerInputHandler::On_PlaceObject>(this));
  // Without a mapping (the input reports why) there is no per-frame work; the buttons still work.
  if (Input::Map() == nullptr) SetEnabled(false);
}

void PlayerInputHandler::On_PlaceObject() {
  if (PlayerEventHandler* player = Player()) player->CanShowObjectPreview.Set(false);
}

// ---------------------------------------------------------------- every frame

void PlayerInputHandler::Update() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  UpdateCursor(*player);
  const Vector2 move = MovementVector();
  UpdateInventory();

  const float rotate = Input::GetAxisRaw("Rotate Object");
  if (rotate != 0 && !std::isnan(rotate)) player->RotateObject.Try(rotate);

  if (CanMove(*player)) {
    // Only a change of our own sources is written, so other writers of the movement (the
    // driver's joystick command) are not overwritten every frame with zero.
    if (!IsZero(move) || !IsZero(m_LastMove)) player->MovementInput.Set(move);
    m_LastMove = move;
    if (Input::GetButtonDown("Interact")) player->InteractOnce.Try();
    if (!ButtonDown("Place Object", m_Held))
      player->CanShowObjectPreview.Set(true);
    else if (player->CanShowObjectPreview.Get())
      player->PlaceObject.Try();
    UpdateDesktop(*player);
  } else {
    player->MovementInput.Set(Vector2());
    player->LookInput.Set(Vector2());
    m_LastMove = Vector2();
  }
  player->ScrollValue.Set(Input::GetAxis("Mouse ScrollWheel"));
}

Vector2 PlayerInputHandler::MovementVector() {
  if (!joys) joys = hearth::FindObjectOfType<InputSystem::TouchJoystick>();
  const Vector2 touch = joys ? joys->Value() : Vector2();
  const Vector2 keys{Input::GetAxis("Horizontal") + Input::GetAxis("Gamepad Horizontal"),
                     Input::GetAxis("Vertical") + Input::GetAxis("Gamepad Vertical")};
  return ClampLength(touch + keys);
}

void PlayerInputHandler::UpdateInventory() {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr) return;
  bool closedNow = false;
  if (!inventory->IsClosed() && Input::GetButtonDown("Close Inventory"))
    closedNow = inventory->SetState.Try(ET::InventoryState::Closed);
  // One key may both open and close the bag: the press that closed it does not reopen it.
  if (inventory->IsClosed() && !closedNow && Input::GetButtonDown("Open Inventory"))
    inventory->SetState.Try(ET::InventoryState::Normal);
}

void PlayerInputHandler::UpdateDesktop(PlayerEventHandler& player) {
  const bool held = m_Held;
  if (Input::GetButtonDown("Jump")) Jump();
  if (Input::GetButton("Run") && !player.Run.Active()) Run();
  if (ButtonUp("Run") && player.Run.Active()) player.Run.ForceStop();
  // With a building piece chosen the left button places it instead.
  if (!player.SelectedBuildable.Get()) {
    if (ButtonDown("Attack", held))
      attack();
    else if (ButtonHeld("Attack", held))
      AttackHeld();
  }
  if (ButtonDown("Aim", held) && !player.Aim.Active()) player.Aim.TryStart();
  if (ButtonUp("Aim") && player.Aim.Active()) player.Aim.ForceStop();
  if (Input::GetButtonDown("Build")) SelectBuilda();

  Vector2 look;
  if (held) look = {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
  // Sticks are held values: turn per second, not per frame.
  const float frames = hearth::Time::DeltaTime() * 60;
  look = look + Vector2{Input::GetAxis("Gamepad Look X"), Input::GetAxis("Gamepad Look Y")} * frames;
  if (!IsZero(look)) player.LookInput.Set(player.LookInput.Get() + look);
}

// The cursor is the game's (mouse look, clicks are actions) or the widgets'; decided first
// thing in the frame, so a key that frees or takes it acts in the same frame.
void PlayerInputHandler::UpdateCursor(PlayerEventHandler& player) {
  bool takenBack = false;
  if (Input::GetKeyDown(hearth::KeyCode::Escape) && InventoryClosed()) m_CursorFreed = true;
  if (m_CursorFreed && Input::GetKeyDown(hearth::KeyCode::Mouse0)) {
    takenBack = !OverUsableWidget();
    if (takenBack) m_CursorFreed = false;
  }
  const bool locked = m_LockCursor && CanMove(player) && !m_CursorFreed;
  Input::SetCursorLocked(locked);
  // The click that takes the cursor back is not also an attack.
  m_Held = locked && !takenBack;
}

void PlayerInputHandler::OnDisable() { Input::SetCursorLocked(false); }

// ---------------------------------------------------------------- on-screen buttons

void PlayerInputHandler::attack() {
  PlayerEventHandler* player = Player();
  if (player == nullptr || !CanMove(*player)) return;
  player->AttackOnce.Try();
  // Whatever the attempt answered, the held item's count and wear may have changed.
  if (!HotbarObj) HotbarObj = hearth::FindObjectOfType<Hotbar>(true);
  if (Slot* selected = HotbarObj ? HotbarObj->SelectedSlot() : nullptr) selected->Refresh();
}

void PlayerInputHandler::AttackHeld() {
  PlayerEventHandler* player = Player();
  if (player == nullptr || !CanMove(*player) || player->SelectedBuildable.Get()) return;
  if (!player->AttackContinuously.Try()) return;
  if (!HotbarObj) HotbarObj = hearth::FindObjectOfType<Hotbar>(true);
  if (Slot* selected = HotbarObj ? HotbarObj->SelectedSlot() : nullptr) selected->Refresh();
}

void PlayerInputHandler::AimTouch() {
  PlayerEventHandler* player = Player();
  if (player == nullptr || !CanMove(*player)) return;
  if (player->Aim.Active())
    player->Aim.ForceStop();
  else
    player->Aim.TryStart();
}

void PlayerInputHandler::OpenBag() {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory != nullptr && inventory->IsClosed()) inventory->SetState.Try(ET::InventoryState::Normal);
}

void PlayerInputHandler::closebag() {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory != nullptr && !inventory->IsClosed()) inventory->SetState.Try(ET::InventoryState::Closed);
}

void PlayerInputHandler::OpenBox() {
  if (PlayerEventHandler* player = Player()) player->InteractOnce.Try();
}

void PlayerInputHandler::OpenRepair() {
  PlayerEventHandler* player = Player();
  if (!anv) anv = hearth::FindObjectOfType<Anvil>();
  if (player != nullptr && anv) anv->OnInteract(*player);
}

void PlayerInputHandler::SelectBuilda() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  const std::shared_ptr<SavableItem>& equipped = player->EquippedItem.Get();
  if (equipped != nullptr && equipped->Name() == kBuildingPlan) {
    if (player->SelectBuildable.Active())
      player->SelectBuildable.TryStop();
    else
      player->SelectBuildable.TryStart();
    return;
  }
  const bool english = PrefersEnglish(GetWorld().Prefs());
  if (Tipsys* tips = Tipsys::Instance()) tips->showtips(english ? kNeedPlanEnglish : kNeedPlanChinese);
}

void PlayerInputHandler::PlaceBuilding() {
  PlayerEventHandler* player = Player();
  if (player != nullptr && player->CanShowObjectPreview.Get()) player->PlaceObject.Try();
}

void PlayerInputHandler::CloseBuild() {
  PlayerEventHandler* player = Player();
  if (player != nullptr && player->SelectBuildable.Active()) player->SelectBuildable.TryStop();
}

void PlayerInputHandler::Jump() {
  if (PlayerEventHandler* player = Player()) player->Jump.TryStart();
}

void PlayerInputHandler::Run() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  if (player->Aim.Active()) player->Aim.ForceStop();
  // This only starts running; the movement ends it.
  if (player->IsGrounded.Get() && player->MovementInput.Get().y > 0 && !player->Run.Active()) player->Run.TryStart();
}

void PlayerInputHandler::OpenSetting() {
  if (Setting) Setting->SetActive(true);
}
void PlayerInputHandler::CloseSetting() {
  if (Setting) Setting->SetActive(false);
}
void PlayerInputHandler::OpenGameTask() {
  if (GameTask) GameTask->SetActive(true);
}
void PlayerInputHandler::CloseGameTask() {
  if (GameTask) GameTask->SetActive(false);
}
void PlayerInputHandler::openZhiyin() {
  if (zhiyin) zhiyin->SetActive(true);
}
void PlayerInputHandler::closezhiyin() {
  if (zhiyin) zhiyin->SetActive(false);
}

}  // namespace Emberwild
