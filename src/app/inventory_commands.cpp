// The inventory's driver commands and its state sections.
#include "app/inventory_commands.h"

#include <fmt/format.h>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/state.h"
#include "hearth/type_registry.h"
#include "hearth/ui_driver.h"
#include "hearth/ui_event_system.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "inventory/hotbar.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_keys.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/savable_item.h"

namespace app {
namespace {

using Emberwild::GUIController;
using Emberwild::InventoryController;
using Emberwild::InventoryKeys;
using Emberwild::ItemContainer;
using Emberwild::ItemHolder;
using Emberwild::Slot;

// The lookup is by InventoryController's own type, which is what makes the static_cast valid. On
// null the error is already filled in, so commands can return at once; the state sections pass a
// string they drop.
InventoryController* FindInventory(hearth::World& world, std::string& error) {
  auto* inventory = static_cast<InventoryController*>(world.FindObjectOfType(InventoryController::StaticType()));
  if (inventory == nullptr) error = "the scene has no InventoryController";
  return inventory;
}

// Sets no error when there is no GUIController. Callers have to test for null, and they treat it
// as having no containers to show.
GUIController* FindGui(hearth::World& world) {
  return static_cast<GUIController*>(world.FindObjectOfType(GUIController::StaticType()));
}

// The words after the positional ones: keys to hold and the pointer button.
struct Modifiers {
  // With no extra words a command acts as a plain left-button press with neither key added.
  bool shift = false;
  bool split = false;
  hearth::PointerButton button = hearth::PointerButton::Left;
};

// Reads the words from index `from` to the end, in any order. A repeated key word changes nothing,
// and of two button words the last one wins: "left right" gives the right button. On failure
// `modifiers` may be partly filled, so callers must not go on with it.
bool ParseModifiers(const std::vector<std::string>& args, std::size_t from, Modifiers& modifiers, std::string& error) {
  for (std::size_t i = from; i < args.size(); ++i) {
    if (args[i] == "shift")
      modifiers.shift = true;
    else if (args[i] == "split")
      modifiers.split = true;
    else if (!hearth::ParsePointerButton(args[i], modifiers.button)) {
      error = "unknown word '" + args[i] + "' (shift, split, left, right, middle)";
      return false;
    }
  }
  return true;
}

// Holds the asked keys for one command; keys held by hold-key stay held.
class HeldKeys {
 public:
  // The current flags are saved before the body changes them. Joining with "or" means a command
  // can add a key but not lift one: with shift held by hold-key and no "shift" word, LeftShift
  // stays true.
  explicit HeldKeys(const Modifiers& modifiers) : m_Shift(InventoryKeys::LeftShift), m_Split(InventoryKeys::Split) {
    InventoryKeys::LeftShift = m_Shift || modifiers.shift;
    InventoryKeys::Split = m_Split || modifiers.split;
  }
  ~HeldKeys() {
    // Puts back the saved values on every way out of the scope, early returns included. A change
    // made to these flags while the object lives is therefore lost.
    InventoryKeys::LeftShift = m_Shift;
    InventoryKeys::Split = m_Split;
  }
  // A copy would write the saved flags back a second time, possibly after a later command had
  // changed them.
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  bool m_Shift;
  bool m_Split;
};

// The shown slot `index` of the container named `name`.
Slot* FindSlot(hearth::World& world, const std::string& name, const std::string& indexText, std::string& error) {
  if (!ReadName(name, error)) return nullptr;
  GUIController* gui = FindGui(world);
  // A missing GUIController and an unknown container both end as null here and give the same
  // message.
  ItemContainer* container = gui != nullptr ? gui->FindContainer(name) : nullptr;
  if (container == nullptr) {
    error = "no item container '" + name + "'";
    return nullptr;
  }
  int index = -1;
  const int count = static_cast<int>(container->Slots().size());
  // Must come before the index is read, since with no slots the allowed range would be 0 to -1.
  // With 4 slots it is 0 to 3.
  if (count == 0) {
    error = "'" + name + "' has no slots";
    return nullptr;
  }
  if (!ReadInt(indexText, index, error, 0, count - 1)) return nullptr;
  Slot* slot = container->Slots()[static_cast<std::size_t>(index)].Get();
  // The list can hold an empty reference or a slot that is inactive, itself or through a parent.
  // Both are refused, so callers get a slot that exists and is active in the hierarchy.
  if (slot == nullptr || !slot->GetGameObject().ActiveInHierarchy()) {
    error = "slot " + indexText + " of '" + name + "' is hidden";
    return nullptr;
  }
  return slot;
}

std::string Describe(const Slot& slot) { return fmt::format("'{}'", slot.GetGameObject().Path()); }

// Whether a press at the slot's centre reaches the slot itself.
bool ReachSlot(hearth::EventSystem& system, Slot& slot, hearth::Vector2& centre, std::string& error) {
  // Besides testing, this fills `centre`, which the caller then uses for its pointer events. The
  // coordinates are valid only when ReachSlot returns true.
  if (!hearth::WidgetScreenCenter(slot.GetGameObject(), centre)) {
    error = Describe(slot) + " has no RectTransform";
    return false;
  }
  hearth::GameObject* hit = system.ObjectAt(centre);
  if (hit == nullptr) {
    error = "nothing takes the pointer at the centre of " + Describe(slot) + ": its window is closed or it is hidden";
    return false;
  }
  // Compares the object that HandlerObject gives for the hit, not the hit itself. What lies under
  // the pointer may be a part of the slot, such as its picture, and the press still counts as the
  // slot's.
  if (hearth::events::HandlerObject<hearth::PointerDownHandler>(hit) != &slot.GetGameObject()) {
    error = Describe(slot) + " is covered by '" + hit->Path() + "'";
    return false;
  }
  return true;
}

// Press and release differ in the usage text, in how strictly the slot is checked and in the final
// pointer call. Words, slot and event system are all checked before any key or pointer changes.
bool PressOrRelease(hearth::World& world, const std::vector<std::string>& args, bool press, std::string& error) {
  const char* usage = press ? "usage: press-slot CONTAINER INDEX [shift] [split] [left|right|middle]"
                            : "usage: release-slot CONTAINER INDEX [shift] [split] [left|right|middle]";
  Modifiers modifiers;
  if (args.size() < 2) {
    error = usage;
    return false;
  }
  if (!ParseModifiers(args, 2, modifiers, error)) return false;
  Slot* slot = FindSlot(world, args[0], args[1], error);
  if (slot == nullptr) return false;
  hearth::EventSystem* system = hearth::EventSystem::Current();
  if (system == nullptr) {
    error = "no active event system in the scene";
    return false;
  }
  hearth::Vector2 centre;
  // A press must be able to reach the slot, while a release needs only a centre to aim at.
  // ReachSlot writes its own message. WidgetScreenCenter is given no error string, so the next
  // line supplies one when `error` is still empty.
  if (press ? !ReachSlot(*system, *slot, centre, error) : !hearth::WidgetScreenCenter(slot->GetGameObject(), centre)) {
    if (error.empty()) error = Describe(*slot) + " has no RectTransform";
    return false;
  }
  // Has to live until the return, so that the pointer handlers run with the asked keys down. It
  // comes after the checks, so a refused command never touches the flags.
  HeldKeys keys(modifiers);
  // The pointer is moved before the button changes. After "press-slot Inventory 0", "release-slot
  // Hotbar 2" first carries the pointer to the hotbar slot with the button still down, and then
  // lets go there.
  system->PointerMove(centre);
  if (press)
    system->PointerDown(centre, modifiers.button);
  else
    system->PointerUp(centre, modifiers.button);
  // Clears what the handlers destroyed now, so that the next command does not find those objects
  // in the world.
  world.FlushDestroyed();
  return true;
}

bool CallSetState(hearth::World& world, const std::string& state, std::string& error) {
  InventoryController* inventory = FindInventory(world, error);
  if (inventory == nullptr) return false;
  const hearth::TypeInfo* owner = nullptr;
  // SetState is found by name in the type registry and not called directly. `owner` receives the
  // type that the handler belongs to, which is needed for the cast below.
  const hearth::HandlerInfo* handler = inventory->GetType().FindHandler("SetState", &owner);
  if (handler == nullptr) {
    error = "InventoryController has no handler 'SetState'";
    return false;
  }
  Emberwild::ET::InventoryState parsed = Emberwild::ET::InventoryState::Closed;
  // Only a check: `parsed` is not used afterwards, and the handler is given the original text. An
  // unknown state thus stops here with a list of the accepted words.
  if (!Emberwild::ParseInventoryState(state, parsed)) {
    error = "no inventory state '" + state + "' (Closed, Normal, Loot, Furnace, Anvil, Campfire or 0 to 4, 6)";
    return false;
  }
  // The object pointer is converted to the handler's owner type first, because that can be a base
  // class whose address differs from that of `inventory`.
  if (!handler->invoke(owner->Cast(inventory), {state}, error)) return false;
  world.FlushDestroyed();
  return true;
}

// ---------------------------------------------------------------- state sections

nlohmann::json HolderJson(const ItemHolder& holder, const Slot* slot, int index) {
  // These are the values for an empty holder, such as index 3 with a null name, count 0 and null
  // durability. Every entry has these four keys, so a reader needs no separate case for empty
  // ones.
  nlohmann::json entry = {{"index", index}, {"name", nullptr}, {"count", 0}, {"durability", nullptr}};
  if (const std::shared_ptr<Emberwild::SavableItem>& item = holder.CurrentItem()) {
    entry["name"] = item->Name();
    entry["count"] = item->CurrentInStack();
    // Items without a "Durability" property keep the null set above, which sets them apart from an
    // item whose durability has run down to 0.
    if (const Emberwild::ItemProperty::Value* durability = item->GetPropertyValue("Durability"))
      entry["durability"] = {{"current", durability->Float().Current()}, {"default", durability->Float().Default()}};
  }
  // The "state" key is left out when no slot shows the holder; it is not written as null.
  if (slot != nullptr) entry["state"] = hearth::SelectionStateName(slot->VisualState());
  return entry;
}

// The slot of a container bound to `holder`; null when it is not shown.
const Slot* SlotShowing(const ItemContainer* container, const ItemHolder& holder) {
  if (container == nullptr) return nullptr;
  // Matches by the holder's address, not by its item, so two holders with equal items are not
  // confused. Empty slot references are passed over.
  for (const hearth::Ref<Slot>& slot : container->Slots())
    if (slot && slot->ItemHolder().get() == &holder) return slot.Get();
  return nullptr;
}

// A null slot or a missing event system counts as not selected, so callers can pass the result of
// SlotShowing straight in.
bool IsSelected(const Slot* slot) {
  const hearth::EventSystem* system = hearth::EventSystem::Current();
  return slot != nullptr && system != nullptr && system->CurrentSelectedGameObject() == &slot->GetGameObject();
}

// The pointer to member picks which of the controller's lists to write, so inventory and hotbar
// share this code. `container` must name the container that shows the same list, or no slot will
// match.
void WriteCollection(hearth::World& world, nlohmann::json& section, const char* container,
                     std::vector<std::shared_ptr<ItemHolder>> InventoryController::*holders) {
  std::string ignored;
  InventoryController* inventory = FindInventory(world, ignored);
  // "present" is written before the early return, so a scene without an inventory gives a section
  // with that one key set to false.
  section["present"] = inventory != nullptr;
  if (inventory == nullptr) return;
  GUIController* gui = FindGui(world);
  const ItemContainer* shown = gui != nullptr ? gui->FindContainer(container) : nullptr;
  nlohmann::json slots = nlohmann::json::array();
  nlohmann::json selected = nullptr;
  const auto& list = inventory->*holders;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Slot* slot = SlotShowing(shown, *list[i]);
    // The index is the holder's place in the collection. press-slot and drag-slot count the
    // container's slots instead, so the two agree only where the slots are in the same order as
    // the holders.
    slots.push_back(HolderJson(*list[i], slot, static_cast<int>(i)));
    if (IsSelected(slot)) selected = i;
  }
  section["slots"] = slots;
  section["selected"] = selected;
}

void WriteInventory(hearth::World& world, nlohmann::json& section) {
  WriteCollection(world, section, "Inventory", &InventoryController::m_InventoryCollection);
}

void WriteHotbar(hearth::World& world, nlohmann::json& section) {
  WriteCollection(world, section, "Hotbar", &InventoryController::m_HotbarCollection);
  // WriteCollection has just set "present". Without an inventory the hotbar's own keys are left
  // out too.
  if (!section["present"].get<bool>()) return;
  auto* hotbar = static_cast<Emberwild::Hotbar*>(world.FindObjectOfType(Emberwild::Hotbar::StaticType(), true));
  // A missing hotbar gives -1, and a negative index is written below as null: 0 stays 0, -1
  // becomes null. "lastIndex" is null only without a hotbar; otherwise it is written as it stands.
  const int index = hotbar != nullptr ? hotbar->SelectedIndex() : -1;
  const hearth::Image* frame = hotbar != nullptr ? hotbar->Frame() : nullptr;
  section["selectedSlot"] = index >= 0 ? nlohmann::json(index) : nlohmann::json(nullptr);
  section["lastIndex"] = hotbar != nullptr ? nlohmann::json(hotbar->LastIndex()) : nlohmann::json(nullptr);
  section["frameShown"] = frame != nullptr && frame->IsActiveAndEnabled();
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  // Holding a shared pointer of its own keeps the item alive while its name is read.
  const std::shared_ptr<Emberwild::SavableItem> equipped = player != nullptr ? player->EquippedItem.Get() : nullptr;
  section["equipped"] = equipped != nullptr ? nlohmann::json(equipped->Name()) : nlohmann::json(nullptr);
}

void WriteEquipment(hearth::World& world, nlohmann::json& section) {
  std::string ignored;
  InventoryController* inventory = FindInventory(world, ignored);
  section["present"] = inventory != nullptr;
  if (inventory == nullptr) return;
  GUIController* gui = FindGui(world);
  nlohmann::json slots = nlohmann::json::array();
  nlohmann::json selected = nullptr;
  const auto& holders = inventory->m_EquipmentHolders;
  for (std::size_t i = 0; i < holders.size(); ++i) {
    // m_EquipmentList and m_EquipmentHolders run in parallel: entry i of the list names the
    // container that shows holder i. They must keep the same order, and the list must be at least
    // as long as the holders.
    const std::string& name = inventory->m_EquipmentList[static_cast<int>(i)];
    // Each piece of equipment has its own container, so the lookup is inside the loop, where
    // WriteCollection needs only one. The name is also written to the entry, ready to be used with
    // press-slot.
    const Slot* slot = SlotShowing(gui != nullptr ? gui->FindContainer(name) : nullptr, *holders[i]);
    nlohmann::json entry = HolderJson(*holders[i], slot, static_cast<int>(i));
    entry["container"] = name;
    slots.push_back(entry);
    if (IsSelected(slot)) selected = i;
  }
  section["slots"] = slots;
  section["selected"] = selected;
}

void WriteInventoryState(hearth::World& world, nlohmann::json& section) {
  std::string ignored;
  InventoryController* inventory = FindInventory(world, ignored);
  section["present"] = inventory != nullptr;
  if (inventory == nullptr) return;
  section["enabled"] = inventory->IsEnabled();
  // Written as a name and, on the next line, as the enum's number.
  section["state"] = Emberwild::ToString(inventory->State.Get());
  section["value"] = static_cast<int>(inventory->State.Get());
  section["isClosed"] = inventory->IsClosed();
  section["lastToggled"] = inventory->LastTimeToggledInventory();
  section["sceneName"] = inventory->SceneName;
  nlohmann::json containers = nlohmann::json::array();
  if (GUIController* gui = FindGui(world)) {
    for (const hearth::Ref<ItemContainer>& container : gui->Containers()) {
      if (!container) continue;
      // "slots" counts the container's item holders, not its shown slots. It can differ from the
      // count that limits the index in press-slot.
      containers.push_back(
          {{"name", container->Name()}, {"isOpen", container->IsOpen()}, {"slots", container->ItemHolders().size()}});
    }
  }
  section["containers"] = containers;
  // These are the flags as hold-key left them. A command's own "shift" or "split" word does not
  // show here once that command has ended, because HeldKeys has put the flags back.
  section["keys"] = {{"shift", InventoryKeys::LeftShift}, {"split", InventoryKeys::Split}};
}

StateSection inventorySection("inventory", WriteInventory);
StateSection hotbarSection("hotbar", WriteHotbar);
StateSection equipmentSection("equipment", WriteEquipment);
StateSection inventoryStateSection("inventoryState", WriteInventoryState);

}  // namespace

