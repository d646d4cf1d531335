// Eating and drinking one unit: what each change property does, and what is left.
#include "inventory/consuming.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hearth/audio.h"
#include "hearth/game_object.h"
#include "hearth/ui_event_system.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "items/item_data.h"
#include "items/item_holder.h"
#include "items/savable_item.h"

namespace Emberwild {
namespace {

using ItemProperty::Type;

// One random whole-number property. The minimum can be drawn and the maximum cannot, so {12, 13}
// yields 12 each time.
struct Change {
  const char* property;
  int min;
  int max;
};

// The item and its stack come first, then the state expected after one call. Thirst starts at 40
// and hunger at 30 in each case, so those values mean "unchanged".
struct ConsumeCase {
  const char* label;
  bool canConsume;
  std::vector<Change> changes;
  bool sound;
  int stack;
  // Expected afterwards.
  bool consumed;
  float thirst;
  float hunger;
  // Empty means that no health change was requested at all, which is different from a requested
  // change of zero.
  std::optional<float> healthDelta;
  int left;  // 0: the holder is empty
};

// A bare hub whose health change is only recorded, so the item's own draw shows.
class Consuming : public ::testing::TestWithParam<ConsumeCase> {
 protected:
  // Create is given no world; the world member is already built when this body runs.
  Consuming() {
    hearth::Audio::Reset();
    hub = hearth::GameObject::Create("Player").AddComponent<PlayerEventHandler>();
    hub->Thirst.Set(40);
    hub->Hunger.Set(30);
    // The request is accepted and its amount kept, but no health value is altered.
    hub->ChangeHealth.SetTryer(Callback<bool(HealthEventData)>([this](HealthEventData data) {
      healthDelta = data.Delta;
      return true;
    }));
  }
  ~Consuming() override { hearth::Audio::Reset(); }

  // Builds an item carrying just the properties the case asks for, so an effect can be traced to
  // one of them. Without kCanConsume the remaining properties must have no effect.
  ItemData Item(const ConsumeCase& c) {
    ItemData data;
    data.m_Name = "Test Meal";
    data.m_StackSize = 10;
    if (c.canConsume) data.m_PropertyValues.emplace_back(kCanConsume, Type::None);
    for (const Change& change : c.changes)
      data.m_PropertyValues.emplace_back(change.property, Type::RandomInt, ItemProperty::RandomInt(change.min, change.max));
    if (c.sound) {
      auto* clip = static_cast<hearth::AudioClip*>(world.GetResources().LoadAsset("Audio/Items/Drink"));
      EXPECT_NE(clip, nullptr);
      data.m_PropertyValues.emplace_back("Consume Sound", Type::Sound, ItemProperty::SoundClip(clip));
    }
    return data;
  }

