/*
 * Turns the equipped item and the chosen piece into a preview, and a placement attempt into a
 * placed piece. Start hooks the methods onto the player's events; both change handlers end in
 * UpdatePreview, which spawns or clears the preview that Update then snaps and moves. Placement
 * has two steps: Try_Place checks and pays, then On_PlaceObject places. A placeable item is the
 * exception, as the tryer places its piece itself.
 */
#include "building/player_builder.h"

#include <fmt/format.h>

#include "building/building_piece.h"
#include "framework/message_displayer.h"
#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "rewards/main_ui.h"

namespace Emberwild::Building {

namespace {
// Property names looked up on the equipped item. The first lets it preview the remembered piece
// and pay in materials; the second makes the item bring its own piece and be used up by placing
// it.
constexpr const char* kAllowsBuilding = "Allows Building";
constexpr const char* kIsPlaceable = "Is Placeable";
constexpr float kMessageLineHeight = 48;

// The inventory's database comes first; the game controller's serves when there is no inventory or
// it has none.
const ItemDatabase* Database() {
  if (InventoryController* inventory = InventoryController::Instance())
    if (const ItemDatabase* database = inventory->Database()) return database;
  return GameController::ItemDatabase();
}
}  // namespace

HEARTH_REGISTER(PlayerBuilder) {
  fields.Add("m_BuildingHelpers", &PlayerBuilder::m_BuildingHelpers);
  fields.Add("m_RotationSpeed", &PlayerBuilder::m_RotationSpeed);
  fields.Add("m_AudioSource", &PlayerBuilder::m_AudioSource);
  fields.Add("m_PlaceShake", &PlayerBuilder::m_PlaceShake);
  fields.Add("m_NextTimeCanPlayAudio", &PlayerBuilder::m_NextTimeCanPlayAudio);
}

// ---------------------------------------------------------------------------------------
// First frame

void PlayerBuilder::Start() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) player = GameController::LocalPlayer();
  // Leaves m_Player empty and m_Listening false, so the other methods refuse or return early and
  // OnDestroy has nothing to unhook.
  if (player == nullptr) {
    hearth::Log::Warning("[PlayerBuilder] - No player event handler was found; building is disabled.");
    return;
  }
  m_Player = player;
  m_BuildingHelpers.Initialize(GetTransform(), *player, m_AudioSource.Get());
  player->PlaceObject.SetTryer(Callback<bool()>::Bind<&PlayerBuilder::Try_Place>(this));
  player->PlaceObject.AddListener(Callback<void()>::Bind<&PlayerBuilder::On_PlaceObject>(this));
  player->RotateObject.SetTryer(Callback<bool(float)>::Bind<&PlayerBuilder::Try_RotateObject>(this));
  player->EquippedItem.AddChangeListener(Callback<void()>::Bind<&PlayerBuilder::OnChanged_EquippedItem>(this));
  player->SelectedBuildable.AddChangeListener(Callback<void()>::Bind<&PlayerBuilder::OnChanged_SelectedBuildable>(this));
  m_Listening = true;
  // Called only to fill the cached reference early. If the GUI is not up yet, later calls look
  // again.
  InventoryContainer();
  // A piece chosen before the builder's first frame is previewed at once.
  UpdatePreview();
}

void PlayerBuilder::OnDestroy() {
  // Comes before the early return, so a preview is cleared whether or not the events were hooked.
  m_BuildingHelpers.ClearPreview();
  if (!m_Listening || !m_Player) return;
  PlayerEventHandler& player = *m_Player;
  // The callbacks are bound to this builder, so they must come off a player that lives on, or its
  // events would call a destroyed object.
  player.PlaceObject.SetTryer(nullptr);
  player.PlaceObject.RemoveListener(Callback<void()>::Bind<&PlayerBuilder::On_PlaceObject>(this));
  player.RotateObject.SetTryer(nullptr);
  player.EquippedItem.RemoveChangeListener(Callback<void()>::Bind<&PlayerBuilder::OnChanged_EquippedItem>(this));
  player.SelectedBuildable.RemoveChangeListener(
      Callback<void()>::Bind<&PlayerBuilder::OnChanged_SelectedBuildable>(this));
}