// ---------------------------------------------------------------- commands

bool AddItemCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  int amount = 0;
  if (args.size() != 3) {
    error = "usage: add-item COLLECTION NAME AMOUNT";
    return false;
  }
  if (!ReadName(args[0], error) || !ReadName(args[1], error) || !ReadInt(args[2], amount, error)) return false;
  InventoryController* inventory = FindInventory(world, error);
  if (inventory == nullptr) return false;
  int added = 0;
  // The argument order differs from the command's: "add-item Inventory Stone 5" becomes a call
  // with "Stone", 5 and "Inventory".
  inventory->AddItemToCollection(args[1], amount, args[0], added);
  world.FlushDestroyed();
  return true;
}

bool RemoveItemCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  int amount = 0;
  if (args.size() != 2) {
    error = "usage: remove-item NAME AMOUNT";
    return false;
  }
  if (!ReadName(args[0], error) || !ReadInt(args[1], amount, error)) return false;
  InventoryController* inventory = FindInventory(world, error);
  if (inventory == nullptr) return false;
  inventory->RemoveItems(args[0], amount);
  world.FlushDestroyed();
  return true;
}

bool OpenInventoryCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() > 1) {
    error = "usage: open-inventory [STATE]";
    return false;
  }
  // Without a word the inventory opens as Normal. "Closed" is accepted here too, since
  // CallSetState takes any state that parses.
  return CallSetState(world, args.empty() ? "Normal" : args[0], error);
}