  hearth::World world;
  PlayerEventHandler* hub = nullptr;
  std::optional<float> healthDelta;
};

// The return value, both needs, the health request, the stack and the sound are checked together,
// so a refused item is also shown to have no side effects. For "allThree", thirst goes from 40 to
// 45, hunger from 30 to 55, health is asked for -4, and one of two units is left.
TEST_P(Consuming, OneUnitChangesTheNeedsByItsPropertiesAndLeavesTheRest) {
  const ConsumeCase& c = GetParam();
  const ItemData data = Item(c);
  ItemHolder holder;
  holder.SetItem(std::make_shared<SavableItem>(data, c.stack));

  EXPECT_EQ(ConsumeOneUnit(holder, *hub, 0.6f), c.consumed);

  EXPECT_FLOAT_EQ(hub->Thirst.Get(), c.thirst);
  EXPECT_FLOAT_EQ(hub->Hunger.Get(), c.hunger);
  EXPECT_EQ(healthDelta, c.healthDelta);
  EXPECT_EQ(holder.HasItem() ? holder.CurrentItem()->CurrentInStack() : 0, c.left);
  // The "notConsumable" case has a sound property but expects silence, so having the property is
  // not enough by itself.
  const bool played = c.consumed && c.sound;
  ASSERT_EQ(hearth::Audio::Played().size(), played ? 1u : 0u);
  if (played) {
    EXPECT_EQ(hearth::Audio::Played()[0].clip, "Audio/Items/Drink");
    EXPECT_FALSE(hearth::Audio::Played()[0].spatial);
    EXPECT_FLOAT_EQ(hearth::Audio::Played()[0].volume, 0.6f);
  }
}

// One-wide ranges draw their minimum, so each change is exact.
INSTANTIATE_TEST_SUITE_P(
    Cases, Consuming,
    ::testing::Values(
        ConsumeCase{"onlyTheSound", true, {}, true, 3, true, 40, 30, std::nullopt, 2},
        ConsumeCase{"thirst", true, {{"Thirst Change", 12, 13}}, true, 3, true, 52, 30, std::nullopt, 2},
        ConsumeCase{"allThree", true, {{"Thirst Change", 5, 6}, {"Hunger Change", 25, 26}, {"Health Change", -4, -3}},
                    false, 2, true, 45, 55, -4.0f, 1},
        ConsumeCase{"theNeedsAreNotClampedHere", true, {{"Hunger Change", 90, 91}}, false, 1, true, 40, 120,
                    std::nullopt, 0},
        ConsumeCase{"theLastUnitEmptiesTheHolder", true, {{"Thirst Change", 1, 2}}, true, 1, true, 41, 30, std::nullopt, 0},
        ConsumeCase{"notConsumable", false, {{"Thirst Change", 12, 13}}, true, 3, false, 40, 30, std::nullopt, 3}),
    [](const ::testing::TestParamInfo<ConsumeCase>& param) { return std::string(param.param.label); });

// 400 units are taken from a stack of 1000, so the holder cannot run empty during the loop.
TEST(ConsumingDraws, AChangeIsAFreshDrawWithinMinAndBelowMax) {
  hearth::World world;
  auto* hub = hearth::GameObject::Create("Player").AddComponent<PlayerEventHandler>();
  ItemData data;
  data.m_Name = "Water";
  data.m_StackSize = 1000;
  data.m_PropertyValues.emplace_back(kCanConsume, Type::None);
  data.m_PropertyValues.emplace_back("Thirst Change", Type::RandomInt, ItemProperty::RandomInt(10, 20));
  ItemHolder holder;
  holder.SetItem(std::make_shared<SavableItem>(data, 1000));
  // Indexed by the drawn value itself; entries 0 to 9 stay at zero and are not checked.
  std::vector<int> seen(20, 0);
  for (int i = 0; i < 400; ++i) {
    // Starting again from zero makes the thirst after the call equal to the draw.
    hub->Thirst.Set(0);
    ASSERT_TRUE(ConsumeOneUnit(holder, *hub, 1));
    const int raised = static_cast<int>(hub->Thirst.Get());
    ASSERT_GE(raised, 10);
    // Besides checking the upper bound, this stops the test before the value is used as an index
    // past the end of `seen`.
    ASSERT_LT(raised, 20);
    ++seen[static_cast<std::size_t>(raised)];
  }
  // If the ten values are equally likely, the chance of one missing from 400 draws is 0.9 to the
  // power 400, about 5e-19, so a random failure is not a practical concern.
  for (int value = 10; value < 20; ++value) EXPECT_GT(seen[static_cast<std::size_t>(value)], 0) << value;
}

// A stack of two lets one test show both sides: the first unit leaves the selection alone, and
// only the second, which empties the holder, clears it.
TEST(ConsumingSelection, TheLastUnitClearsTheWidgetSelection) {
  hearth::World world;
  auto* system = hearth::GameObject::Create("EventSystem").AddComponent<hearth::EventSystem>();
  hearth::GameObject& selected = hearth::GameObject::Create("Slot");
  world.Step(1.0 / 60);
  system->SetSelectedGameObject(&selected);
  auto* hub = hearth::GameObject::Create("Player").AddComponent<PlayerEventHandler>();
  ItemData data;
  data.m_Name = "Berry";
  // The stack limit is above the two units used, so the item is an ordinary stackable one.
  data.m_StackSize = 5;
  data.m_PropertyValues.emplace_back(kCanConsume, Type::None);
  ItemHolder holder;
  holder.SetItem(std::make_shared<SavableItem>(data, 2));

  ASSERT_TRUE(ConsumeOneUnit(holder, *hub, 1));
  EXPECT_EQ(system->CurrentSelectedGameObject(), &selected) << "one left: the selection stays";
  ASSERT_TRUE(ConsumeOneUnit(holder, *hub, 1));
  EXPECT_FALSE(holder.HasItem());
  EXPECT_EQ(system->CurrentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace Emberwild
