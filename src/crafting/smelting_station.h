#pragma once
/// A furnace or campfire of the level: fuel, one input and a row of loot holders.

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/interactable_object.h"
#include "framework/interaction_subject.h"
#include "hearth/field_codec.h"
#include "hearth/routine.h"
#include "items/item_holder.h"
#include "items/item_property.h"

namespace hearth {
class AudioSource;
class ParticleSystem;
class World;
}  // namespace hearth

namespace Emberwild {

class DamageArea;
class Firelight;

/// Which kind of station: the inventory opens a different screen for each.
enum class SmeltingStationType { Furnace = 0, Campfire = 1 };

/// "Furnace" or "Campfire".
const char* ToString(SmeltingStationType type);

/// A station that burns fuel and turns input items into their burn results, 0.1 s at a time.
class SmeltingStation : public InteractableObject, public IInventoryTrigger {
  HEARTH_TYPE(SmeltingStation, InteractableObject)
 public:
  /// Seconds of game time between two steps of the burn.
  static constexpr double UPDATE_INTERVAL = 0.1;
  /// The warning of an input that burned without a known result.
  static constexpr const char* kNoResultWarning =
      "The item has burned but no result was given, make sure the item has the 'Burn Result' property, so we know "
      "what to add as a result of burning / smelting.";

  /// Whether the fire burns; false from the first frame until fuel lights it.
  Value<bool> IsBurning{false};
  /// Progress of the input unit being smelted, 0 to 1; 0 whenever the station is out.
  Value<float> Progress{0};
  /// Declared for listeners; the station never sends it.
  Message<> BurnedItem;

  SmeltingStationType m_Type = SmeltingStationType::Furnace;
  int m_LootContainerSize = 6;
  hearth::Ref<hearth::ParticleSystem> m_Fire;
  hearth::Ref<hearth::AudioSource> m_FireSource;
  hearth::Ref<Firelight> m_FireLight;
  /// Volume of the fire sound while burning.
  float m_FireVolume = 0.6f;
  /// Optional zone that hurts while the fire burns.
  hearth::Ref<DamageArea> m_DamageArea;

  /// Made on the station's first frame; the level save and restore read and fill them.
  const std::shared_ptr<ItemHolder>& FuelSlot() const { return m_FuelSlot; }
  /// The input holder, made on the first frame.
  const std::shared_ptr<ItemHolder>& InputSlot() const { return m_InputSlot; }
  /// The loot holders, `m_LootContainerSize` of them, made on the first frame.
  const std::vector<std::shared_ptr<ItemHolder>>& LootSlots() const { return m_LootSlots; }
  /// Replaces the fuel holder; the station listens to the new one only.
  void SetFuelSlot(std::shared_ptr<ItemHolder> holder);
  /// Replaces the input holder; the station listens to the new one only.
  void SetInputSlot(std::shared_ptr<ItemHolder> holder);
  /// Replaces the loot holders.
  void SetLootSlots(std::vector<std::shared_ptr<ItemHolder>> holders);

  /// The name of what the input in progress turns into; empty while out.
  const std::string& ItemResult() const { return m_ItemResult; }
  /// Whether the burn routine runs.
  bool IsBurnRoutineRunning() const;

  /// Whether the station is one of the level's. A building piece's template and its preview
  /// copies carry a station that is not: it is neither numbered, saved, restored nor opened.
  bool InPlay() const { return m_InPlay; }
  void SetInPlay(bool inPlay) { m_InPlay = inPlay; }

  /// A furnace tries the inventory's `OpenFurnace` with itself, a campfire `OpenCampfire`.
  void OnInteract(PlayerEventHandler& player) override;
  /// Bound handler: lights the fire by hand when there is fuel and it is out.
  void setFire();
  /// Bound handler: puts the fire out.
  void StopBurning();
  /// Puts the fire out and empties the fuel, the input and the loot; answers the very items
  /// they held, for a station that goes away with what it held.
  std::vector<std::shared_ptr<SavableItem>> TakeContents();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  std::shared_ptr<ItemHolder> m_FuelSlot;
  std::shared_ptr<ItemHolder> m_InputSlot;
  std::vector<std::shared_ptr<ItemHolder>> m_LootSlots;

 private:
  void On_HolderUpdated(ItemHolder& holder);
  void OnChanged_IsBurning();
  void ReplaceHolder(std::shared_ptr<ItemHolder>& slot, std::shared_ptr<ItemHolder> holder);

  bool HasFuel() const;
  void Ignite();
  void ReadFuelClock();
  void ReadInput();
  void StartBurnRoutine(bool keepStep);
  hearth::Routine C_Burn(double firstWait);
  /// One step of the input; false when the routine must end.
  bool BurnInput();
  /// One step of the fuel; false when the routine must end.
  bool BurnFuel();
  /// Puts one unit of the result into the loot; false when the loot has no room for it.
  void DeliverResult();
  void FadeFireSound(float volume);

  hearth::WaitSeconds m_UpdateInterval{UPDATE_INTERVAL};
  hearth::RoutineHandle m_BurningHandler;
  /// The clocks are the items' own property values; these keep their items alive.
  std::shared_ptr<ItemProperty::Value> m_BurnTimeProperty;
  std::shared_ptr<ItemProperty::Value> m_FuelTimeProperty;
  std::string m_ItemResult;
  /// Game clock of the next burn step, kept across restarts of the routine.
  double m_NextStepAt = 0;
  bool m_InPlay = true;
};

/// The level's smelting stations in play, inactive ones included, in the one order every numbering
/// of stations uses: scene objects by instance id, then those made at run time, oldest first.
std::vector<SmeltingStation*> FindSmeltingStations(hearth::World& world);

}  // namespace Emberwild

/// Content names the kinds ("Campfire") or gives their numbers.
template <>
struct hearth::EnumNames<Emberwild::SmeltingStationType> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Furnace", 0}, {"Campfire", 1}};
    return names;
  }
};