ItemContainer* PlayerBuilder::InventoryContainer() {
  if (!m_InventoryContainer)
    if (GUIController* gui = GUIController::Instance()) m_InventoryContainer = gui->GetContainer("Inventory");
  return m_InventoryContainer.Get();
}

// ---------------------------------------------------------------------------------------
// Every frame

void PlayerBuilder::Update() {
  // Reset before the search, so a socket found in the last frame does not count in this one.
  m_BuildingHelpers.m_HasSocket = false;
  if (m_BuildingHelpers.HasPreview()) m_BuildingHelpers.LookForSnaps();
  if (m_BuildingHelpers.HasPreview()) m_BuildingHelpers.ManagePreview();
}

// ---------------------------------------------------------------------------------------
// Handlers

bool PlayerBuilder::HoldsItemWith(const char* property) const {
  if (!m_Player) return false;
  const std::shared_ptr<SavableItem>& item = m_Player->EquippedItem.Get();
  return item && item->HasProperty(property);
}

void PlayerBuilder::OnChanged_EquippedItem() {
  // A copy of the pointer, which keeps the item alive while the listeners of SelectedBuildable
  // run.
  const std::shared_ptr<SavableItem> item = m_Player->EquippedItem.Get();
  if (item && item->HasProperty(kIsPlaceable)) {
    const hearth::TemplateRef& worldObject = item->ItemData().WorldObject();
    BuildingPiece* piece = worldObject ? BuildingPiece::TemplatePiece(*worldObject) : nullptr;
    if (piece != nullptr) {
      m_Player->SelectedBuildable.Set(piece);
      if (MainUi* ui = MainUi::Instance()) ui->isbuildObj = true;
    } else {
      hearth::Log::Warning("[PlayerBuilder] - The placeable item '" + item->Name() +
                           "' has no world object with a BuildingPiece.");
    }
  }
  // Equipping a building plan brings back the piece last chosen with one, replacing whatever a
  // placeable item had selected meanwhile.
  if (item && item->HasProperty(kAllowsBuilding)) m_Player->SelectedBuildable.Set(m_SelectedPiece);
  // Needed even when nothing was selected above: switching to an item with neither property leaves
  // SelectedBuildable as it was, and this call removes the preview.
  UpdatePreview();
}

void PlayerBuilder::OnChanged_SelectedBuildable() {
  // Remembered only with a building plan in hand. A merely placeable item sets SelectedBuildable
  // too, and storing its piece would lose the plan's choice.
  if (HoldsItemWith(kAllowsBuilding)) m_SelectedPiece = m_Player->SelectedBuildable.Get();
  UpdatePreview();
}

void PlayerBuilder::UpdatePreview() {
  if (!m_Player) return;
  BuildingPiece* piece = m_Player->SelectedBuildable.Get().Get();
  const bool wanted = piece != nullptr && (HoldsItemWith(kAllowsBuilding) || HoldsItemWith(kIsPlaceable));
  // The same piece is already on show, so it stays instead of being spawned anew. The handlers can
  // call this several times for one change of item.
  if (wanted && m_BuildingHelpers.HasPreview() && m_BuildingHelpers.m_CurrentPrefab == piece) return;
  // Another piece replaces the preview at once, rather than leaving the player with none.
  m_BuildingHelpers.ClearPreview();
  if (wanted) m_BuildingHelpers.SpawnPreview(*piece);
}

bool PlayerBuilder::Try_RotateObject(float sign) {
  if (!m_Player || m_Player->ViewLocked.Get() || !m_BuildingHelpers.HasPreview()) return false;
  // Adds up over the steps: at a speed of 120, signs 1, 1 and -1 leave the offset 120 degrees
  // higher.
  m_BuildingHelpers.m_RotationOffset += m_RotationSpeed * sign;
  return true;
}

