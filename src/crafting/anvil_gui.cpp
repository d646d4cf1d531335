/*
 * Shows one anvil's input, result, repair cost and progress inside the inventory screen, while the
 * repair itself runs in the anvil. A request reaches Try_OpenAnvil through the inventory
 * controller's OpenAnvil tryer, which switches the inventory state and then attaches listeners to
 * that anvil. From then on the anvil's two values and the inventory's slot refreshes push changes
 * into the bar and the text. Closing the inventory detaches the anvil again. Most methods depend
 * on m_CurrentAnvil, which is null while no anvil is shown.
 */
#include "crafting/anvil_gui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "crafting/anvil.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/transform.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"

namespace Emberwild {

HEARTH_REGISTER(AnvilGUI) {
  fields.Add("m_RequiredItemsText", &AnvilGUI::m_RequiredItemsText);
  fields.Add("m_HasEnoughColor", &AnvilGUI::m_HasEnoughColor);
  fields.Add("m_NotEnoughColor", &AnvilGUI::m_NotEnoughColor);
  fields.Add("m_ProgressBar", &AnvilGUI::m_ProgressBar);
  fields.Add("m_RepairButton", &AnvilGUI::m_RepairButton);
  fields.Handler("On_ButtonClicked", &AnvilGUI::On_ButtonClicked);
}

namespace {
// The game's markup texts, shown as they are in both languages.
constexpr const char* kPlaceAnItem = "<size=20><i>Place an item here...</i></size>";
constexpr const char* kNoRepairNeeded = "<size=20><i>This item doesn't require repairing...</i></size>";
constexpr const char* kRequires = "Requires: \n";

using Listener = Callback<void()>;
using SlotCallback = Callback<void(Slot&)>;
using OpenTryer = Callback<bool(hearth::Ref<Anvil>)>;

ItemContainer* ContainerOnChild(const hearth::Transform& root, std::string_view name) {
  hearth::Transform* child = root.FindDeep(name);
  return child != nullptr ? child->GetGameObject().GetComponent<ItemContainer>() : nullptr;
}

// NaN is handled first because std::clamp would let it through and std::lround has no defined
// result for it.
int Channel(float value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::lround(std::clamp(value, 0.f, 1.f) * 255));
}
}  // namespace

// The default enough colour (0.55, 0.86, 0.36, 1) becomes 140, 219, 92 and 255, which gives
// #8CDB5CFF.
std::string AnvilGUI::ToHex(hearth::Color color) {
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", Channel(color.r), Channel(color.g), Channel(color.b),
                     Channel(color.a));
}

// ---------------------------------------------------------------------------------------
// Creation and first frame

void AnvilGUI::Awake() {
  m_InputContainer = ContainerOnChild(GetTransform(), "Input");
  m_ResultContainer = ContainerOnChild(GetTransform(), "Result");
  // Without both containers the screen stays alive, but Try_OpenAnvil refuses every anvil.
  if (!m_InputContainer || !m_ResultContainer)
    hearth::Log::Error("[AnvilGUI] - The anvil screen needs item containers on children named 'Input' and 'Result'.");
  if (m_RepairButton) {
    // Remembers which button received the listener, so OnDestroy removes the handle from that same
    // button even if m_RepairButton has been pointed elsewhere.
    m_BoundButton = m_RepairButton;
    m_ButtonListener = m_RepairButton->m_OnClick.AddListener([this] { On_ButtonClicked(); });
  }
  Connect();
}

void AnvilGUI::Start() {
  // The controller may come later in the scene than the screen.
  Connect();
  // The text is coloured from these strings, so they are made before the first update below; a
  // colour changed later does not reach them.
  m_EnoughHex = ToHex(m_HasEnoughColor);
  m_NotEnoughHex = ToHex(m_NotEnoughColor);
  // The screen's own controller is preferred, and the global instance is used only when there is
  // none.
  if (GUIController* gui = Controller() != nullptr ? Controller() : GUIController::Instance())
    m_InventoryContainer = gui->GetContainer("Inventory");
  if (m_InventoryContainer)
    m_InventoryContainer->Slot_Refreshed.AddListener(SlotCallback::Bind<&AnvilGUI::On_InventoryRefreshed>(this));
  UpdateRequiredItemsList();
}

void AnvilGUI::Connect() {
  // Awake and Start both call this; returning once a controller is held keeps the state listener
  // from being added twice.
  if (m_Inventory) return;
  m_Inventory = InventoryController::Instance();
  if (!m_Inventory) return;
  m_Inventory->State.AddChangeListener(Listener::Bind<&AnvilGUI::OnChanged_InventoryState>(this));
  m_Inventory->OpenAnvil.SetTryer(OpenTryer::Bind<&AnvilGUI::Try_OpenAnvil>(this));
}

void AnvilGUI::OnDestroy() {
  // The anvil, the controller and the inventory container can outlive this screen, so every
  // callback bound to it is taken back here.
  ShowAnvil(nullptr);
  if (m_Inventory) {
    m_Inventory->State.RemoveChangeListener(Listener::Bind<&AnvilGUI::OnChanged_InventoryState>(this));
    m_Inventory->OpenAnvil.SetTryer(nullptr);
  }
  if (m_InventoryContainer)
    m_InventoryContainer->Slot_Refreshed.RemoveListener(SlotCallback::Bind<&AnvilGUI::On_InventoryRefreshed>(this));
  if (m_BoundButton) m_BoundButton->m_OnClick.RemoveListener(m_ButtonListener);
}

