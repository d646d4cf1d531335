/*
 * Lets the player pick a building piece from a ring of categories and hands the choice to the
 * player's event hub. Start registers the wheel as start and stop tryer of SelectBuildable, so
 * opening and closing go through that activity, and OnDestroy undoes it. While the window is open,
 * Update reads scroll and key B, and m_ChoosingPiece decides whether they act on the categories or
 * on the pieces of m_SelectedCategory. A piece button and key B end alike: SelectedBuildable set,
 * pieceNum remembered, the wheel asked to stop. Placements come back through On_PlaceObject, which
 * queues the sanctuary task for the next Update.
 */
#include "building/building_wheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "building/building_piece.h"
#include "hearth/field_codec.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/time.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/savable_item.h"
#include "rewards/game_tasks.h"
#include "rewards/gametask.h"
#include "rewards/main_ui.h"

namespace Emberwild::GUISystem {

namespace {
constexpr const char* kAllowsBuilding = "Allows Building";
// Wheel steps of 0.1 add up with rounding: a sum this close to the threshold is the threshold.
constexpr float kScrollTolerance = 1e-4f;
// The stop tryer refuses once while a piece is chosen; asking more often than this means
// another tryer refuses, and asking for ever would hang the frame.
constexpr int kMaxStopRequests = 3;
}  // namespace

HEARTH_REGISTER(BuildingWheel) {
  fields.Add("m_Window", &BuildingWheel::m_Window);
  fields.Add("ExceButton", &BuildingWheel::ExceButton);
  fields.Add("pieceNum", &BuildingWheel::pieceNum);
  fields.Add("m_GUICamera", &BuildingWheel::m_GUICamera);
  fields.Add("m_SelectionHighlight", &BuildingWheel::m_SelectionHighlight);
  fields.Add("m_CategoryName", &BuildingWheel::m_CategoryName);
  fields.Add("m_PieceName", &BuildingWheel::m_PieceName);
  fields.Add("m_ScrollThreeshold", &BuildingWheel::m_ScrollThreeshold);
  fields.Add("m_RefreshAudio", &BuildingWheel::m_RefreshAudio);
  fields.Add("m_SelectPieceAudio", &BuildingWheel::m_SelectPieceAudio);
  fields.Add("m_Distance", &BuildingWheel::m_Distance);
  fields.Add("m_Offset", &BuildingWheel::m_Offset);
  fields.Add("m_Spacing", &BuildingWheel::m_Spacing);
  fields.Add("m_Categories", &BuildingWheel::m_Categories);
  fields.Handler("selectFoundation", &BuildingWheel::selectFoundation);
  fields.Handler("selectWall", &BuildingWheel::selectWall);
  fields.Handler("selectFloor", &BuildingWheel::selectFloor);
  fields.Handler("selectRoof", &BuildingWheel::selectRoof);
  fields.Handler("selectStairs", &BuildingWheel::selectStairs);
  fields.Handler("selectDoor", &BuildingWheel::selectDoor);
  fields.Handler("selectWindow", &BuildingWheel::selectWindow);
  fields.Handler("selectOther", &BuildingWheel::selectOther);
  fields.Handler("selectPieceOne", &BuildingWheel::selectPieceOne);
  fields.Handler("selectPieceTow", &BuildingWheel::selectPieceTow);
  fields.Handler("selectPieceThree", &BuildingWheel::selectPieceThree);
  fields.Handler("selectNone", &BuildingWheel::selectNone);
  fields.Handler("PlaceBuilding", &BuildingWheel::PlaceBuilding);
  fields.Handler("choospiece", &BuildingWheel::choospiece);
}

// ---------------------------------------------------------------------------------------
// First frame

void BuildingWheel::Start() {
  // Falls back to the local player when this object has none of its own. Without a player or a
  // window nothing is registered, and m_Listening stays false.
  PlayerEventHandler* player = Player();
  if (player == nullptr) player = GameController::LocalPlayer();
  if (player == nullptr || !m_Window) {
    hearth::Log::Error("[BuildingWheel] - The wheel needs its window and the local player; it will not open.");
    return;
  }
  m_Player = player;
  player->SelectBuildable.AddStartTryer(Callback<bool()>::Bind<&BuildingWheel::TryStart_SelectBuildable>(this));
  player->SelectBuildable.AddStopTryer(Callback<bool()>::Bind<&BuildingWheel::TryStop_SelectBuildable>(this));
  player->PlaceObject.AddListener(Callback<void()>::Bind<&BuildingWheel::On_PlaceObject>(this));
  if (InventoryController* inventory = InventoryController::Instance()) {
    m_Inventory = inventory;
    inventory->State.AddChangeListener(Callback<void()>::Bind<&BuildingWheel::OnChanged_InventoryState>(this));
  }
  m_Listening = true;
  HideAllPieces();
  if (m_PieceName) m_PieceName->SetEnabled(false);
}

void BuildingWheel::OnDestroy() {
  // Start may have given up before registering anything. The hub or the inventory can also be gone
  // first, so each reference is tested on its own.
  if (!m_Listening) return;
  if (PlayerEventHandler* player = m_Player.Get()) {
    player->SelectBuildable.RemoveStartTryer(Callback<bool()>::Bind<&BuildingWheel::TryStart_SelectBuildable>(this));
    player->SelectBuildable.RemoveStopTryer(Callback<bool()>::Bind<&BuildingWheel::TryStop_SelectBuildable>(this));
    player->PlaceObject.RemoveListener(Callback<void()>::Bind<&BuildingWheel::On_PlaceObject>(this));
  }
  if (InventoryController* inventory = m_Inventory.Get())
    inventory->State.RemoveChangeListener(Callback<void()>::Bind<&BuildingWheel::OnChanged_InventoryState>(this));
}

// ---------------------------------------------------------------------------------------
// Tryers and handlers

bool BuildingWheel::TryStart_SelectBuildable() {
  PlayerEventHandler* player = m_Player.Get();
  if (player == nullptr || !m_Window) return false;
  if (m_Inventory && !m_Inventory->IsClosed()) return false;
  const std::shared_ptr<SavableItem>& held = player->EquippedItem.Get();
  if (held == nullptr || !held->HasProperty(kAllowsBuilding)) return false;
  m_Window->Open();
  player->ViewLocked.Set(true);
  m_OpenedFrame = hearth::Time::FrameCount();
  return true;
}

bool BuildingWheel::TryStop_SelectBuildable() {
  // Closing from a piece choice takes two requests: the first clears the flag and is refused, with
  // window and view lock untouched; the second closes. StopTwice and the loop in
  // OnChanged_InventoryState rely on this.
  if (m_ChoosingPiece) {
    m_ChoosingPiece = false;
    return false;
  }
  if (m_Window) m_Window->Close();
  if (PlayerEventHandler* player = m_Player.Get()) player->ViewLocked.Set(false);
  return true;
}

// A closing inventory changes nothing here. If it opens during a piece choice, the first request
// is refused, the second closes the wheel, and Active() then ends the loop before a third.
void BuildingWheel::OnChanged_InventoryState() {
  PlayerEventHandler* player = m_Player.Get();
  if (player == nullptr || !m_Inventory || m_Inventory->IsClosed()) return;
  for (int i = 0; i < kMaxStopRequests && player->SelectBuildable.Active(); ++i) player->SelectBuildable.TryStop();
}

void BuildingWheel::SelectCategory(int index) {
  if (index < 0 || index >= static_cast<int>(m_Categories.size()) || !m_Categories[static_cast<std::size_t>(index)]) {
    hearth::Log::Warning("[BuildingWheel] - The wheel has no category " + std::to_string(index) + ".");
    return;
  }
  // Hiding the pieces first makes the next Update treat the choice as newly entered, even if this
  // category was already showing them, so piece scroll and highlight start afresh.
  HideAllPieces();
  m_SelectedCategory = m_Categories[static_cast<std::size_t>(index)];
  // The ring's highlight and the next scroll start from the category pressed.
  m_CategoryIndex = index;
  TurnHighlight();
  ShowCategoryName();
  m_ChoosingPiece = true;
}

void BuildingWheel::SelectPiece(int index) {
  PlayerEventHandler* player = m_Player.Get();
  BuildingCategory* category = m_SelectedCategory.Get();
  if (player == nullptr || category == nullptr) return;
  BuildingPiece* piece = category->Select(index);
  // The empty category has no button to press; nothing is chosen from it.
  if (piece == nullptr) return;
  // The index is shared by all categories: after button 2 is chosen here, entering another
  // category starts with its Select(2).
  pieceNum = index;
  m_SelectedPiece = piece;
  m_HighlightedPiece = piece;
  player->SelectedBuildable.Set(piece->Buildable());
  ShowPlaceButton(true);
  m_SelectPieceAudio.Play2D(SelectionMethod::RandomlyButExcludeLast);
  StopTwice(*player);
}

void BuildingWheel::selectNone() {
  PlayerEventHandler* player = m_Player.Get();
  if (player == nullptr) return;
  player->SelectedBuildable.Set(nullptr);
  if (player->SelectBuildable.Active()) player->SelectBuildable.TryStop();
  // The flag has to fall with the button: while isbuildObj is set and the inventory is closed,
  // Update would show the button again on the next frame.
  if (ExceButton && ExceButton->ActiveSelf()) {
    ExceButton->SetActive(false);
    if (MainUi* ui = MainUi::Instance()) ui->isbuildObj = false;
  }
  if (m_PieceName) m_PieceName->SetEnabled(false);
}

void BuildingWheel::PlaceBuilding() {
  PlayerEventHandler* player = m_Player.Get();
  if (player != nullptr && player->CanShowObjectPreview.Get()) player->PlaceObject.Try();
}

// Heard after every agreed placement, from any input: a roof chosen on the wheel that was
// really placed completes the sanctuary task (pressing the button without a roof placed pays
// nothing). The task is paid on the next frame, when the builder has placed the roof, so the
// task's building save holds it whichever listener hears the placement first.
void BuildingWheel::On_PlaceObject() {
  PlayerEventHandler* player = m_Player.Get();
  if (player == nullptr) return;
  const Building::BuildingPiece* placed = player->SelectedBuildable.Get().Get();
  if (placed == nullptr) return;
  Gametask* tasks = Gametask::Instance();
  if (tasks == nullptr || tasks->IsComplete(GameTaskId::Sanctuary)) return;
  // BuildingPiece here is the wheel's button, not Building::BuildingPiece. The match below is by
  // address, which works because the hub holds the template piece, made once per world, and not
  // the placed copy.
  for (BuildingPiece* button : hearth::FindObjectsOfType<BuildingPiece>()) {
    if (!IsSanctuaryPiece(button->m_PieceName)) continue;
    if (button->Buildable() != placed) continue;
    m_SanctuaryPending = true;
    return;
  }
}

// ---------------------------------------------------------------------------------------
// Every frame

void BuildingWheel::Update() {
  // Handled before the check for an open wheel, so a placement made with the wheel closed is paid
  // too.
  if (m_SanctuaryPending) {
    m_SanctuaryPending = false;
    CompleteGameTask(GameTaskId::Sanctuary);
  }
  // Not over an open bag: the place button is the touch controls', which hide it there.
  if (MainUi* ui = MainUi::Instance(); ui != nullptr && ui->isbuildObj && (!m_Inventory || m_Inventory->IsClosed()))
    ShowPlaceButton(true);
  PlayerEventHandler* player = m_Player.Get();
  if (player == nullptr || !IsOpen()) return;
  const float scroll = player->ScrollValue.Get();
  if (BuildingCategory* category = m_SelectedCategory.Get()) {
    // The label is written before the key is handled, so that hiding it on the empty category is
    // not undone in the same frame.
    UpdateLabel();
    if (!HandleChooseKey(*player)) return;
    category = m_SelectedCategory.Get();
    if (category == nullptr) return;
    if (m_ChoosingPiece) {
      // First frame of a choice: the remembered index is highlighted and the scroll sum restarted.
      // The return keeps this frame's scroll from moving the highlight on at once.
      if (!category->ShowPieces()) {
        category->SetShowPieces(true);
        m_PieceScrollPos = 0;
        m_HighlightedPiece = category->Select(pieceNum);
        return;
      }
      ScrollPieces(scroll);
      return;
    }
    // Also clears pieces left on show by a choice that closed the wheel, since Update does not get
    // this far while it is closed.
    if (category->ShowPieces()) category->SetShowPieces(false);
  } else if (hearth::Input::GetKeyDown(hearth::KeyCode::B) && hearth::Time::FrameCount() != m_OpenedFrame) {
    // With nothing chosen, B closes the wheel as it opened it.
    player->SelectBuildable.TryStop();
    return;
  }
  // The ring also scrolls before a category has been chosen: a first step forward goes from index
  // 0 to 1 and selects that entry.
  ScrollCategories(scroll);
  if (m_SelectedCategory) TurnHighlight();
}

void BuildingWheel::TurnHighlight() {
  if (!m_SelectionHighlight) return;
  // With an offset of 10 and a spacing of 40, index 3 gives 10 + 40 x 3 = 130 degrees, turned
  // about negative z.
  const float degrees = m_Offset + m_Spacing * static_cast<float>(m_CategoryIndex);
  m_SelectionHighlight->GetTransform().SetLocalRotation(hearth::Quaternion::AngleAxis(degrees, {0, 0, -1}));
}

void BuildingWheel::UpdateLabel() {
  if (!m_PieceName) return;
  if (m_ChoosingPiece) {
    if (!m_HighlightedPiece) return;
    m_PieceName->SetEnabled(true);
    m_PieceName->m_Text = m_HighlightedPiece->m_PieceName;
    return;
  }
  m_PieceName->SetEnabled(true);
  m_PieceName->m_Text = m_SelectedPiece ? m_SelectedPiece->m_PieceName : std::string();
}

// Needs a chosen category, which Update has checked. False makes Update stop, because the wheel
// has been asked to close; entering the choice returns true so that the pieces appear in the same
// frame.
bool BuildingWheel::HandleChooseKey(PlayerEventHandler& player) {
  if (!hearth::Input::GetKeyDown(hearth::KeyCode::B) || hearth::Time::FrameCount() == m_OpenedFrame) return true;
  if (m_SelectedCategory->IsNone()) {
    player.SelectedBuildable.Set(nullptr);
    player.SelectBuildable.TryStop();
    if (m_PieceName) m_PieceName->SetEnabled(false);
    return false;
  }
  if (!m_ChoosingPiece) {
    m_ChoosingPiece = true;
    return true;
  }
  ChooseHighlighted(player);
  return false;
}

// As a piece button does: a keyboard player has no other way to close the wheel with the choice kept.
void BuildingWheel::ChooseHighlighted(PlayerEventHandler& player) {
  if (m_HighlightedPiece) {
    m_SelectedPiece = m_HighlightedPiece;
    // Scrolling moves the highlight but not pieceNum, so the index is taken from the category now
    // and the next choice starts from it.
    pieceNum = m_SelectedCategory->CurrentIndex();
    player.SelectedBuildable.Set(m_SelectedPiece->Buildable());
    ShowPlaceButton(true);
    m_SelectPieceAudio.Play2D(SelectionMethod::RandomlyButExcludeLast);
  }
  StopTwice(player);
}

void BuildingWheel::StopTwice(PlayerEventHandler& player) {
  player.SelectBuildable.TryStop();
  player.SelectBuildable.TryStop();
}

// Sums scroll until it reaches the threshold in this scroll's direction. With a threshold of 1, a
// sum of 0.8 plus 0.5 is clamped to 1, counts as a step and restarts at 0; the spare 0.3 is
// dropped, so one call gives at most one step.
bool BuildingWheel::Step(float& position, float scroll) const {
  const float threshold = m_ScrollThreeshold;
  // The negated comparison also rejects a NaN threshold. A threshold of 0 would otherwise count as
  // a step on every call, even without scroll.
  if (!std::isfinite(scroll) || !(threshold > 0)) return false;
  position = std::clamp(position + scroll, -threshold, threshold);
  const float target = scroll < 0 ? -threshold : threshold;
  if (std::fabs(position - target) > kScrollTolerance * threshold) return false;
  position = 0;
  return true;
}

// Each whole step moves the highlight one piece along, wrapping.
void BuildingWheel::ScrollPieces(float scroll) {
  if (!Step(m_PieceScrollPos, scroll)) return;
  BuildingCategory& category = *m_SelectedCategory;
  m_HighlightedPiece = scroll > 0 ? category.SelectNext() : category.SelectPrevious();
}

void BuildingWheel::ScrollCategories(float scroll) {
  const int count = static_cast<int>(m_Categories.size());
  if (count == 0 || !Step(m_CategoryScrollPos, scroll)) return;
  const hearth::Ref<BuildingCategory> before = m_SelectedCategory;
  // Adding count before the second remainder keeps a backward step in range: with 9 categories,
  // stepping back from 0 gives -1 % 9 = -1, then -1 + 9 = 8, the last one.
  m_CategoryIndex = (((m_CategoryIndex + (scroll > 0 ? 1 : -1)) % count) + count) % count;
  m_SelectedCategory = m_Categories[static_cast<std::size_t>(m_CategoryIndex)];
  if (m_SelectedCategory == before) return;
  m_RefreshAudio.Play2D(SelectionMethod::RandomlyButExcludeLast);
  ShowCategoryName();
}

// ---------------------------------------------------------------------------------------
// Helpers

void BuildingWheel::ShowPlaceButton(bool shown) {
  // The object is touched only on a real change, since Update asks for the button each frame while
  // isbuildObj is set and the inventory is closed.
  if (ExceButton && ExceButton->ActiveSelf() != shown) ExceButton->SetActive(shown);
}

void BuildingWheel::HideAllPieces() {
  for (const hearth::Ref<BuildingCategory>& category : m_Categories)
    if (category) category->SetShowPieces(false);
}

void BuildingWheel::ShowCategoryName() {
  if (m_CategoryName && m_SelectedCategory) m_CategoryName->m_Text = m_SelectedCategory->m_CategoryName;
}

}  // namespace Emberwild::GUISystem
