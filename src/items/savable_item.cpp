#include "items/savable_item.h"

#include <algorithm>
#include <utility>

#include "hearth/log.h"
#include "items/item_database.h"

namespace Emberwild {

namespace {
using ForwardCallback = Callback<void(ItemProperty::Value&)>;

constexpr const char* kNotInitialized =
    "[SavableItem] - This SavableItem is not initialized, probably it was loaded and not initialized! (call OnLoad() "
    "after loading / deserializing).";
constexpr const char* kNoDatabase =
    "[SavableItem] - This item couldn't be initialized and will not function properly. The item database provided "
    "is null!";
constexpr const char* kNotInDatabase =
    "[SavableItem] - This item couldn't be initialized and will not function properly. No item with the name {0} was "
    "found in the database!";
}  // namespace

SavableItem::SavableItem(const Emberwild::ItemData& data, int currentInStack,
                         const std::vector<ItemProperty::Value>* customPropertyValues)
    : m_ItemData(&data) {
  // The inner max keeps the upper bound at 1 or more, because std::clamp is undefined when its
  // bounds cross. With a stack size of 20, a count of 50 becomes 20 and 0 becomes 1; with a stack
  // size of 0, any count becomes 1.
  SetCurrentInStack(std::clamp(currentInStack, 1, std::max(1, data.m_StackSize)));
  const std::vector<ItemProperty::Value>& templates =
      customPropertyValues != nullptr ? *customPropertyValues : data.m_PropertyValues;
  // Reserved once: the values never move, so the references handed out stay good.
  m_CurrentPropertyValues.reserve(templates.size());
  for (const ItemProperty::Value& value : templates) m_CurrentPropertyValues.push_back(value.GetClone());
  m_Initialized = true;
  ListenToValues();
}

SavableItem::SavableItem(RestoredTag, int id, std::string name, int currentInStack,
                         std::vector<ItemProperty::Value> propertyValues)
    : m_RestoredData(std::make_unique<Emberwild::ItemData>()),
      m_CurrentInStack(currentInStack),
      m_CurrentPropertyValues(std::move(propertyValues)) {
  m_RestoredData->m_Id = id;
  m_RestoredData->m_Name = std::move(name);
  m_ItemData = m_RestoredData.get();
}

std::shared_ptr<SavableItem> SavableItem::Restored(int id, std::string name, int currentInStack,
                                                   std::vector<ItemProperty::Value> propertyValues) {
  // Uses new because std::make_shared cannot reach the private constructor. The count is taken as
  // given, without the clamp a fresh item gets.
  return std::shared_ptr<SavableItem>(
      new SavableItem(RestoredTag{}, id, std::move(name), currentInStack, std::move(propertyValues)));
}

SavableItem::~SavableItem() = default;

void SavableItem::SetCurrentInStack(int count) {
  m_CurrentInStack = count;
  StackChanged.Send();
}

bool SavableItem::CheckInitialized() const {
  if (!m_Initialized) hearth::Log::Error(kNotInitialized);
  return m_Initialized;
}

bool SavableItem::HasProperty(std::string_view name) const { return GetPropertyValue(name) != nullptr; }

const ItemProperty::Value* SavableItem::GetPropertyValue(std::string_view name) const {
  if (!CheckInitialized()) return nullptr;
  for (const ItemProperty::Value& value : m_CurrentPropertyValues)
    if (value.Name() == name) return &value;
  return nullptr;
}

ItemProperty::Value* SavableItem::GetPropertyValue(std::string_view name) {
  // Casting const away is legitimate here: this overload runs on a non-const item, so the value
  // found is not const either.
  return const_cast<ItemProperty::Value*>(std::as_const(*this).GetPropertyValue(name));
}

bool SavableItem::FindPropertyValue(std::string_view name, ItemProperty::Value*& value) {
  // A miss overwrites the caller's pointer with null.
  value = GetPropertyValue(name);
  return value != nullptr;
}

std::string SavableItem::GetDescription(int index) const { return GetDescription(index, false); }

std::string SavableItem::GetDescription(int index, bool english) const {
  const std::vector<std::string>& descriptions = m_ItemData->DescriptionsIn(english);
  if (index < 0 || static_cast<std::size_t>(index) >= descriptions.size()) return "";
  std::vector<std::string> arguments;
  arguments.reserve(m_CurrentPropertyValues.size());
  for (const ItemProperty::Value& value : m_CurrentPropertyValues) arguments.push_back(value.ToString());
  std::string text;
  FormatDescription(descriptions[static_cast<std::size_t>(index)], arguments, text);
  return text;
}

void SavableItem::OnLoad(const ItemDatabase* itemDatabase) {
  if (itemDatabase == nullptr) return hearth::Log::Error(kNoDatabase);
  const Emberwild::ItemData* found = nullptr;
  if (!itemDatabase->FindItemById(Id(), found)) {
    std::string text = kNotInDatabase;
    text.replace(text.find("{0}"), 3, Name());
    return hearth::Log::Error(text);
  }
  m_ItemData = found;
  m_RestoredData.reset();
  m_Initialized = true;
  ListenToValues();
}

void SavableItem::Forward(ItemProperty::Value& value) { PropertyChanged.Send(value); }

void SavableItem::ListenToValues() {
  const auto forwarder = ForwardCallback::Bind<&SavableItem::Forward>(this);
  // Taken away first, so an item bound twice still forwards each change once.
  for (ItemProperty::Value& value : m_CurrentPropertyValues) {
    value.Changed.RemoveListener(forwarder);
    value.Changed.AddListener(forwarder);
  }
}

}  // namespace Emberwild