// ---------------------------------------------------------------------------------------
// Opening and closing

bool AnvilGUI::Try_OpenAnvil(const hearth::Ref<Anvil>& anvil) {
  // An inventory that is already open, for this anvil or anything else, is left as it is.
  if (!m_Inventory || !anvil || !m_Inventory->IsClosed()) return false;
  // Before its first frame an anvil has no places to show.
  if (!anvil->InputHolder() || !anvil->ResultHolder() || !m_InputContainer || !m_ResultContainer) return false;
  // Comes after the other checks because it changes the inventory's state: a refusal above must
  // not leave the inventory in the Anvil state with no anvil shown.
  if (!m_Inventory->SetState.Try(ET::InventoryState::Anvil)) return false;
  ShowAnvil(anvil.Get());
  m_InputContainer->Setup(anvil->InputHolder());
  m_ResultContainer->Setup(anvil->ResultHolder());
  // The listener reports only later changes, so the bar takes the present value here; closing the
  // screen does not stop a repair, and one may be under way.
  if (m_ProgressBar) m_ProgressBar->SetFillAmount(anvil->RepairProgress.Get());
  UpdateRequiredItemsList();
  return true;
}

// Listens to the given anvil's two values, after letting go of the one shown before.
void AnvilGUI::ShowAnvil(Anvil* anvil) {
  const Listener progress = Listener::Bind<&AnvilGUI::OnChanged_RepairProgress>(this);
  const Listener ready = Listener::Bind<&AnvilGUI::OnChanged_InputItemIsReadyForRepair>(this);
  // Letting go first also covers reopening the same anvil, which would otherwise be listened to
  // twice.
  if (Anvil* shown = m_CurrentAnvil.Get()) {
    shown->RepairProgress.RemoveChangeListener(progress);
    shown->InputItemReadyForRepair.RemoveChangeListener(ready);
  }
  m_CurrentAnvil = anvil;
  if (anvil == nullptr) return;
  anvil->RepairProgress.AddChangeListener(progress);
  anvil->InputItemReadyForRepair.AddChangeListener(ready);
}

void AnvilGUI::OnChanged_InventoryState() {
  // The change to the Anvil state made by Try_OpenAnvil arrives here too and passes without
  // effect, since the inventory is not closed then.
  if (m_Inventory && m_Inventory->IsClosed() && m_CurrentAnvil) {
    ShowAnvil(nullptr);
    UpdateRequiredItemsList();
  }
}

// ---------------------------------------------------------------------------------------
// Handlers

void AnvilGUI::On_ButtonClicked() {
  // The anvil's own start check decides: it refuses when no worn item is ready, an ingredient is
  // short or the result place is occupied.
  if (Anvil* anvil = m_CurrentAnvil.Get()) anvil->Repairing.TryStart();
}

void AnvilGUI::OnChanged_RepairProgress() {
  Anvil* anvil = m_CurrentAnvil.Get();
  if (anvil == nullptr || !m_ProgressBar) return;
  const float progress = anvil->RepairProgress.Get();
  m_ProgressBar->SetFillAmount(std::isnan(progress) ? 0.f : std::clamp(progress, 0.f, 1.f));
}

// The anvil forces this update even when the value stays true, so swapping one worn item for
// another still redraws the cost.
void AnvilGUI::OnChanged_InputItemIsReadyForRepair() { UpdateRequiredItemsList(); }

// The anvil listens to the same refresh. If this runs before the anvil has recounted, the text is
// briefly built from the old list, and the anvil's forced update then draws it again.
void AnvilGUI::On_InventoryRefreshed(Slot&) { UpdateRequiredItemsList(); }

void AnvilGUI::UpdateRequiredItemsList() {
  if (!m_RequiredItemsText) return;
  Anvil* anvil = m_CurrentAnvil.Get();
  // The order of the checks matters: an empty input also counts as not ready, and would otherwise
  // be described as an item that needs no repair.
  if (anvil == nullptr || !anvil->InputHolder() || !anvil->InputHolder()->HasItem()) {
    m_RequiredItemsText->m_Text = kPlaceAnItem;
    return;
  }
  if (!anvil->InputItemReadyForRepair.Get()) {
    m_RequiredItemsText->m_Text = kNoRepairNeeded;
    return;
  }
  // Each line shows the amount needed, while the amount held only picks the colour. With ratio
  // 0.6, a half-worn item and 5 Iron in the recipe, the share 1.5 rounds to 2 and the line reads
  // "Iron x 3", in the enough colour from 3 held upwards.
  std::string text = kRequires;
  for (const Anvil::RequiredItem& required : anvil->RequiredItems())
    text += fmt::format("<color={0}>{1} x {2}</color> \n", required.HasEnough() ? m_EnoughHex : m_NotEnoughHex,
                        required.Name, required.Needs);
  m_RequiredItemsText->m_Text = std::move(text);
}

// ---------------------------------------------------------------------------------------
// Readers

Anvil* AnvilGUI::CurrentAnvil() const { return m_CurrentAnvil.Get(); }
ItemContainer* AnvilGUI::InputContainer() const { return m_InputContainer.Get(); }
ItemContainer* AnvilGUI::ResultContainer() const { return m_ResultContainer.Get(); }

}  // namespace Emberwild
