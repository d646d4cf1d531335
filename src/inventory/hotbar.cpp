#include "inventory/hotbar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/ui_rect_transform.h"
#include "hub/player_event_handler.h"
#include "inventory/consuming.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/savable_item.h"

namespace Emberwild {

HEARTH_REGISTER(Hotbar) {
  fields.Add("m_FirstSelected", &Hotbar::m_FirstSelected);
  fields.Add("m_EnableScrolling", &Hotbar::m_EnableScrolling);
  fields.Add("m_ScrollThreeshold", &Hotbar::m_ScrollThreeshold);
  fields.Add("m_SelectByDigits", &Hotbar::m_SelectByDigits);
  fields.Add("m_SelectedSlotScale", &Hotbar::m_SelectedSlotScale);
  fields.Add("m_FrameColor", &Hotbar::m_FrameColor);
  fields.Add("m_FrameSprite", &Hotbar::m_FrameSprite);
  fields.Add("m_ConsumeVolume", &Hotbar::m_ConsumeVolume);
  fields.Handler("TrySelectSlot", &Hotbar::TrySelectSlot);
}

namespace {

using PointerCallback = Callback<void(hearth::PointerEventData&, Slot&)>;
using RefreshedCallback = Callback<void(Slot&)>;
constexpr const char* kFrameName = "Frame";
constexpr float kDeselectSeconds = 0.2f;
constexpr float kSelectSeconds = 0.1f;

// The typed text as a whole number, spaces around it allowed; false for anything else.
bool ParseTyped(const std::string& text, int& number) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return false;
  const std::size_t end = text.find_last_not_of(" \t") + 1;
  const char* first = text.data() + begin;
  if (*first == '+') ++first;
  const auto [rest, error] = std::from_chars(first, text.data() + end, number);
  return error == std::errc() && rest == text.data() + end;
}

bool InventoryClosed() {
  const InventoryController* inventory = InventoryController::Instance();
  return inventory == nullptr || inventory->IsClosed();
}

// The press that ends here began on the slot itself (or on a picture inside it).
bool PressBeganOn(const hearth::PointerEventData& data, const Slot& slot) {
  const hearth::GameObject* pressed = data.pointerPressRaycast.gameObject.Get();
  return pressed != nullptr && pressed->GetTransform().IsChildOf(slot.GetTransform());
}

}  // namespace

// ---------------------------------------------------------------- creation

void Hotbar::Awake() {
  m_HotbarContainer = GetGameObject().GetComponent<ItemContainer>();
  if (!m_HotbarContainer) {
    hearth::Log::Error("[Hotbar] - There is no item container on the hotbar's object; the hotbar is inert.");
    return;
  }
  m_HotbarContainer->Slot_Refreshed.AddListener(RefreshedCallback::Bind<&Hotbar::On_Slot_Refreshed>(this));
  m_HotbarContainer->Slot_PointerUp.AddListener(PointerCallback::Bind<&Hotbar::On_Slot_PointerUp>(this));
}

void Hotbar::OnDestroy() {
  if (m_HotbarContainer) {
    m_HotbarContainer->Slot_Refreshed.RemoveListener(RefreshedCallback::Bind<&Hotbar::On_Slot_Refreshed>(this));
    m_HotbarContainer->Slot_PointerUp.RemoveListener(PointerCallback::Bind<&Hotbar::On_Slot_PointerUp>(this));
  }
  if (m_Player) {
    m_Player->DestroyEquippedItem.SetTryer(nullptr);
    m_Player->Sleep.RemoveStopListener(Activity::Listener::Bind<&Hotbar::On_SleepStopped>(this));
  }
}

// ---------------------------------------------------------------- first frame

void Hotbar::Start() { StartRoutine(C_FirstFrame()); }

hearth::Routine Hotbar::C_FirstFrame() {
  if (!m_HotbarContainer) co_return;
  if (PlayerEventHandler* player = Player()) {
    m_Player = player;
    player->DestroyEquippedItem.SetTryer(Callback<bool()>::Bind<&Hotbar::Try_DestroyEquippedItem>(this));
    // Waking up puts the first slot in hand.
    player->Sleep.AddStopListener(Activity::Listener::Bind<&Hotbar::On_SleepStopped>(this));
  }
  MakeFrame();
  // The level's restore fills the hotbar on the first frame; the selection equips what it put there.
  co_await hearth::NextFrame();
  TrySelectSlot(m_FirstSelected);
}

void Hotbar::MakeFrame() {
  hearth::GameObject& object = hearth::GameObject::Create(kFrameName);
  object.GetTransform().SetParent(&GetTransform(), false);
  auto* rect = object.AddComponent<hearth::RectTransform>();
  rect->SetAnchoredPosition({0, 0});
  rect->SetSizeDelta({0, 0});
  auto* image = object.AddComponent<hearth::Image>();
  image->m_Sprite = m_FrameSprite;
  image->m_Color = m_FrameColor;
  // The frame lies over the slot: a tap must still reach the slot beneath.
  image->m_RaycastTarget = false;
  image->SetEnabled(false);
  m_Frame = image;
}

// ---------------------------------------------------------------- every frame

void Hotbar::Update() {
  PlayerEventHandler* player = m_Player.Get();
  if (player == nullptr || player->SelectBuildable.Active()) return;
  if (m_SelectByDigits) SelectByDigits();
  if (m_EnableScrolling && InventoryClosed()) Scroll(player->ScrollValue.Get());
}

// Typed text, not key codes: the digits of the number row and the keypad both type a digit.
void Hotbar::SelectByDigits() {
  const std::string typed = hearth::Input::InputString();
  if (typed.empty() && !hearth::Input::AnyKeyDown()) return;
  int number = 0;
  if (ParseTyped(typed, number)) TrySelectSlot(number > 0 ? number - 1 : 0);
}