bool CloseInventoryCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (!args.empty()) {
    error = "usage: close-inventory";
    return false;
  }
  // Closing uses the same handler as opening, so both are checked and cleaned up after in the same
  // way.
  return CallSetState(world, "Closed", error);
}

bool PressSlotCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  return PressOrRelease(world, args, true, error);
}

bool ReleaseSlotCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  return PressOrRelease(world, args, false, error);
}

bool DragSlotCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  const char* usage = "usage: drag-slot CONTAINER INDEX (CONTAINER INDEX | at X Y) [shift] [split] [left|right|middle]";
  if (args.size() < 4) {
    error = usage;
    return false;
  }
  Slot* from = FindSlot(world, args[0], args[1], error);
  if (from == nullptr) return false;
  // The third word picks the form: "at" means a screen point follows, anything else is a container
  // name. A container named "at" therefore cannot be a target.
  const bool atPoint = args[2] == "at";
  if (atPoint && args.size() < 5) {
    error = usage;
    return false;
  }
  Modifiers modifiers;
  // The extra words start after the target. In "drag-slot Inventory 0 at 400 300 shift" that is
  // index 5, and in "drag-slot Inventory 0 Hotbar 2 split" it is index 4.
  if (!ParseModifiers(args, atPoint ? 5 : 4, modifiers, error)) return false;
  // Set before the target is read, so the returns below can leave with keys held; the destructor
  // puts them back in those cases too.
  HeldKeys keys(modifiers);
  bool dragged = false;
  if (atPoint) {
    hearth::Vector2 point;
    if (!ReadFloat(args[3], point.x, error) || !ReadFloat(args[4], point.y, error)) return false;
    dragged = hearth::DragWidget(from->GetGameObject(), point, modifiers.button, error);
  } else {
    Slot* to = FindSlot(world, args[2], args[3], error);
    if (to == nullptr) return false;
    dragged = hearth::DragWidget(from->GetGameObject(), to->GetGameObject(), modifiers.button, error);
  }
  // Runs whether or not the drag succeeded, since a drag that fails may already have run handlers
  // that destroyed something.
  world.FlushDestroyed();
  return dragged;
}

