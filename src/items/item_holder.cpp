#include "items/item_holder.h"

#include <algorithm>
#include <cstdint>

#include "items/jewel_observer.h"

namespace Emberwild {

namespace {
using StackCallback = Callback<void()>;
using PropertyCallback = Callback<void(ItemProperty::Value&)>;
}  // namespace

ItemHolder::~ItemHolder() {
  // The item may outlive the holder (a dropped stack): it must not call a holder that is gone.
  if (m_CurrentItem) StopListening(*m_CurrentItem);
}

void ItemHolder::Listen(SavableItem& item) {
  item.PropertyChanged.AddListener(PropertyCallback::Bind<&ItemHolder::On_PropertyChanged>(this));
  item.StackChanged.AddListener(StackCallback::Bind<&ItemHolder::On_StackChanged>(this));
}

void ItemHolder::StopListening(SavableItem& item) {
  item.PropertyChanged.RemoveListener(PropertyCallback::Bind<&ItemHolder::On_PropertyChanged>(this));
  item.StackChanged.RemoveListener(StackCallback::Bind<&ItemHolder::On_StackChanged>(this));
}

void ItemHolder::On_StackChanged() { Updated.Send(*this); }

void ItemHolder::On_PropertyChanged(ItemProperty::Value&) {}

void ItemHolder::SetItem(std::shared_ptr<SavableItem> item) {
  if (m_CurrentItem) StopListening(*m_CurrentItem);
  m_CurrentItem = std::move(item);
  if (m_CurrentItem) Listen(*m_CurrentItem);
  Updated.Send(*this);
}

bool ItemHolder::TryAddItem(const Emberwild::ItemData& itemData, int amount, int& added,
                            const std::vector<ItemProperty::Value>* customPropertyValues) {
  added = 0;
  if (m_CurrentItem && m_CurrentItem->Id() != itemData.m_Id) return false;
  if (!m_CurrentItem) {
    m_CurrentItem = std::make_shared<SavableItem>(itemData, 1, customPropertyValues);
    m_CurrentItem->SetCurrentInStack(0);
    Listen(*m_CurrentItem);
  }
  // Kept alive here: an Updated listener may replace the holder's content.
  const std::shared_ptr<SavableItem> item = m_CurrentItem;
  const std::int64_t old = item->CurrentInStack();
  // A negative amount would take items away through an add; a stack already over its size
  // (a wallet-written jewel count) is left as it is rather than cut down.
  const std::int64_t wanted = old + std::max(amount, 0);
  const std::int64_t fresh = std::max(old, std::min<std::int64_t>(wanted, itemData.m_StackSize));
  item->SetCurrentInStack(static_cast<int>(fresh));
  added = static_cast<int>(fresh - old);
  Updated.Send(*this);
  return added > 0;
}

void ItemHolder::RemoveFromStack(int amount, int& removed) {
  removed = 0;
  if (!m_CurrentItem) return;
  const std::shared_ptr<SavableItem> item = m_CurrentItem;
  const int count = item->CurrentInStack();
  // A negative amount would add items through a removal.
  amount = std::max(amount, 0);
  if (amount < count) {
    const int fresh = std::max(count - amount, 0);
    removed = count - fresh;
    item->SetCurrentInStack(fresh);
    Updated.Send(*this);
  } else {
    removed = count;
    SetItem(nullptr);
  }
  ReportJewelsRemoved(*item, removed);
}

void ItemHolder::RemoveFromStack(int amount) {
  if (!m_CurrentItem) return;
  const std::shared_ptr<SavableItem> item = m_CurrentItem;
  const int count = item->CurrentInStack();
  const int fresh = std::max(count - std::max(amount, 0), 0);
  item->SetCurrentInStack(fresh);
  Updated.Send(*this);
  ReportJewelsRemoved(*item, count - fresh);
}

void ItemHolder::ReportJewelsRemoved(const SavableItem& item, int count) {
  if (count > 0 && item.Name() == kJewelItemName) CurrentJewelObserver().OnJewelsRemoved(*this, count);
}

}  // namespace Emberwild