void Hotbar::Scroll(float value) {
  if (value == 0 || !(m_ScrollThreeshold > 0)) return;
  const float threshold = m_ScrollThreeshold;
  m_CurScrollValue = std::clamp(m_CurScrollValue + value, -threshold, threshold);
  const float target = value >= 0 ? threshold : -threshold;
  if (std::abs(m_CurScrollValue - target) >= std::numeric_limits<float>::denorm_min()) return;
  m_CurScrollValue = 0;
  const int count = SlotCount();
  if (count == 0) return;
  m_LastIndex = ((m_LastIndex + (value >= 0 ? 1 : -1)) % count + count) % count;
  TrySelectSlot(m_LastIndex);
}

// ---------------------------------------------------------------- selection

int Hotbar::SlotCount() const {
  if (!m_HotbarContainer) return 0;
  const std::size_t slots = m_HotbarContainer->Slots().size();
  // Slots past the set-up's holders are hidden and hold nothing.
  if (!m_HotbarContainer->IsSetUp()) return static_cast<int>(slots);
  return static_cast<int>(std::min(slots, m_HotbarContainer->ItemHolders().size()));
}

Slot* Hotbar::SlotAt(int index) const {
  if (index < 0 || index >= SlotCount()) return nullptr;
  return m_HotbarContainer->Slots()[static_cast<std::size_t>(index)].Get();
}

int Hotbar::IndexOf(const Slot& slot) const {
  for (int i = 0; i < SlotCount(); ++i)
    if (SlotAt(i) == &slot) return i;
  return -1;
}

int Hotbar::SelectedIndex() const { return m_SelectedSlot ? IndexOf(*m_SelectedSlot) : -1; }

void Hotbar::TrySelectSlot(int index) {
  const int count = SlotCount();
  // A tryer that refreshes the slot it is handed would otherwise select it again, endlessly.
  if (count == 0 || m_Selecting) return;
  m_Selecting = true;
  index = std::clamp(index, 0, count - 1);
  Slot* slot = SlotAt(index);
  if (slot == nullptr) {
    m_Selecting = false;
    return;
  }
  // The wheel steps on from the slot selected, however it was chosen.
  m_LastIndex = index;
  if (PlayerEventHandler* player = m_Player.Get()) player->ChangeEquippedItem.Try(slot->CurrentItem(), false);
  if (m_SelectedSlot) m_SelectedSlot->SetScale(hearth::Vector3::One(), kDeselectSeconds);
  m_SelectedSlot = slot;
  // A scale from content that is not a positive number would leave the slot unseen.
  const float scale = std::isfinite(m_SelectedSlotScale) && m_SelectedSlotScale > 0 ? m_SelectedSlotScale : 1.0f;
  slot->SetScale(hearth::Vector3::One() * scale, kSelectSeconds);
  if (hearth::Image* frame = m_Frame.Get()) {
    frame->SetEnabled(true);
    hearth::Transform& transform = frame->GetTransform();
    transform.SetParent(&slot->GetTransform(), false);
    transform.SetLocalScale(hearth::Vector3::One());
    auto* frameRect = frame->GetGameObject().GetComponent<hearth::RectTransform>();
    auto* slotRect = slot->GetGameObject().GetComponent<hearth::RectTransform>();
    if (frameRect != nullptr && slotRect != nullptr) {
      // The grid pivots its slots at a corner: the frame goes to the slot's centre, and the
      // Transform says the same as the fields, so the layout keeps it whichever it trusts.
      const hearth::Vector2 centre = slotRect->LocalRect().Center();
      transform.SetLocalPosition({centre.x, centre.y, 0});
      frameRect->SetAnchoredPosition({0, 0});
      frameRect->SetAnchorMin({0.5f, 0.5f});
      frameRect->SetAnchorMax({0.5f, 0.5f});
      frameRect->SetSizeDelta(slotRect->Size());
    } else {
      transform.SetLocalPosition(hearth::Vector3::Zero());
    }
  }
  m_Selecting = false;
}

bool Hotbar::Try_DestroyEquippedItem() {
  PlayerEventHandler* player = m_Player.Get();
  if (player == nullptr || !m_HotbarContainer) return false;
  const std::shared_ptr<SavableItem> equipped = player->EquippedItem.Get();
  if (equipped == nullptr) return false;
  for (int i = 0; i < SlotCount(); ++i) {
    Slot* slot = SlotAt(i);
    if (slot == nullptr || slot->CurrentItem() != equipped) continue;
    player->ChangeEquippedItem.Try(nullptr, true);
    slot->ItemHolder()->SetItem(nullptr);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- handlers

void Hotbar::On_Slot_PointerUp(hearth::PointerEventData& data, Slot& slot) {
  const int index = IndexOf(slot);
  if (index < 0 || !PressBeganOn(data, slot)) return;
  TrySelectSlot(index);
  // A tap eats or drinks; a drag that began here only carries the item away.
  if (data.dragging || !m_Player || !m_SelectedSlot || !m_SelectedSlot->ItemHolder()) return;
  ConsumeOneUnit(*m_SelectedSlot->ItemHolder(), *m_Player, m_ConsumeVolume);
}

// A changed item in the selected slot (used up, broken, swapped) is equipped again.
void Hotbar::On_Slot_Refreshed(Slot& slot) {
  if (&slot != m_SelectedSlot.Get()) return;
  const int index = IndexOf(slot);
  if (index >= 0) TrySelectSlot(index);
}

void Hotbar::On_SleepStopped() { TrySelectSlot(0); }

}  // namespace Emberwild
