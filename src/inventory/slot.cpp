/*
 * Shows one item holder and passes the player's touches on as messages that carry the slot.
 * LinkWithHolder binds a holder; from then on each Updated event of that holder leads to Refresh,
 * which redraws icon, count and durability and then sends Refreshed. The slot never changes the
 * holder's content itself. The toolkit's pointer, selection and drag calls go through the base
 * widget where it handles them and out as the slot's own messages, and a deselection can be held
 * back while the pointer is over something that should keep the slot selected.
 */
#include "inventory/slot.h"

#include <fmt/format.h>

#include "hearth/canvas_group.h"
#include "hearth/field_codec.h"
#include "hearth/time.h"
#include "hearth/ui_event_system.h"
#include "hearth/world.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"

namespace Emberwild {

namespace {
using HolderCallback = Callback<void(ItemHolder&)>;
constexpr const char* kDurability = "Durability";

// From 0 towards 10 with a step of 3 the result is 0 + 10 × (3 / 10) = 3; from 8 it is 10, because
// a remaining way shorter than the step ends on the target. The test for 0 keeps the division
// defined whatever the step is.
hearth::Vector3 MoveTowards(hearth::Vector3 current, hearth::Vector3 target, float maxStep) {
  const hearth::Vector3 way = target - current;
  const float distance = way.Magnitude();
  if (distance <= maxStep || distance == 0) return target;
  return current + way * (maxStep / distance);
}

void ClearSelection() {
  hearth::EventSystem* system = hearth::EventSystem::Current();
  if (system != nullptr && !system->AlreadySelecting()) system->SetSelectedGameObject(nullptr);
}
}  // namespace

HEARTH_REGISTER(Slot) {
  fields.Add("m_ItemIcon", &Slot::m_ItemIcon);
  fields.Add("m_StackDisplayer", &Slot::m_StackDisplayer);
  fields.Add("m_StackShadow", &Slot::m_StackShadow);
  fields.Add("m_DurabilityBar", &Slot::m_DurabilityBar);
  fields.Add("m_RequiredCategories", &Slot::m_RequiredCategories);
  fields.Add("m_RequiredProperties", &Slot::m_RequiredProperties);
}

// The pointer is borrowed: it is good only as long as the slot, or another owner, keeps the
// holder.
ItemHolder* ItemHolderOf(const Slot* slot) { return slot != nullptr ? slot->ItemHolder().get() : nullptr; }
ItemHolder* ItemHolderOf(const hearth::Ref<Slot>& slot) { return ItemHolderOf(slot.Get()); }

std::string StackText(int count) { return fmt::format("x{0}", count); }

// The count and its plate, shown together; the plate only as wide as the count, so it keeps
// to the corner and never covers the middle of the picture.
void ShowStack(hearth::Text* label, hearth::Image* shadow, int count) {
  // A single item shows no count, and callers pass 0 to hide the count of an empty slot.
  const bool show = count > 1;
  if (label != nullptr) {
    label->SetEnabled(show);
    if (show) label->m_Text = StackText(count);
  }
  if (shadow == nullptr) return;
  shadow->SetEnabled(show);
  if (!show) return;
  if (auto* rect = shadow->GetComponent<hearth::RectTransform>()) {
    constexpr float kPerCharacter = 8, kPadding = 7;
    // A count of 12 reads "x12", three characters, so the plate is 7 + 3 × 8 = 31 wide. The text
    // is plain ASCII, so its size in bytes is its number of characters.
    const float width = kPadding + kPerCharacter * static_cast<float>(StackText(count).size());
    rect->SetSizeDelta({width, rect->SizeDelta().y});
  }
}

hearth::Sprite IconSprite(const ItemData& itemData) {
  // Items name their icon by its file under the content folder; sprites by their texture path.
  std::string_view path = itemData.m_Icon;
  // "textures/icons/apple.png" becomes "icons/apple"; 9 is the length of "textures/" and 4 that of
  // ".png". A path without either part passes through unchanged.
  if (path.starts_with("textures/")) path.remove_prefix(9);
  if (path.ends_with(".png")) path.remove_suffix(4);
  return hearth::Sprite{std::string(path), {}};
}

// ---------------------------------------------------------------- creation

void Slot::Awake() {
  hearth::Selectable::Awake();
  hearth::Transform* parent = GetTransform().Parent();
  // The search starts at the parent, so a container on the slot's own object is not taken for its
  // parent. AllowsItem leaves out the container's check when none is found.
  m_Parent = parent != nullptr ? parent->GetGameObject().GetComponentInParent<ItemContainer>(true) : nullptr;
  ShowStack(m_StackDisplayer.Get(), m_StackShadow.Get(), 0);
  m_DurabilityBar.SetActive(false);
  // A slot bound while its panel was inactive wakes later: it must still show its holder.
  if (m_ItemHolder) Refresh();
}

// A slot that never woke (an inactive one) can still be bound, so the unbinding is here.
Slot::~Slot() { Unlink(); }

// The destructor unlinks again, which does no harm: the first call has already given up the
// holder.
void Slot::OnDestroy() { Unlink(); }

// ---------------------------------------------------------------- content

std::shared_ptr<SavableItem> Slot::CurrentItem() const { return m_ItemHolder ? m_ItemHolder->CurrentItem() : nullptr; }

// The required properties must all be present, while one matching category is enough. Whether the
// slot is already occupied plays no part, so callers test that themselves.
bool Slot::AllowsItem(const SavableItem* item) const {
  if (item == nullptr) return false;
  if (m_Parent && !m_Parent->Accepts(item->ItemData())) return false;
  for (const std::string& property : m_RequiredProperties)
    if (!item->HasProperty(property)) return false;
  if (m_RequiredCategories.Count() == 0) return true;
  for (const std::string& category : m_RequiredCategories)
    if (item->ItemData().m_Category == category) return true;
  return false;
}

// The old holder is unhooked first, or its changes would go on redrawing this slot. As the holder
// is passed by value, binding the one already bound works too: the argument keeps it alive through
// Unlink. A null holder leaves the slot drawn as empty.
void Slot::LinkWithHolder(std::shared_ptr<Emberwild::ItemHolder> holder) {
  Unlink();
  m_ItemHolder = std::move(holder);
  Refresh();
  if (m_ItemHolder) m_ItemHolder->Updated.AddListener(HolderCallback::Bind<&Slot::On_HolderUpdated>(this));
}

void Slot::Unlink() {
  // The listener is removed before the pointer is given up; a holder can outlive the slot and
  // would otherwise call into a destroyed one.
  if (m_ItemHolder) m_ItemHolder->Updated.RemoveListener(HolderCallback::Bind<&Slot::On_HolderUpdated>(this));
  m_ItemHolder.reset();
}

void Slot::On_HolderUpdated(Emberwild::ItemHolder&) { Refresh(); }

void Slot::Refresh() {
  // A slot without an icon draws neither count nor bar, but listeners still get Refreshed.
  if (m_ItemIcon) {
    const SavableItem* item = HasItem() ? m_ItemHolder->CurrentItem().get() : nullptr;
    const bool showDurability = item != nullptr && item->HasProperty(kDurability);
    m_ItemIcon->SetEnabled(item != nullptr);
    ShowStack(m_StackDisplayer.Get(), m_StackShadow.Get(), item != nullptr ? item->CurrentInStack() : 0);
    m_DurabilityBar.SetActive(showDurability);
    if (item != nullptr) m_ItemIcon->m_Sprite = IconSprite(item->ItemData());
    // The value is read without a null test, as showDurability already says that the item has the
    // property.
    if (showDurability) m_DurabilityBar.SetFillAmount(item->GetPropertyValue(kDurability)->Float().Ratio());
  }
  // Sent last, so listeners see a finished slot, and the borrowed item pointer is no longer in use
  // if one of them changes the holder.
  Refreshed.Send(*this);
}

// ---------------------------------------------------------------- looks

hearth::RectTransform* Slot::GetDragTemplate(const SavableItem& forItem, float alpha) {
  // The picture comes over with the copied slot; forItem decides only the count and whether the
  // bar is shown, so it should be the item this slot is showing. Nothing here destroys the copy,
  // so that is left to the caller.
  hearth::GameObject* copy = hearth::Instantiate(GetGameObject());
  if (copy == nullptr) return nullptr;
  if (hearth::Transform* frame = copy->GetTransform().FindDeep("Frame")) hearth::Destroy(&frame->GetGameObject());
  Slot* copiedSlot = copy->GetComponent<Slot>();
  // The copy is only a picture under the pointer, so its slot is switched off and its frame and
  // background are taken away.
  copiedSlot->SetEnabled(false);
  if (hearth::Image* background = copy->GetComponent<hearth::Image>()) background->SetEnabled(false);
  if (copiedSlot->m_ItemIcon) copiedSlot->m_ItemIcon->SetEnabled(true);
  // Slot::Awake hides the count and the bar, so the copy needs them shown again.
  ShowStack(copiedSlot->m_StackDisplayer.Get(), copiedSlot->m_StackShadow.Get(), forItem.CurrentInStack());
  if (forItem.HasProperty(kDurability)) copiedSlot->m_DurabilityBar.SetActive(true);
  copy->AddComponent<hearth::CanvasGroup>()->m_Alpha = alpha;
  return copy->GetComponent<hearth::RectTransform>();
}

void Slot::SetScale(hearth::Vector3 localScale, float duration) {
  if (!IsAlive()) return;
  // Only one scaling runs at a time; two would pull the same transform towards different targets.
  StopRoutine(m_ScaleSetter);
  m_ScaleSetter = StartRoutine(C_SetScale(localScale, duration));
}

hearth::Routine Slot::C_SetScale(hearth::Vector3 localScale, float duration) {
  const double endTime = hearth::Time::NowAsDouble() + duration;
  // The speed is fixed at the start: a distance of 1 over 0.5 seconds gives 2 per second, so a
  // frame of 0.02 seconds moves 0.04. A duration of 0 would divide by zero, hence the test.
  const float speed = duration > 0 ? hearth::Distance(localScale, GetTransform().LocalScale()) / duration : 0;
  while (hearth::Time::NowAsDouble() < endTime) {
    GetTransform().SetLocalScale(
        MoveTowards(GetTransform().LocalScale(), localScale, speed * hearth::Time::DeltaTime()));
    co_await hearth::NextFrame();
  }
}

// ---------------------------------------------------------------- touches

void Slot::OnPointerDown(hearth::PointerEventData& eventData) {
  // The base widget goes first, so listeners find its state already up to date.
  hearth::Selectable::OnPointerDown(eventData);
  PointerDown.Send(eventData, *this);
}

void Slot::OnPointerUp(hearth::PointerEventData& eventData) {
  hearth::Selectable::OnPointerUp(eventData);
  PointerUp.Send(eventData, *this);
}

void Slot::OnSelect(hearth::BaseEventData& eventData) {
  hearth::Selectable::OnSelect(eventData);
  E_Select.Send(eventData, *this);
}

void Slot::OnDeselect(hearth::BaseEventData& eventData) {
  InventoryController* inventory = InventoryController::Instance();
  GUIController* gui = GUIController::Instance();
  const bool keep =
      HasItem() && inventory != nullptr && !inventory->IsClosed() && gui != nullptr && gui->MouseOverSelectionKeeper();
  // A kept slot skips both the message and the base widget's handling, so listeners do not learn
  // of the interruption and the slot goes on looking selected until it is selected again in the
  // next frame.
  if (keep) {
    StartRoutine(C_SelectAgain());
    return;
  }
  // Here the message goes out before the base widget's handling, the other way round from
  // OnSelect.
  E_Deselect.Send(eventData, *this);
  hearth::Selectable::OnDeselect(eventData);
}

// The event system refuses a selection asked for while it is sending one.
hearth::Routine Slot::C_SelectAgain() {
  co_await hearth::NextFrame();
  Select();
}

void Slot::OnBeginDrag(hearth::PointerEventData& eventData) { BeginDrag.Send(eventData, *this); }

void Slot::OnDrag(hearth::PointerEventData& eventData) { Drag.Send(eventData, *this); }

void Slot::OnEndDrag(hearth::PointerEventData& eventData) {
  // Listeners may move the item while handling this, so HasItem is read only afterwards and the
  // visual state fits what the slot holds after the drag.
  EndDrag.Send(eventData, *this);
  if (IsUnderPointer(eventData)) return;
  ClearSelection();
  ForceVisualState(HasItem() ? hearth::SelectionState::Normal : hearth::SelectionState::Disabled);
}

// The icon or the label of this slot is the slot too.
bool Slot::IsUnderPointer(const hearth::PointerEventData& eventData) const {
  const hearth::GameObject* hit = eventData.pointerCurrentRaycast.gameObject.Get();
  // A release over nothing has no hit object and counts as away from the slot.
  return hit != nullptr && hit->GetTransform().IsChildOf(GetTransform());
}

}  // namespace Emberwild
