#include "crafting/queue_element.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "crafting/crafted_items.h"
#include "hearth/field_codec.h"
#include "hearth/time.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/item_data.h"
#include "hearth/preferences.h"
#include "items/item_database.h"
#include "items/jewel_observer.h"
#include "rewards/game_tasks.h"
#include "rewards/gametask.h"
#include "rewards/main_ui.h"

namespace Emberwild {

HEARTH_REGISTER(QueueElement) {
  fields.Add("m_Icon", &QueueElement::m_Icon);
  fields.Add("m_RemainedTime", &QueueElement::m_RemainedTime);
  fields.Add("m_ProgressBar", &QueueElement::m_ProgressBar);
  fields.Handler("CancelCrafting", &QueueElement::CancelCrafting);
}

namespace {

constexpr const char* kStoredJewelsKey = "myJewels";

// Counts of absurd orders are held at the largest int rather than wrapped around.
int Units(int perUnit, int units) {
  const long long total = static_cast<long long>(std::max(perUnit, 0)) * std::max(units, 0);
  return static_cast<int>(std::min<long long>(total, INT_MAX));
}

}  // namespace

std::string RemainedTimeText(long long seconds, int units) { return fmt::format("{0}s (x{1})", seconds, units); }

bool QueueElement::IsCrafting() const { return m_Routine && IsRunning(m_Routine); }

// ---------------------------------------------------------------- the order

void QueueElement::Initialize(const CraftData& craftData, ItemContainer& inventory) {
  if (m_Initialized || craftData.Result == nullptr) return;
  for (const RequiredItem& ingredient : craftData.Result->Recipe().RequiredItems())
    inventory.RemoveItems(ingredient.Name(), Units(craftData.Amount, ingredient.Amount()));
  m_CraftData = craftData;
  m_Result = craftData.Result;
  m_Inventory = &inventory;
  m_AmountToCraftRemained = craftData.Amount;
  m_UnitTimeLeft = static_cast<float>(m_Result->Recipe().Duration());
  if (m_Icon) m_Icon->m_Sprite = IconSprite(*m_Result);
  if (m_RemainedTime) m_RemainedTime->m_Text = RemainedTimeText(m_Result->Recipe().Duration(), craftData.Amount);
  if (m_ProgressBar) m_ProgressBar->SetFillAmount(0);
  m_Initialized = true;
}

void QueueElement::StartCrafting() {
  if (!m_Initialized || m_Done || IsCrafting()) return;
  m_Routine = StartRoutine(C_Update());
}

void QueueElement::CancelCrafting() {
  if (m_Done) return;
  m_Done = true;
  if (m_Routine) StopRoutine(m_Routine);
  Refund();
  m_AmountToCraftRemained = 0;
  Cancel.Send(*this);
  hearth::Destroy(&GetGameObject());
}

void QueueElement::Refund() {
  if (m_AmountToCraftRemained <= 0 || m_Result == nullptr || !m_Inventory) return;
  const InventoryController* controller = InventoryController::Instance();
  const ItemDatabase* database = controller != nullptr ? controller->Database() : nullptr;
  // Everything that fits goes into the bag first: each drop runs the bag save, which must
  // find the whole refund in the bag or on the ground.
  std::vector<std::pair<const ItemData*, int>> leftOver;
  for (const RequiredItem& ingredient : m_Result->Recipe().RequiredItems()) {
    const int amount = Units(m_AmountToCraftRemained, ingredient.Amount());
    // Jewel stacks mirror the wallet: a stack added beside it would be set back to the wallet's count.
    if (ingredient.Name() == kJewelItemName) {
      RefundJewels(amount, true);
      continue;
    }
    const ItemData* data = nullptr;
    if (database == nullptr || !database->FindItemByName(ingredient.Name(), data)) continue;
    if (const int rest = AddToContainer(*m_Inventory, *data, amount); rest > 0) leftOver.emplace_back(data, rest);
  }
  m_AmountToCraftRemained = 0;
  for (const auto& [data, rest] : leftOver) DropBesidePlayer(*data, rest);
}

void QueueElement::OnDestroy() {
  if (m_Done) return;
  m_Done = true;
  // Destroyed with its level while unfinished: the level save keeps the other ingredients in
  // the saved bag, but jewels live in the wallet, which is stored as it changes.
  if (m_Result == nullptr || m_AmountToCraftRemained <= 0) return;
  for (const RequiredItem& ingredient : m_Result->Recipe().RequiredItems())
    if (ingredient.Name() == kJewelItemName) RefundJewels(Units(m_AmountToCraftRemained, ingredient.Amount()), false);
}

// While the level goes away the wallet and the bag may be gone: the store alone is written,
// and the next wallet reads the count from it.
void QueueElement::RefundJewels(int amount, bool publish) {
  if (amount <= 0) return;
  MainUi::AddJewels(amount);
  MainUi* wallet = publish ? MainUi::Instance() : nullptr;
  if (wallet != nullptr) {
    wallet->refleshJewels();
    return;
  }
  GetWorld().Prefs().SetInt(kStoredJewelsKey, MainUi::myJewels);
}

// ---------------------------------------------------------------- routine

hearth::Routine QueueElement::C_Update() {
  const float duration = static_cast<float>(m_Result->Recipe().Duration());
  while (m_AmountToCraftRemained > 0) {
    m_UnitTimeLeft = duration;
    while (m_UnitTimeLeft > 0) {
      co_await hearth::NextFrame();
      m_UnitTimeLeft = std::max(m_UnitTimeLeft - hearth::Time::DeltaTime(), 0.0f);
      ShowRemained(m_UnitTimeLeft);
      if (m_ProgressBar) m_ProgressBar->SetFillAmount(duration > 0 ? 1 - m_UnitTimeLeft / duration : 1);
    }
    FinishUnit();
  }
  FinishOrder();
}

// Frame times summed in floats drift: a unit with 2 s left would read 3s after a few frames of
// error. A time within a thousandth of a whole second reads as that second.
long long WholeSecondsLeft(float seconds) {
  const double rounded = std::round(seconds);
  if (std::abs(seconds - rounded) < 1e-3) return static_cast<long long>(rounded);
  return static_cast<long long>(std::ceil(seconds));
}

void QueueElement::ShowRemained(float unitSeconds) {
  if (m_RemainedTime) m_RemainedTime->m_Text = RemainedTimeText(WholeSecondsLeft(unitSeconds), m_AmountToCraftRemained);
}

void QueueElement::FinishUnit() {
  // Counted as done before it is added: a drop's bag save must not also keep its ingredients.
  --m_AmountToCraftRemained;
  if (m_Inventory) AddOrDropBesidePlayer(*m_Inventory, *m_Result, 1);
  if (m_ProgressBar) m_ProgressBar->SetFillAmount(0);
  ShowRemained(0);
}

void QueueElement::FinishOrder() {
  m_Done = true;
  Complete.Send();
  if (const std::optional<GameTaskId> task = CraftingTaskOf(m_Result->Category())) CompleteGameTask(*task);
  if (InventoryController* inventory = InventoryController::Instance()) inventory->GetInventoryItem();
  if (MainUi* wallet = MainUi::Instance()) wallet->refleshJewels();
  hearth::Destroy(&GetGameObject());
}

}  // namespace Emberwild
