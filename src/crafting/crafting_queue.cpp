#include "crafting/crafting_queue.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "inventory/item_container.h"
#include "items/item_data.h"
#include "items/item_database.h"
#include "items/jewel_observer.h"

namespace Emberwild {

HEARTH_REGISTER(CraftingQueue) {
  fields.Add("m_Inventory", &CraftingQueue::m_Inventory);
  fields.Add("m_QueueElementTemplate", &CraftingQueue::m_QueueElementTemplate);
  fields.Add("m_QueueParent", &CraftingQueue::m_QueueParent);
  fields.Add("m_MaxElements", &CraftingQueue::m_MaxElements);
}

namespace {

using CraftTryer = Callback<bool(CraftData)>;
using CancelCallback = Callback<void(QueueElement&)>;
using CompleteCallback = Callback<void()>;
using PendingCallback = Callback<void(std::vector<PendingItems>&)>;

long long Needed(int perUnit, int units) { return static_cast<long long>(perUnit) * units; }

}  // namespace

// ---------------------------------------------------------------- first frame

void CraftingQueue::Start() {
  if (!m_Inventory) {
    hearth::Log::Error("[CraftingQueue] - The inventory is not assigned as a reference in the inspector!");
    return;
  }
  if (m_QueueElementTemplate) m_QueueElementTemplate->GetGameObject().SetActive(false);
  m_Controller = InventoryController::Instance();
  if (!m_Controller) return;
  m_Controller->CraftItem.SetTryer(CraftTryer::Bind<&CraftingQueue::Try_CraftItem>(this));
  m_Controller->CollectPendingItems.AddListener(PendingCallback::Bind<&CraftingQueue::On_CollectPendingItems>(this));
}

void CraftingQueue::OnDestroy() {
  if (!m_Controller) return;
  m_Controller->CraftItem.SetTryer({});
  m_Controller->CollectPendingItems.RemoveListener(
      PendingCallback::Bind<&CraftingQueue::On_CollectPendingItems>(this));
}

// ---------------------------------------------------------------- orders

int CraftingQueue::CountElements() const {
  if (!m_QueueParent) return 0;
  int count = 0;
  for (const hearth::Transform* child : m_QueueParent->Children()) {
    if (!child->GetGameObject().ActiveSelf()) continue;
    const QueueElement* element = child->GetGameObject().GetComponent<QueueElement>();
    // A finished or cancelled element lingers until the frame ends; it is no order any more.
    if (element != nullptr && !element->IsDone()) ++count;
  }
  return count;
}

// Anything may try the attempt, so the queue checks what the inspector checked: an order it
// cannot fill would otherwise craft from nothing.
bool CraftingQueue::CanCraft(const CraftData& craftData) const {
  const ItemData* result = craftData.Result;
  if (result == nullptr || !result->IsCraftable() || craftData.Amount < 1) return false;
  for (const RequiredItem& ingredient : result->Recipe().RequiredItems())
    if (m_Inventory->GetItemCount(ingredient.Name()) < Needed(ingredient.Amount(), craftData.Amount)) return false;
  return true;
}

bool CraftingQueue::Try_CraftItem(const CraftData& craftData) {
  if (!m_Inventory || !m_QueueElementTemplate || !m_QueueParent) return false;
  const int count = CountElements();
  if (count >= m_MaxElements || !CanCraft(craftData)) return false;

  hearth::GameObject* copy = GetWorld().Instantiate(m_QueueElementTemplate->GetGameObject(), m_QueueParent.Get());
  // A name of its own, so that each element's cancel button can be told from the others'.
  copy->SetName(fmt::format("Order {0}", ++m_OrdersPlaced));
  copy->SetActive(true);
  copy->GetTransform().SetSiblingIndex(0);
  copy->GetTransform().SetLocalPosition(hearth::Vector3::Zero());
  copy->GetTransform().SetLocalScale(hearth::Vector3::One());
  QueueElement* element = copy->GetComponent<QueueElement>();
  element->Initialize(craftData, *m_Inventory);
  element->Cancel.AddListener(CancelCallback::Bind<&CraftingQueue::On_CraftingCanceled>(this));
  if (count == 0) {
    Activate(*element);
  } else {
    m_Queue.insert(m_Queue.begin(), hearth::Ref<QueueElement>(element));
  }
  return true;
}

void CraftingQueue::Activate(QueueElement& element) {
  m_ActiveElement = &element;
  element.Complete.AddListener(CompleteCallback::Bind<&CraftingQueue::StartNext>(this));
  element.StartCrafting();
}

void CraftingQueue::StartNext() {
  m_ActiveElement = nullptr;
  // Elements destroyed with nothing said (a scene unload) are skipped.
  while (!m_Queue.empty()) {
    hearth::Ref<QueueElement> oldest = m_Queue.back();
    m_Queue.pop_back();
    if (oldest && !oldest->IsDone()) {
      Activate(*oldest);
      return;
    }
  }
}

void CraftingQueue::On_CraftingCanceled(QueueElement& element) {
  std::erase_if(m_Queue, [&element](const hearth::Ref<QueueElement>& waiting) { return waiting.Get() == &element; });
  if (m_ActiveElement.Get() == &element) StartNext();
}

std::vector<QueueElement*> CraftingQueue::Elements() const {
  std::vector<QueueElement*> elements;
  if (!m_QueueParent) return elements;
  for (const hearth::Transform* child : m_QueueParent->Children()) {
    if (!child->GetGameObject().ActiveSelf()) continue;
    QueueElement* element = child->GetGameObject().GetComponent<QueueElement>();
    if (element != nullptr && !element->IsDone()) elements.push_back(element);
  }
  return elements;
}

// ---------------------------------------------------------------- saving

// Every unfinished unit still owns its ingredients: a save keeps them in the saved bag, so an
// order that is still queued or running when the level is left loses nothing.
std::vector<PendingItems> CraftingQueue::PendingIngredients() const {
  std::vector<PendingItems> pending;
  const ItemDatabase* database = m_Controller ? m_Controller->Database() : nullptr;
  if (database == nullptr) return pending;
  for (const QueueElement* element : Elements()) {
    if (element->Result() == nullptr || element->AmountToCraftRemained() <= 0) continue;
    for (const RequiredItem& ingredient : element->Result()->Recipe().RequiredItems()) {
      // Jewels come back through the wallet, which the bag's jewel stacks only mirror.
      if (ingredient.Name() == kJewelItemName) continue;
      const ItemData* data = nullptr;
      if (!database->FindItemByName(ingredient.Name(), data)) continue;
      const long long amount = Needed(ingredient.Amount(), element->AmountToCraftRemained());
      pending.push_back({data, static_cast<int>(std::min<long long>(amount, INT_MAX))});
    }
  }
  return pending;
}

void CraftingQueue::On_CollectPendingItems(std::vector<PendingItems>& pending) {
  for (const PendingItems& entry : PendingIngredients()) pending.push_back(entry);
}

}  // namespace Emberwild
