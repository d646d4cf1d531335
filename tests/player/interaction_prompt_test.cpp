/*
 * Checks the text shown for the object a player looks at, in two stages: an object's components
 * are asked to describe themselves and one description is chosen, then that description is turned
 * into text or into nothing. The first stage is tested with a probe that returns whatever
 * description it was given, and with real pick-ups. Two further checks tell objects that open an
 * inventory screen, or that carry a creature's hit box, from those that do not.
 */
#include "player/interaction_prompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "hearth/field_codec.h"
#include "hearth/world.h"
#include "items/item_data.h"
#include "items/savable_item.h"
#include "world/item_pickup.h"

namespace Emberwild {

/// A component that describes itself to the prompt as it is told to.
class PromptProbe : public hearth::Behaviour, public IPromptSubject {
  HEARTH_TYPE(PromptProbe, hearth::Behaviour)
 public:
  PromptSubject subject;
  PromptSubject DescribeForPrompt() const override { return subject; }
};

/// A component that opens a screen of the inventory.
class ScreenProbe : public hearth::Behaviour, public IInventoryTrigger {
  HEARTH_TYPE(ScreenProbe, hearth::Behaviour)
};

// The bodies are empty because the probes list no fields; tests set the subject directly in code.
HEARTH_REGISTER(PromptProbe) {}
HEARTH_REGISTER(ScreenProbe) {}

namespace {

using Kind = PromptSubject::Kind;

// Fills in one description. The defaults let a case name only what its kind uses: a count for a
// pick-up, or one flag for a door, a bag or a lamp.
PromptSubject Subject(Kind kind, std::string name = "", int count = 0, bool door = false, bool night = false,
                      bool lamp = false) {
  PromptSubject subject;
  subject.kind = kind;
  subject.itemName = std::move(name);
  subject.count = count;
  subject.doorOpen = door;
  subject.night = night;
  subject.lampOn = lamp;
  return subject;
}

TEST(InteractionPrompt, EveryRowOfTheRuleWritesItsText) {
  struct Case {
    const char* what;
    PromptSubject subject;
    std::optional<std::string> text;
  };
  // A count is written only above one: 5 gives the name with " x 5", while 1 gives the bare name.
  // Doors and lamps name what using them will do, not their state, so an open door reads "close
  // the door" and a burning lamp offers OFF. A bag by day says that sleep is only for the night.
  const Case cases[] = {
      {"a stack of five", Subject(Kind::Pickup, "箭", 5), "箭 x 5"},
      {"a stack of two", Subject(Kind::Pickup, "Arrow", 2), "Arrow x 2"},
      {"a single item", Subject(Kind::Pickup, "水瓶", 1), "水瓶"},
      {"an open door", Subject(Kind::Door, "", 0, true), "关门"},
      {"a closed door", Subject(Kind::Door, "", 0, false), "开门"},
      {"a bag at night", Subject(Kind::SleepingBag, "", 0, false, true), "睡觉..."},
      {"a bag by day", Subject(Kind::SleepingBag, "", 0, false, false), "你只能在晚上睡觉!"},
      {"a lamp that burns", Subject(Kind::Lamp, "", 0, false, false, true), "Turn <color=red>OFF</color>"},
      {"a lamp that is out", Subject(Kind::Lamp, "", 0, false, false, false), "Turn <color=yellow>ON</color>"},
      {"nothing to say", Subject(Kind::None), std::nullopt},
  };
  // The text is optional: having nothing to say is a missing value, not an empty string.
  for (const Case& c : cases) EXPECT_EQ(PromptText(c.subject), c.text) << c.what;
}

class PromptSubjects : public ::testing::Test {
 protected:
  PromptProbe& Probe(hearth::GameObject& object, PromptSubject subject) {
    auto* probe = object.AddComponent<PromptProbe>();
    probe->subject = std::move(subject);
    return *probe;
  }
  hearth::World world;
};

TEST_F(PromptSubjects, AnObjectWithSeveralKindsIsDescribedByTheFirstKindOfTheRule) {
  hearth::GameObject& object = world.CreateGameObject("Shed");
  // The probes go on in the reverse of their rank, which is pick-up, door, sleeping bag, lamp. The
  // newest one wins after each addition, so the rank decides and not the first component found.
  Probe(object, Subject(Kind::Lamp, "", 0, false, false, true));
  Probe(object, Subject(Kind::SleepingBag, "", 0, false, true));
  EXPECT_EQ(PromptText(FindPromptSubject(object)), "睡觉...");
  Probe(object, Subject(Kind::Door, "", 0, true));
  EXPECT_EQ(PromptText(FindPromptSubject(object)), "关门");
  Probe(object, Subject(Kind::Pickup, "Key", 1));
  EXPECT_EQ(PromptText(FindPromptSubject(object)), "Key");
}

TEST_F(PromptSubjects, AnObjectWithNoSubjectHasNoPrompt) {
  hearth::GameObject& object = world.CreateGameObject("Rock");
  EXPECT_EQ(FindPromptSubject(object).kind, Kind::None);
  EXPECT_EQ(PromptText(FindPromptSubject(object)), std::nullopt);
}

TEST_F(PromptSubjects, APickupNamesItsItemAndCountsItsStack) {
  ItemData arrow;
  arrow.m_Name = "Arrow";
  arrow.m_DisplayName = "箭";
  arrow.m_DisplayNameEnglish = "Arrow";
  arrow.m_StackSize = 20;
  hearth::GameObject& object = world.CreateGameObject("Arrows");
  auto* pickup = object.AddComponent<ItemPickup>();
  // An empty pick-up says nothing, so a door on the same object speaks instead.
  Probe(object, Subject(Kind::Door, "", 0, false));
  EXPECT_EQ(PromptText(FindPromptSubject(object)), "开门");
  // The text takes the display name, not the internal name or the English one, and the count comes
  // from the item held, not from the stack limit of 20.
  pickup->ItemToAdd = std::make_shared<SavableItem>(arrow, 5);
  EXPECT_EQ(PromptText(FindPromptSubject(object)), "箭 x 5");
  pickup->ItemToAdd = std::make_shared<SavableItem>(arrow, 1);
  EXPECT_EQ(PromptText(FindPromptSubject(object)), "箭");
}

TEST_F(PromptSubjects, OnlyAnInventoryTriggerMarksAnObjectThatOpensAScreen) {
  hearth::GameObject& chest = world.CreateGameObject("Chest");
  hearth::GameObject& rock = world.CreateGameObject("Rock");
  chest.AddComponent<ScreenProbe>();
  // The rock has a prompt but no trigger, so having something to say must not count as opening a
  // screen.
  Probe(rock, Subject(Kind::Pickup, "Stone", 1));
  EXPECT_TRUE(HasInventoryTrigger(chest));
  EXPECT_FALSE(HasInventoryTrigger(rock));
}

TEST_F(PromptSubjects, AnObjectWithoutAHitBoxIsNoCreature) {
  hearth::GameObject& object = world.CreateGameObject("Stump");
  // A prompt subject alone must not make the object a creature either.
  Probe(object, Subject(Kind::Pickup, "Wood", 1));
  EXPECT_FALSE(HasCreatureHitBox(object));
}

}  // namespace
}  // namespace Emberwild
