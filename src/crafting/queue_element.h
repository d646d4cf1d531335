#pragma once
/// One order of the crafting queue on screen: its icon, the time left on the unit in progress
/// with the units left, a progress bar, and the stepped routine that crafts it unit by unit.

#include "framework/event_primitives.h"
#include "hearth/component.h"
#include "hearth/routine.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"
#include "inventory/craft_data.h"

namespace Emberwild {

class ItemContainer;
struct ItemData;

/// "{0}s (x{1})": seconds left on the unit, units left.
std::string RemainedTimeText(long long seconds, int units);
/// The ceiling of `seconds`, but a time within a thousandth of a whole second is that second.
long long WholeSecondsLeft(float seconds);

/// A craft order: initialised once (which takes the ingredients), then crafted when the queue starts it.
class QueueElement : public hearth::Behaviour {
  HEARTH_TYPE(QueueElement, hearth::Behaviour)
 public:
  /// Sent with the element when it is cancelled.
  Message<QueueElement&> Cancel;
  /// Sent when the whole order is finished.
  Message<> Complete;
  hearth::Ref<hearth::Image> m_Icon;
  /// "{0}s (x{1})".
  hearth::Ref<hearth::Text> m_RemainedTime;
  /// Fill 0 to 1 for the unit in progress.
  hearth::Ref<hearth::Image> m_ProgressBar;

  const CraftData& Order() const { return m_CraftData; }
  const ItemData* Result() const { return m_Result; }
  /// Units not yet finished, the unit in progress included.
  int AmountToCraftRemained() const { return m_AmountToCraftRemained; }
  bool IsInitialized() const { return m_Initialized; }
  /// Its routine runs.
  bool IsCrafting() const;
  /// Seconds left on the unit in progress (the recipe's duration before it starts).
  float UnitTimeLeft() const { return m_UnitTimeLeft; }
  /// Finished or cancelled: it no longer counts as an order and goes at the end of the frame.
  bool IsDone() const { return m_Done; }

  /// Takes the ingredients of the whole order from `inventory` and shows the order; only once.
  void Initialize(const CraftData& craftData, ItemContainer& inventory);
  /// Starts the crafting routine; only once initialised.
  void StartCrafting();
  /// Bound to the cancel button: gives back the ingredients of every unfinished unit.
  void CancelCrafting();

 protected:
  void OnDestroy() override;

 private:
  hearth::Routine C_Update();
  void FinishUnit();
  void FinishOrder();
  void ShowRemained(float unitSeconds);
  void Refund();
  void RefundJewels(int amount, bool publish);

  CraftData m_CraftData;
  const ItemData* m_Result = nullptr;
  hearth::Ref<ItemContainer> m_Inventory;
  int m_AmountToCraftRemained = 0;
  bool m_Initialized = false;
  bool m_Done = false;
  float m_UnitTimeLeft = 0;
  hearth::RoutineHandle m_Routine;
};

}  // namespace Emberwild
