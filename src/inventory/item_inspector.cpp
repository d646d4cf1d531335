/*
 * Follows one inventory slot at a time: a pointer release on a selected, filled slot makes it the
 * inspected one, and from then on its holder's Updated event redraws the panel, or closes it once
 * the holder is empty. The buttons act on the item through its holder, the inventory controller or
 * ConsumeOneUnit, and leave the redrawing to that event. Awake hooks up the buttons and Start the
 * containers; OnDestroy undoes both. InspectedSlot and m_InspectedHolder are set together and
 * cleared together, so a closed panel hears nothing more of its former item.
 */
#include "inventory/item_inspector.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>

#include "framework/language.h"
#include "framework/message_displayer.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/time.h"
#include "hearth/ui_event_system.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/consuming.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/item_holder.h"
#include "items/jewel_observer.h"
#include "items/savable_item.h"

namespace Emberwild {

// The strings, not the C++ identifiers, are the names the members are registered under, so
// renaming a member leaves its string as it was. InspectedSlot and m_LastConsumeTime are left out:
// they are state of the running panel.
HEARTH_REGISTER(ItemInspector) {
  fields.Add("m_GUICamera", &ItemInspector::m_GUICamera);
  fields.Add("m_Window", &ItemInspector::m_Window);
  fields.Add("m_ItemName", &ItemInspector::m_ItemName);
  fields.Add("m_MainDescription", &ItemInspector::m_MainDescription);
  fields.Add("m_SecondaryDescription", &ItemInspector::m_SecondaryDescription);
  fields.Add("m_Icon", &ItemInspector::m_Icon);
  fields.Add("m_DurabilityBar", &ItemInspector::m_DurabilityBar);
  fields.Add("m_Magazine", &ItemInspector::m_Magazine);
  fields.Add("m_DropButton", &ItemInspector::m_DropButton);
  fields.Add("m_ConsumeButton", &ItemInspector::m_ConsumeButton);
  fields.Add("m_DismantleButton", &ItemInspector::m_DismantleButton);
  fields.Add("m_ItemDropAudio", &ItemInspector::m_ItemDropAudio);
  fields.Add("m_DismantleAudio", &ItemInspector::m_DismantleAudio);
  fields.Add("m_ConsumeVolume", &ItemInspector::m_ConsumeVolume);
  fields.Handler("On_DropClicked", &ItemInspector::On_DropClicked);
  fields.Handler("On_ConsumeClicked", &ItemInspector::On_ConsumeClicked);
  fields.Handler("ConsumeClicked", &ItemInspector::ConsumeClicked);
  fields.Handler("On_DismantleClicked", &ItemInspector::On_DismantleClicked);
  fields.Handler("Close", &ItemInspector::Close);
}

namespace {

using PointerCallback = Callback<void(hearth::PointerEventData&, Slot&)>;
using HolderCallback = Callback<void(ItemHolder&)>;

constexpr const char* kDurability = "Durability";
constexpr const char* kMagazine = "Magazine";
constexpr const char* kCanDismantle = "Can Dismantle";
constexpr const char* kDismantled = "<color=yellow>{0}</color> has been dismantled";
constexpr float kMessageLineHeight = 30;
constexpr double kDismantleShare = 0.6;

struct ButtonLabel {
  const char* english;
  const char* chinese;
};
constexpr ButtonLabel kDropLabel{"Drop", "丢弃"};
constexpr ButtonLabel kConsumeLabel{"Consume", "食用"};
constexpr ButtonLabel kDismantleLabel{"Dismantle", "拆解"};

// Does nothing while the event system is in the middle of a selection change, because it refuses a
// new selection asked for at that moment.
void ClearSelection() {
  hearth::EventSystem* system = hearth::EventSystem::Current();
  if (system != nullptr && !system->AlreadySelecting()) system->SetSelectedGameObject(nullptr);
}

// Takes the text by value so that a temporary can be moved into the label; an unset label is
// skipped, which lets a panel leave out any of its texts.
void SetText(const hearth::Ref<hearth::Text>& label, std::string text) {
  if (label) label->m_Text = std::move(text);
}

void Show(const hearth::Ref<hearth::Button>& button, bool shown) {
  if (button) button->GetGameObject().SetActive(shown);
}

void Label(const hearth::Ref<hearth::Button>& button, const ButtonLabel& label, bool english) {
  if (!button) return;
  if (auto* text = button->GetGameObject().GetComponentInChildren<hearth::Text>(true))
    text->m_Text = english ? label.english : label.chinese;
}

// A wear share that is not a number, or an item without a default, gives back the least.
float WearLeft(const SavableItem& item) {
  // An item without a durability property cannot wear, so it counts as unworn and gives back the
  // full share.
  const ItemProperty::Value* durability = item.GetPropertyValue(kDurability);
  if (durability == nullptr) return 1;
  const float ratio = durability->Float().Ratio();
  // An infinite ratio also ends as 0 instead of being clamped to 1, and the clamp keeps a ratio
  // above 1 from giving back more than an unworn item would.
  return std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// With a ratio of 0.5 and an amount of 10 the share is 3, so 4 come back. The added 1 means that
// even a ratio of 0 returns one of the ingredient. The ratio must be a finite number, which
// WearLeft sees to.
int DismantledAmount(float ratio, int amount) {
  // Widened to double before multiplying: a float holds whole numbers exactly only up to
  // 16,777,216, so a larger amount could lose units.
  const double share = static_cast<double>(ratio) * amount * kDismantleShare;
  // nearbyint follows the rounding mode; the default one rounds halves to the even neighbour.
  const int previous = std::fegetround();
  // The rounding mode belongs to the whole thread, so it is set just for this one call and the
  // caller's mode is put back straight after.
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(share);
  std::fesetround(previous);
  // A recipe of absurd amounts gives back no more than a count can hold.
  return static_cast<int>(std::clamp(rounded, 0.0, static_cast<double>(INT_MAX - 1))) + 1;
}

// ---------------------------------------------------------------- creation

void ItemInspector::Awake() {
  // The ids are stored in the order dismantle, drop, consume, and an unset button leaves no gap.
  // OnDestroy walks the buttons in the same order to pair them with their ids, so a change of
  // order here must be made there too.
  if (m_DismantleButton)
    m_ButtonListeners.push_back(m_DismantleButton->m_OnClick.AddListener([this] { On_DismantleClicked(); }));
  if (m_DropButton) m_ButtonListeners.push_back(m_DropButton->m_OnClick.AddListener([this] { On_DropClicked(); }));
  if (m_ConsumeButton)
    m_ButtonListeners.push_back(m_ConsumeButton->m_OnClick.AddListener([this] { On_ConsumeClicked(); }));
}

// The holder and the containers find the listener again by binding the same method and object as
// when it was added. The button listeners are lambdas, which cannot be compared that way, so they
// are removed by the id AddListener returned.
void ItemInspector::OnDestroy() {
  StopListeningToHolder();
  for (const hearth::Ref<ItemContainer>& container : m_InspectableContainers)
    if (container) container->Slot_PointerUp.RemoveListener(PointerCallback::Bind<&ItemInspector::On_Slot_PointerUp>(this));
  // The buttons may outlive the panel; their listeners must not reach it then.
  const hearth::Ref<hearth::Button> buttons[] = {m_DismantleButton, m_DropButton, m_ConsumeButton};
  // Counts only the buttons that are set, just as Awake stored an id only for those: with no drop
  // button, the consume button's id is the second one, at index 1.
  std::size_t next = 0;
  for (const hearth::Ref<hearth::Button>& button : buttons) {
    if (!button) continue;
    if (next < m_ButtonListeners.size()) button->m_OnClick.RemoveListener(m_ButtonListeners[next]);
    ++next;
  }
  m_ButtonListeners.clear();
}

// ---------------------------------------------------------------- first frame

void ItemInspector::Start() {
  GUIController* gui = Controller();
  // Without a controller no container is listened to and m_InventoryContainer stays empty, so no
  // touch ever reaches On_Slot_PointerUp.
  if (gui == nullptr) {
    hearth::Log::Warning("[ItemInspector] - No GUI controller above the inspector; it shows nothing.");
    return;
  }
  // Kept as a copy of the list, so OnDestroy can unhook the same containers without asking the
  // controller again.
  m_InspectableContainers = gui->Containers();
  for (const hearth::Ref<ItemContainer>& container : m_InspectableContainers)
    if (container) container->Slot_PointerUp.AddListener(PointerCallback::Bind<&ItemInspector::On_Slot_PointerUp>(this));
  m_InventoryContainer = gui->FindContainer("Inventory");
  LabelButtons();
}

// Runs from Start, after the check for a controller; a panel without one keeps the labels its
// buttons came with.
void ItemInspector::LabelButtons() {
  const bool english = PrefersEnglish(GetWorld().Prefs());
  Label(m_DropButton, kDropLabel, english);
  Label(m_ConsumeButton, kConsumeLabel, english);
  Label(m_DismantleButton, kDismantleLabel, english);
}

// ---------------------------------------------------------------- showing

void ItemInspector::On_Slot_PointerUp(hearth::PointerEventData&, Slot& slot) {
  const InventoryController* inventory = InventoryController::Instance();
  const hearth::EventSystem* system = hearth::EventSystem::Current();
  const bool open = inventory != nullptr && !inventory->IsClosed();
  // The slot must already be selected when the release arrives, so a release on a slot that did
  // not take the selection goes to the waiting routine below instead of changing the panel.
  const bool selected = system != nullptr && system->CurrentSelectedGameObject() == &slot.GetGameObject();
  if (open && slot.HasItem() && selected) {
    Inspect(slot);
    return;
  }
  // Stops a wait that is still pending, so several quick touches end in one check of the
  // selection, counted from the last of them.
  StopAllRoutines();
  StartRoutine(C_WaitAndSelect());
}

// The slot must hold an item, since CurrentItem is dereferenced unchecked; On_Slot_PointerUp tests
// this first. Inspecting a second slot needs no Close in between, because ListenToHolder lets go
// of the previous holder itself.
void ItemInspector::Inspect(Slot& slot) {
  if (m_Window) m_Window->Open();
  InspectedSlot = &slot;
  ShowInfo(*slot.CurrentItem());
  ListenToHolder(slot.ItemHolder());
}

void ItemInspector::ShowInfo(const SavableItem& item) {
  const bool english = PrefersEnglish(GetWorld().Prefs());
  const ItemData& data = item.ItemData();
  SetText(m_ItemName, data.ShownName(english));
  SetText(m_MainDescription, item.GetDescription(0, english));
  SetText(m_SecondaryDescription, item.GetDescription(1, english));
  if (m_Icon) m_Icon->m_Sprite = IconSprite(data);
  const ItemProperty::Value* durability = item.GetPropertyValue(kDurability);
  // The bar is hidden for an item without durability, and the fill is set only when there is a
  // value to read.
  m_DurabilityBar.SetActive(durability != nullptr);
  if (durability != nullptr) m_DurabilityBar.SetFillAmount(durability->Float().Ratio());
  const ItemProperty::Value* magazine = item.GetPropertyValue(kMagazine);
  // An item without a magazine gets an empty text, so the count of the item shown before does not
  // stay on the panel.
  SetText(m_Magazine, magazine != nullptr ? "Magazine: " + magazine->ToString() : std::string());
  // The buttons follow the item's properties on every refresh, so a button hidden for one item
  // comes back for the next that has the property.
  Show(m_ConsumeButton, item.HasProperty(kCanConsume));
  Show(m_DismantleButton, item.HasProperty(kCanDismantle));
}

void ItemInspector::On_InspectedHolderUpdated(ItemHolder& holder) {
  if (holder.HasItem()) {
    // A unit eaten, a blow's wear, another item swapped in: the panel follows.
    ShowInfo(*holder.CurrentItem());
    return;
  }
  // The same steps as Close: the panel must forget the slot as well, or C_WaitAndSelect and the
  // buttons would go on working with it if something else were put there.
  if (m_Window) m_Window->Close();
  StopListeningToHolder();
  InspectedSlot = nullptr;
}

// Unhooks the old holder before taking the new one. Otherwise the old one would keep redrawing the
// panel with its own item, and inspecting the same slot twice would hook the panel up twice.
void ItemInspector::ListenToHolder(const std::shared_ptr<ItemHolder>& holder) {
  StopListeningToHolder();
  m_InspectedHolder = holder;
  if (m_InspectedHolder)
    m_InspectedHolder->Updated.AddListener(HolderCallback::Bind<&ItemInspector::On_InspectedHolderUpdated>(this));
}

// May be called when nothing is followed. The listener goes first, because the pointer it is
// removed through is given up on the last line.
void ItemInspector::StopListeningToHolder() {
  if (m_InspectedHolder)
    m_InspectedHolder->Updated.RemoveListener(HolderCallback::Bind<&ItemInspector::On_InspectedHolderUpdated>(this));
  m_InspectedHolder.reset();
}

// A touch that selected no slot leaves the inspected one selected, so the panel and the slot agree.
hearth::Routine ItemInspector::C_WaitAndSelect() {
  // Waits a frame so that the selection change begun by the touch has finished; only then does an
  // empty selection mean that nothing was picked.
  co_await hearth::NextFrame();
  const InventoryController* inventory = InventoryController::Instance();
  // Everything is tested after the wait, since the slot may have been emptied or the inventory
  // closed during that frame.
  if (InspectedSlot && InspectedSlot->HasItem() && inventory != nullptr && !inventory->IsClosed()) {
    const hearth::EventSystem* system = hearth::EventSystem::Current();
    if (system != nullptr && system->CurrentSelectedGameObject() == nullptr) InspectedSlot->Select();
  }
}

void ItemInspector::Close() {
  if (m_Window) m_Window->Close();
  StopListeningToHolder();
  InspectedSlot = nullptr;
}

// Null both when no slot is inspected and when its holder is empty, so callers need one test; a
// result that is not null also proves that InspectedSlot is set. The shared pointer keeps the item
// alive after it has left its holder.
std::shared_ptr<SavableItem> ItemInspector::InspectedItem() const {
  return InspectedSlot ? InspectedSlot->CurrentItem() : nullptr;
}

// ---------------------------------------------------------------- buttons

void ItemInspector::On_DropClicked() {
  const std::shared_ptr<SavableItem> item = InspectedItem();
  InventoryController* inventory = InventoryController::Instance();
  if (item == nullptr || inventory == nullptr) return;
  PlayerEventHandler* player = Player();
  // Compares the item itself, not its name, so dropping a second item of the same kind leaves the
  // one in the hand alone. The hand is emptied before the drop, so that the player does not go on
  // holding an item that lies in the world.
  if (player != nullptr && player->EquippedItem.Get() == item) player->ChangeEquippedItem.Try(nullptr, true);
  // A refused drop makes no sound and leaves the selection as it is.
  if (!inventory->Try_DropItem(item, InspectedSlot.Get())) return;
  m_ItemDropAudio.Play2D(SelectionMethod::RandomlyButExcludeLast);
  ClearSelection();
}

void ItemInspector::On_ConsumeClicked() {
  PlayerEventHandler* player = Player();
  Slot* slot = InspectedSlot.Get();
  // The holder is tested as well, because a slot can be unbound while the panel still refers to
  // it.
  if (player == nullptr || slot == nullptr || !slot->ItemHolder()) return;
  // The time is stored only when a unit was really consumed. The panel is not redrawn here: the
  // holder's Updated event does that, and closes it after the last unit.
  if (ConsumeOneUnit(*slot->ItemHolder(), *player, m_ConsumeVolume)) m_LastConsumeTime = hearth::Time::Now();
}

void ItemInspector::ConsumeClicked() { On_ConsumeClicked(); }

void ItemInspector::On_DismantleClicked() {
  const std::shared_ptr<SavableItem> item = InspectedItem();
  if (item == nullptr || !item->HasProperty(kCanDismantle)) return;
  // The local shared pointer keeps the item alive past SetItem(nullptr), so its recipe and name
  // can still be read below. The slot is emptied before the ingredients are added, which frees it
  // for one of them. InspectedSlot must not be used after that line, since an Updated event from
  // the emptied holder sets it to null.
  const float wearLeft = WearLeft(*item);
  InspectedSlot->ItemHolder()->SetItem(nullptr);
  for (const RequiredItem& ingredient : item->ItemData().Recipe().RequiredItems()) {
    // Jewels are the wallet's: an item made here would be a jewel the wallet does not count.
    if (ingredient.Name() == kJewelItemName || ingredient.Amount() <= 0) continue;
    // Each ingredient is worked out by itself from the same wear: at a ratio of 1, an ingredient
    // of 10 comes back as 7 and one of 5 as 4.
    if (m_InventoryContainer) m_InventoryContainer->TryAddItem(ingredient.Name(), DismantledAmount(wearLeft, ingredient.Amount()));
  }
  // fmt::runtime has the text parsed when the message is built, so a wrong placeholder in
  // kDismantled throws then instead of stopping the build.
  if (MessageDisplayer* messages = MessageDisplayer::Instance())
    messages->PushMessage(fmt::format(fmt::runtime(kDismantled), item->Name()), hearth::Color::Clear(), kMessageLineHeight);
  m_DismantleAudio.Play2D(SelectionMethod::RandomlyButExcludeLast);
}

}  // namespace Emberwild
