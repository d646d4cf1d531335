// The anvil's state section "anvil".
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "crafting/anvil.h"
#include "crafting/anvil_gui.h"
#include "hearth/world.h"
#include "items/savable_item.h"

namespace app {
namespace {

using Emberwild::Anvil;
using Json = nlohmann::json;

// Null for an empty place, which readers tell apart from an object. Durability and its default
// stay null unless the item is initialized and has that property, so an item without one still
// shows its name.
Json Input(const Emberwild::ItemHolder* holder) {
  if (holder == nullptr || !holder->HasItem()) return nullptr;
  const Emberwild::SavableItem& item = *holder->CurrentItem();
  Json input = {{"name", item.Name()}, {"durability", nullptr}, {"default", nullptr}};
  if (const Emberwild::ItemProperty::Value* value = item.Initialized() ? item.GetPropertyValue("Durability") : nullptr) {
    input["durability"] = value->Float().Current();
    input["default"] = value->Float().Default();
  }
  return input;
}

Json Result(const Emberwild::ItemHolder* holder) {
  if (holder == nullptr || !holder->HasItem()) return nullptr;
  return {{"name", holder->CurrentItem()->Name()}};
}

void WriteAnvil(hearth::World& world, Json& section) {
  // The cast is unchecked and relies on the search being made by Anvil's own type.
  auto* anvil = static_cast<Anvil*>(world.FindObjectOfType(Anvil::StaticType()));
  section["present"] = anvil != nullptr;
  // Without an anvil "present" is the only key, so readers must check it before the others.
  if (anvil == nullptr) return;
  section["input"] = Input(anvil->InputHolder().get());
  section["result"] = Result(anvil->ResultHolder().get());
  section["ready"] = anvil->InputItemReadyForRepair.Get();
  section["repairing"] = anvil->Repairing.Active();
  section["progress"] = anvil->RepairProgress.Get();
  Json required = Json::array();
  for (const Anvil::RequiredItem& entry : anvil->RequiredItems())
    required.push_back({{"name", entry.Name}, {"needs", entry.Needs}, {"has", entry.Has}, {"enough", entry.HasEnough()}});
  section["required"] = required;
  auto* gui = static_cast<Emberwild::AnvilGUI*>(world.FindObjectOfType(Emberwild::AnvilGUI::StaticType()));
  // Both branches are Json, so a missing GUI or label becomes JSON null.
  section["text"] = gui != nullptr && gui->m_RequiredItemsText ? Json(gui->m_RequiredItemsText->m_Text) : Json(nullptr);
  // A GUI that is bound to another anvil, or to none, gives false.
  section["shown"] = gui != nullptr && gui->CurrentAnvil() == anvil;
  section["fill"] = gui != nullptr && gui->m_ProgressBar ? Json(gui->m_ProgressBar->FillAmount()) : Json(nullptr);
}

StateSection anvilSection("anvil", WriteAnvil);

}  // namespace
}  // namespace app