bool EmptyCollectionCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: empty-collection Inventory|Hotbar|Equipment";
    return false;
  }
  InventoryController* inventory = FindInventory(world, error);
  if (inventory == nullptr) return false;
  // Stays null when the word matches none of the three names, and that is how an unknown
  // collection is noticed. Names must match exactly, capitals included.
  const std::vector<std::shared_ptr<ItemHolder>>* holders = nullptr;
  if (args[0] == "Inventory") holders = &inventory->m_InventoryCollection;
  if (args[0] == "Hotbar") holders = &inventory->m_HotbarCollection;
  if (args[0] == "Equipment") holders = &inventory->m_EquipmentHolders;
  if (holders == nullptr) {
    error = "unknown collection '" + args[0] + "' (Inventory, Hotbar, Equipment)";
    return false;
  }
  // Only the items are taken out. The holders stay in the list, so slots bound to them stay bound,
  // and holders that are already empty get no SetItem call.
  for (const std::shared_ptr<ItemHolder>& holder : *holders)
    if (holder->HasItem()) holder->SetItem(nullptr);
  return true;
}

bool HoldKeyCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 2 || (args[0] != "shift" && args[0] != "split") || (args[1] != "down" && args[1] != "up")) {
    error = "usage: hold-key shift|split down|up";
    return false;
  }
  // A reference, so the assignment below changes the shared flag itself. It stays that way across
  // commands until hold-key is used again; HeldKeys only adds to it for a while.
  bool& key = args[0] == "shift" ? InventoryKeys::LeftShift : InventoryKeys::Split;
  key = args[1] == "down";
  return true;
}

namespace {
// These handlers take the world, where the input commands take a CommandContext; CommandEntry
// accepts both. The word given here is what the driver matches, so it has to agree with the usage
// text in the handler.
const CommandEntry s_AddItem("add-item", AddItemCommand);
const CommandEntry s_RemoveItem("remove-item", RemoveItemCommand);
const CommandEntry s_OpenInventory("open-inventory", OpenInventoryCommand);
const CommandEntry s_CloseInventory("close-inventory", CloseInventoryCommand);
const CommandEntry s_PressSlot("press-slot", PressSlotCommand);
const CommandEntry s_ReleaseSlot("release-slot", ReleaseSlotCommand);
const CommandEntry s_DragSlot("drag-slot", DragSlotCommand);
const CommandEntry s_EmptyCollection("empty-collection", EmptyCollectionCommand);
const CommandEntry s_HoldKey("hold-key", HoldKeyCommand);
}  // namespace

}  // namespace app