bool PlayerBuilder::Try_Place() {
  if (!m_BuildingHelpers.HasPreview() || !m_BuildingHelpers.m_PlacementAllowed) return false;
  const BuildingPiece& preview = *m_BuildingHelpers.m_CurrentPreviewPiece;
  // Tested before the materials, so an item with both properties is paid for with itself and its
  // piece's required items are not asked for.
  if (HoldsItemWith(kIsPlaceable)) {
    const std::shared_ptr<SavableItem> item = m_Player->EquippedItem.Get();
    // Goes ahead of PlacePiece because the sound and its position are read from the current
    // preview.
    PlayBuildEffects();
    m_LastPlaced = m_BuildingHelpers.PlacePiece();
    m_PlacedByTryer = true;
    // The last item of a stack is destroyed in the hand; a stack of 5 becomes 4.
    if (item->CurrentInStack() < 2) {
      m_Player->DestroyEquippedItem.Try();
    } else {
      item->SetCurrentInStack(item->CurrentInStack() - 1);
    }
    return true;
  }
  if (!HasRequiredItems(preview)) {
    if (MessageDisplayer* messages = MessageDisplayer::Instance())
      messages->PushMessage(MaterialsMessage(preview), hearth::Color::Clear(), kMessageLineHeight);
    return false;
  }
  PlayBuildEffects();
  // Paid here, while the piece itself appears in On_PlaceObject. Nothing may refuse the attempt
  // after this point, or the materials would be gone without a piece.
  TakeRequiredItems(preview);
  return true;
}

void PlayerBuilder::On_PlaceObject() {
  // Cleared on use, so the next attempt with a building plan places its piece here again.
  if (m_PlacedByTryer) {
    m_PlacedByTryer = false;
    return;
  }
  m_LastPlaced = m_BuildingHelpers.PlacePiece();
}

// ---------------------------------------------------------------------------------------
// Materials

bool PlayerBuilder::HasRequiredItems(const BuildingPiece& piece) const {
  // A piece without required items is free even when no container is found; one with required
  // items is then refused.
  if (piece.m_RequiredItems.empty()) return true;
  // The lookup may fill the cached container, hence the cast in a const method.
  ItemContainer* container = const_cast<PlayerBuilder*>(this)->InventoryContainer();
  if (container == nullptr) return false;
  for (const RequiredItem& required : piece.m_RequiredItems)
    if (container->GetItemCount(required.Name()) < required.Amount()) return false;
  return true;
}

void PlayerBuilder::TakeRequiredItems(const BuildingPiece& piece) {
  ItemContainer* container = InventoryContainer();
  if (container == nullptr) return;
  // Relies on HasRequiredItems having passed just before, as the amounts are not checked again
  // here.
  for (const RequiredItem& required : piece.m_RequiredItems) container->RemoveItems(required.Name(), required.Amount());
}

std::string PlayerBuilder::MaterialsMessage(const BuildingPiece& piece) {
  hearth::World* world = hearth::World::CurrentOrNull();
  const bool chinese = world != nullptr && world->Prefs().HasKey("Language") &&
                       world->Prefs().GetString("Language") == "Chinese";
  // Fetched for Chinese only; otherwise it stays null and the loop keeps the required items' own
  // names.
  const ItemDatabase* database = chinese ? Database() : nullptr;
  std::string message = chinese ? "你没有足够的材料: \n" : "You don't have all the required materials: \n";
  for (const RequiredItem& required : piece.m_RequiredItems) {
    std::string name = required.Name();
    const ItemData* data = nullptr;
    // The stored name remains when there is no database, the item is not in it or its display name
    // is empty.
    if (database != nullptr && database->FindItemByName(required.Name(), data) && !data->DisplayName().empty())
      name = data->DisplayName();
    // A requirement of 5 Wood adds "Wood x 5, " with the name in yellow.
    message += fmt::format("<color=yellow>{0}</color> x {1}, ", name, required.Amount());
  }
  return message;
}

void PlayerBuilder::PlayBuildEffects() {
  if (const BuildingPiece* preview = m_BuildingHelpers.m_CurrentPreviewPiece.Get()) {
    // Playing needs mutable access to the sounds, while the preview is held as const here.
    auto& sounds = const_cast<BuildingPiece*>(preview)->m_BuildAudio;
    sounds.PlayAtPosition(SelectionMethod::RandomlyButExcludeLast, preview->GetTransform().Position());
  }
  m_PlaceShake.Shake(1);
}

}  // namespace Emberwild::Building
