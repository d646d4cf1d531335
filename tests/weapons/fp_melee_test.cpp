// Melee blows and tool gathering: the swing's reach is judged at its start, the blow lands at
// the hit frame on what the view ray points at then, tools gather by purpose and wear.

#include "weapons/fp_melee.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crafting/anvil_scene.h"
#include "framework/message_displayer.h"
#include "hearth/canvas_group.h"
#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/rigidbody.h"
#include "hearth/ui_text.h"
#include "hub/entity_event_handler.h"
#include "hub/hit_box.h"
#include "hub/raycast_data.h"
#include "world/mineable_object.h"

namespace {

using crafting_test::AnvilScene;
using Emberwild::FPTool;
using Emberwild::MineableObject;
using Emberwild::ToolPurpose;
using State = Emberwild::ET::InventoryState;

// A creature body: its hub's health changes by whatever is accepted, never below 0.
class TestCreature : public Emberwild::EntityEventHandler {
  HEARTH_TYPE(TestCreature, Emberwild::EntityEventHandler)
 public:
  // Raw deltas in the order they were asked for, kept before the floor at 0 is applied: a -15 blow
  // on 10 health is stored as -15, not -10.
  std::vector<float> changes;
  // Returning true accepts the change, whatever its size. With 10 health and a delta of -15,
  // max(0, -5) leaves the hub at 0, which is how the tests get a dead body.
  bool Apply(const Emberwild::HealthEventData& data) {
    changes.push_back(data.Delta);
    Health.Set(std::max(0.f, Health.Get() + data.Delta));
    return true;
  }

 protected:
  void Awake() override {
    // From here on `ChangeHealth` requests on this hub are answered by `Apply`, so a creature
    // needs no separate vitals component.
    ChangeHealth.SetTryer(decltype(ChangeHealth)::GenericTryerDelegate::Bind<&TestCreature::Apply>(this));
  }
};
HEARTH_REGISTER(TestCreature) {}

// The anvil level with a hatchet in hand, a message line and things to strike.
class MeleeScene : public AnvilScene {
 public:
  // Builds the level in dependency order: the message list with its line template, then the relay
  // and the tool on the held object, then the listener, and last the draw of an Axe with the given
  // durability. The tool is handed its relay and purposes before any time runs, so its first
  // frames already see them.
  explicit MeleeScene(std::optional<float> durability = 100.f) {
    hearth::GameObject& messages = world->CreateGameObject("Messages");
    // The level may carry its own message list already; lines then go to that one.
    auto* displayer = Emberwild::MessageDisplayer::Instance();
    if (displayer == nullptr) displayer = messages.AddComponent<Emberwild::MessageDisplayer>();
    hearth::GameObject& line = world->CreateGameObject("Line");
    line.GetTransform().SetParent(&messages.GetTransform());
    line.AddComponent<hearth::CanvasGroup>();
    hearth::GameObject& label = world->CreateGameObject("Label");
    label.GetTransform().SetParent(&line.GetTransform());
    label.AddComponent<hearth::Text>();
    // This line is the pattern for shown messages, so it is switched off itself and does not
    // appear as a message.
    line.SetActive(false);
    displayer->m_MessageTemplate = &line;
    m_Messages = displayer;

    // `AnvilScene` must already have made `/Player/Held`, since the result is dereferenced without
    // a check.
    hearth::GameObject& held = *world->Find("/Player/Held");
    relay = held.AddComponent<Emberwild::FPMeleeEventHandler>();
    tool = held.AddComponent<FPTool>();
    tool->m_ToolPurposes = {ToolPurpose::CutWood};
    tool->m_EventHandler = relay;
    tool->m_Hit.AddListener(Emberwild::Message<>::Listener::Bind<&MeleeScene::CountHit>(this));
    // The new components get 0.6 s of running time before an item is put in the hand.
    Run(0.6);
    tool->On_Draw(Make("Axe", durability));
  }

  // A tree (or rock) with one loot entry of Wood.
  MineableObject& Mineable(const std::string& name, ToolPurpose purpose, int min = 2, int max = 4) const {
    // `min` and `max` bound the loot amount with `max` left out, so the defaults 2 and 4 give 2 or
    // 3; equal bounds give that one number. The sphere collider is what `Aim` later hands to the
    // ray.
    hearth::GameObject& object = world->CreateGameObject(name);
    object.AddComponent<hearth::SphereCollider>();
    auto* mineable = object.AddComponent<MineableObject>();
    mineable->m_RequiredToolPurpose = purpose;
    mineable->m_Loot = {{"Wood", 1, min, max}};
    return *mineable;
  }
  // Points the view ray at `object`'s collider, `distance` away; null clears it.
  void Aim(hearth::GameObject* object, float distance = 0.4f) const {
    // Writes the player's ray result directly, so where the object stands in the world does not
    // matter: the tool sees exactly the collider and distance given here. A null object stands for
    // a ray that meets nothing.
    if (object == nullptr) {
      Player().RaycastData.Set(nullptr);
      return;
    }
    hearth::RaycastHit hit;
    hit.collider = object->GetComponent<hearth::Collider>();
    hit.distance = distance;
    Player().RaycastData.Set(std::make_shared<Emberwild::RaycastData>(hit));
  }
  // Starts a swing and runs to its end.
  bool Swing() const {
    // The 0.7 s run covers both the hit frame and the end of the swing. It says nothing about the
    // pause between attacks, so callers that swing again run a further 0.2 or 0.3 s first. The
    // result tells whether the swing started, not whether it landed.
    const bool started = tool->TryAttackOnce(nullptr);
    Run(0.7);
    return started;
  }
  // Copies the texts now held by the message list; the newest is at the back.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& line : m_Messages->Lines()) texts.push_back(line.text);
    return texts;
  }
  // Reads the drawn item's current durability, which starts at the constructor's value and loses 1
  // for each blow that lands.
  float Worn() const { return Durability(*tool->CorrespondingItem); }
  void CountHit() { ++hits; }

  Emberwild::FPMeleeEventHandler* relay = nullptr;
  FPTool* tool = nullptr;
  // Number of `m_Hit` messages from the tool: blows that landed, not swings started.
  int hits = 0;

 private:
  Emberwild::MessageDisplayer* m_Messages = nullptr;
};

// The limit is exclusive. With a reach of 0.5 a target at 0.49 is hit and one at exactly 0.5 is
// missed; no target at all is a miss too. A miss still counts as a started swing, so
// `TryAttackOnce` returns true in each case.
TEST(FPMelee, TheReachAtTheSwingsStartDecidesWhetherItHits) {
  struct Case {
    std::optional<float> distance;
    bool hits;
  } cases[] = {{0.4f, true}, {0.49f, true}, {0.5f, false}, {0.9f, false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    // A scene per case starts the tree at 100 health and the axe at 100 durability, so the
    // expected values below need no carrying over.
    MeleeScene scene;
    scene.tool->m_MaxReach = 0.5f;
    MineableObject& tree = scene.Mineable("Tree", ToolPurpose::CutWood);
    scene.Aim(c.distance ? &tree.GetGameObject() : nullptr, c.distance.value_or(0));
    EXPECT_TRUE(scene.tool->TryAttackOnce(nullptr));
    // The verdict is already known here, before any time has passed since the attack.
    EXPECT_EQ(scene.tool->LastSwingHits(), c.hits) << c.distance.value_or(-1);
    // Whatever the ray points at by the hit frame, a missing swing lands nothing.
    scene.Aim(&tree.GetGameObject(), 0.4f);
    scene.Run(0.7);
    EXPECT_EQ(scene.hits, c.hits ? 1 : 0) << c.distance.value_or(-1);
    EXPECT_FLOAT_EQ(tree.Health(), c.hits ? 92.5f : 100.f);
    // A landed blow costs 1 durability, 100 to 99, while a missing swing costs none.
    EXPECT_FLOAT_EQ(scene.Worn(), c.hits ? 99.f : 100.f);
  }
}

// Reach is judged once, at the start. The first tree at 0.4 is within 0.5, so the swing is a
// hitting one; at the hit frame the second tree stands at 1.4, well beyond the reach, and still
// takes the blow.
TEST(FPMelee, TheBlowLandsAtTheHitFrameOnWhatTheRayPointsAtThen) {
  MeleeScene scene;
  scene.tool->m_MaxReach = 0.5f;
  MineableObject& first = scene.Mineable("First", ToolPurpose::CutWood);
  MineableObject& second = scene.Mineable("Second", ToolPurpose::CutWood);
  scene.Aim(&first.GetGameObject());
  ASSERT_TRUE(scene.tool->TryAttackOnce(nullptr));
  // 0.2 s is before the hit frame; the later 0.5 s brings the total to 0.7 s, past the hit frame
  // and the end of the swing.
  scene.Run(0.2);
  EXPECT_EQ(scene.hits, 0) << "the blow waits for the hit frame";
  EXPECT_TRUE(scene.relay->Swinging());
  // The player turned (or stepped back) during the swing: the blow lands where the ray is now.
  scene.Aim(&second.GetGameObject(), 1.4f);
  scene.Run(0.5);
  EXPECT_EQ(scene.hits, 1);
  EXPECT_FLOAT_EQ(first.Health(), 100.f);
  EXPECT_FLOAT_EQ(second.Health(), 92.5f);
  EXPECT_FALSE(scene.relay->Swinging());
}

// The swing starts as a hitting one, with the tree in reach, and loses its target before the hit
// frame. The tool must cope with an empty ray there: no hit message, no landed blow counted, no
// wear and no loot.
TEST(FPMelee, WithNothingAheadAtTheHitFrameTheBlowDoesNothing) {
  MeleeScene scene;
  MineableObject& tree = scene.Mineable("Tree", ToolPurpose::CutWood);
  scene.Aim(&tree.GetGameObject());
  ASSERT_TRUE(scene.tool->TryAttackOnce(nullptr));
  scene.Aim(nullptr);
  scene.Run(0.7);
  EXPECT_EQ(scene.hits, 0);
  EXPECT_EQ(scene.tool->LandedBlows(), 0);
  EXPECT_FLOAT_EQ(scene.Worn(), 100.f) << "a blow that lands on nothing does not wear";
  EXPECT_EQ(scene.Count("Wood"), 0);
}

// One pause governs both ways of attacking. It is 0.85 s from the start of the swing: at 0.75 s a
// press is refused, and at 0.75 + 0.15 = 0.90 s holding the button succeeds.
TEST(FPMelee, ASwingWaitsOutThePauseBetweenAttacks) {
  MeleeScene scene;
  scene.tool->m_TimeBetweenAttacks = 0.85f;
  MineableObject& tree = scene.Mineable("Tree", ToolPurpose::CutWood);
  scene.Aim(&tree.GetGameObject());
  int swingsSent = 0;
  // `Listener::Bind` takes a member function, so this small type gives the count one. It points at
  // the local variable and owns nothing.
  struct Counter {
    int* count;
    void On() { ++*count; }
  } counter{&swingsSent};
  scene.tool->m_Attack.AddListener(Emberwild::Message<>::Listener::Bind<&Counter::On>(&counter));
  EXPECT_TRUE(scene.tool->TryAttackOnce(nullptr));
  // The next permitted time is set when the swing starts, not when it lands, hence the comparison
  // with the clock before any frame is run.
  const float next = scene.tool->m_NextUseTime;
  EXPECT_NEAR(next, static_cast<float>(scene.world->GetClock().now) + 0.85f, 1e-4f);
  EXPECT_FALSE(scene.tool->TryAttackOnce(nullptr));
  EXPECT_FALSE(scene.tool->TryAttackContinuously(nullptr)) << "holding the button waits as well";
  scene.Run(0.75);
  EXPECT_FALSE(scene.tool->TryAttackOnce(nullptr));
  scene.Run(0.15);
  EXPECT_TRUE(scene.tool->TryAttackContinuously(nullptr));
  // Of the five attempts two were accepted, and the refused ones send no attack message and add
  // nothing to `Swings()`.
  EXPECT_EQ(swingsSent, 2);
  EXPECT_EQ(scene.tool->Swings(), 2);
}

// Wear is settled before the blow is dealt, and its outcome can cancel the rest: no hit message,
// no damage and no loot. Reaching 0 is still a good blow; it is the step below 0 that opens the
// anvil.
TEST(FPMelee, ABlowAtTheWearThresholdOpensTheAnvilAndDealsNoBlow) {
  // Durability 1 lands one more blow (1 -> 0); the next (0 -> -1) opens the anvil instead.
  MeleeScene scene(1.f);
  MineableObject& tree = scene.Mineable("Tree", ToolPurpose::CutWood);
  scene.Aim(&tree.GetGameObject());
  ASSERT_TRUE(scene.Swing());
  EXPECT_EQ(scene.hits, 1);
  EXPECT_FLOAT_EQ(tree.Health(), 92.5f);
  // Loot is random, so the amount after the good blow is kept as the mark that the cancelled one
  // must not move.
  const int wood = scene.Count("Wood");
  EXPECT_GT(wood, 0);
  EXPECT_TRUE(scene.Inventory().IsClosed());
  // With the 0.7 s inside `Swing` this makes 1.0 s since the first attack began, enough for the
  // pause to be over.
  scene.Run(0.3);
  ASSERT_TRUE(scene.Swing());
  // The wear itself is not undone by the cancelled blow: durability stays at -1.
  EXPECT_FLOAT_EQ(scene.Worn(), -1.f);
  EXPECT_TRUE(scene.Inventory().State.Is(State::Anvil));
  EXPECT_EQ(scene.hits, 1) << "the cancelled blow sends no hit";
  EXPECT_FLOAT_EQ(tree.Health(), 92.5f);
  EXPECT_EQ(scene.Count("Wood"), wood) << "the cancelled blow gathers nothing";
}

// The amount gathered is ceiling(n x efficiency), where n is drawn from `min` up to but not
// including `max`. For 1..2 at 0.1, n is 1 and 0.1 rounds up to 1; for 0..1, n is 0 and nothing is
// given. A tool without the target's purpose gathers nothing, whatever the bounds.
TEST(FPTool, GathersCeilingOfTheAmountTimesItsEfficiencyOnlyFromItsOwnPurpose) {
  struct Case {
    ToolPurpose tree;
    int min, max;
    float efficiency;
    std::set<int> amounts;  // empty: nothing is added and nothing shown
  } cases[] = {
      {ToolPurpose::CutWood, 2, 4, 0.5f, {1, 2}},  // ceiling(2 x 0.5), ceiling(3 x 0.5); never 4
      {ToolPurpose::CutWood, 2, 4, 1.f, {2, 3}},
      {ToolPurpose::CutWood, 3, 3, 1.f, {3}},      // equal bounds give the minimum
      {ToolPurpose::CutWood, 1, 2, 0.1f, {1}},     // a share of one still rounds up to one
      {ToolPurpose::CutWood, 0, 1, 1.f, {}},
      {ToolPurpose::CutWood, 2, 4, 0.f, {}},
      {ToolPurpose::BreakRocks, 2, 4, 0.5f, {}},   // a hatchet on a rock
  };
  for (const Case& c : cases) {
    MeleeScene scene;
    scene.tool->m_Efficiency = c.efficiency;
    MineableObject& target = scene.Mineable("Target", c.tree, c.min, c.max);
    scene.Aim(&target.GetGameObject());
    // Distinct amounts met over the blows. The set must equal the expected one, so a possible
    // amount that does not turn up fails the case just as a wrong amount does.
    std::set<int> seen;
    std::size_t messagesShown = 0;
    // Twelve blows give both amounts a good chance to appear and still leave the tree standing: 12
    // x 7.5 = 90 of its 100 health. Two more would fell it and leave nothing to read below.
    for (int blow = 0; blow < 12; ++blow) {
      const int before = scene.Count("Wood");
      ASSERT_TRUE(scene.Swing());
      scene.Run(0.2);
      // Measured from the bag itself, so the message is compared with what really arrived rather
      // than with what was drawn.
      const int added = scene.Count("Wood") - before;
      const std::vector<std::string> messages = scene.Messages();
      if (added > 0) {
        seen.insert(added);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "Gathered <color=#808080>Wood</color> x " + std::to_string(added));
      }
      // A line that stays on screen over several blows is counted again each time; that does no
      // harm, as the sum is tested only for being zero.
      messagesShown += messages.size();
    }
    EXPECT_EQ(seen, c.amounts) << c.min << ".." << c.max << " x " << c.efficiency;
    EXPECT_EQ(messagesShown == 0, c.amounts.empty());
    const bool matches = c.tree == ToolPurpose::CutWood;
    // Damage depends on the purpose, not on the loot: with efficiency 0 or an amount of 0 the tree
    // gives nothing and still loses health.
    EXPECT_EQ(target.Health() < 100.f, matches) << "only its own tool wears a tree down";
  }
}

// A full bag stops the loot and its message, but the blow itself still lands.
TEST(FPTool, AFullBagTakesNothingAndShowsNoMessage) {
  MeleeScene scene;
  // Fills the bag with iron until a round adds nothing. The 200 rounds are a bound that keeps the
  // loop finite if the bag does not fill.
  for (int round = 0; round < 200; ++round) {
    int added = 0;
    scene.Inventory().AddItemToCollection("Iron", 20, "Inventory", added);
    if (added == 0) break;
  }
  MineableObject& tree = scene.Mineable("Tree", ToolPurpose::CutWood);
  scene.Aim(&tree.GetGameObject());
  ASSERT_TRUE(scene.Swing());
  EXPECT_EQ(scene.hits, 1);
  EXPECT_EQ(scene.Count("Wood"), 0);
  EXPECT_TRUE(scene.Messages().empty());
}

TEST(FPTool, EnoughBlowsFellATreeOnceAndLeaveItsRemains) {
  MeleeScene scene;
  MineableObject& tree = scene.Mineable("Tree", ToolPurpose::CutWood);
  int destroyed = 0;
  struct Counter {
    int* count;
    void On() { ++*count; }
  } counter{&destroyed};
  tree.Destroyed.AddListener(Emberwild::Message<>::Listener::Bind<&Counter::On>(&counter));
  // The reference turns empty once the tree object is destroyed, which makes it a safer test of
  // existence than the raw pointer.
  hearth::Ref<hearth::GameObject> object(&tree.GetGameObject());
  scene.Aim(object.Get());
  // 15 damage, half absorbed: 7.5 a blow, so the fourteenth of 100 health fells it.
  for (int blow = 1; blow <= 13; ++blow) {
    ASSERT_TRUE(scene.Swing());
    scene.Run(0.2);
    // After 13 blows 97.5 health is gone and 2.5 is left, so the tree must still be there.
    ASSERT_TRUE(object) << blow;
  }
  ASSERT_TRUE(scene.Swing());
  scene.Run(0.2);
  EXPECT_FALSE(object);
  EXPECT_EQ(destroyed, 1);
}

// One landed blow asks for health twice, first as a melee weapon and then as a tool, 15 each time.
// With 100 health both are passed on and the living body is not pushed. With 10 the first empties
// it, so the second is kept from the hub and shows only as a push.
TEST(FPTool, OnACreatureTheToolDealsBothDamagesAndTheSecondOnlyPushesADeadBody) {
  struct Case {
    float health;
    std::vector<float> changes;
    bool pushed;
  } cases[] = {
      {100, {-15, -15}, false},
      // The melee damage kills; the tool's damage is not passed on but pushes the body again.
      {10, {-15}, true},
  };
  for (const Case& c : cases) {
    MeleeScene scene;
    hearth::GameObject& body = scene.world->CreateGameObject("Deer");
    auto* creature = body.AddComponent<TestCreature>();
    creature->Health.Set(c.health);
    body.AddComponent<hearth::SphereCollider>();
    auto* rigidbody = body.AddComponent<hearth::Rigidbody>();
    // Without gravity the body has speed only if the blow gave it some.
    rigidbody->SetUseGravity(false);
    auto* hitBox = body.AddComponent<Emberwild::HitBox>();
    // The hit box needs to have found its entity before the blow, which the check after this run
    // confirms.
    scene.Run(0.1);
    ASSERT_EQ(hitBox->m_ParentEntity.Get(), creature);
    scene.Aim(&body);
    ASSERT_TRUE(scene.tool->TryAttackOnce(nullptr));
    // 0.35 s passes the hit frame, and this case needs nothing from the rest of the swing.
    scene.Run(0.35);
    EXPECT_EQ(creature->changes, c.changes) << c.health;
    EXPECT_EQ(rigidbody->Velocity().Magnitude() > 0, c.pushed) << c.health;
  }
}

// Calls the hit box directly, with no weapon involved. A multiplier of 2 turns -15 into -30, which
// 100 health survives, so there is no push. At multiplier 1 the same blow empties 15 health and
// pushes the body, unless `NoRig` is set, which holds the push back.
TEST(HitBox, ItsMultiplierScalesTheBlowAndAKillingBlowPushesTheBody) {
  struct Case {
    float multiplier;
    bool noRig;
    float health;
    float change;
    bool pushed;
  } cases[] = {
      {2, false, 100, -30, false},
      {1, false, 15, -15, true},
      {1, true, 15, -15, false},
  };
  for (const Case& c : cases) {
    MeleeScene scene;
    hearth::GameObject& body = scene.world->CreateGameObject("Wolf");
    auto* creature = body.AddComponent<TestCreature>();
    creature->Health.Set(c.health);
    body.AddComponent<hearth::SphereCollider>();
    auto* rigidbody = body.AddComponent<hearth::Rigidbody>();
    rigidbody->SetUseGravity(false);
    auto* hitBox = body.AddComponent<Emberwild::HitBox>();
    hitBox->m_DamageMultiplier = c.multiplier;
    hitBox->NoRig = c.noRig;
    scene.Run(0.1);
    Emberwild::HealthEventData blow;
    blow.Delta = -15;
    blow.HitDirection = {0, 0, 1};
    blow.HitImpulse = 15;
    hitBox->ReceiveDamage(blow);
    ASSERT_EQ(creature->changes.size(), 1u);
    EXPECT_FLOAT_EQ(creature->changes[0], c.change);
    // The blow points along +z, so a push must show as a positive z speed.
    EXPECT_EQ(rigidbody->Velocity().z > 0, c.pushed) << c.multiplier << c.noRig;
  }
}

// The hit box finds no entity at or above its object, logs the error and disables itself.
TEST(HitBox, OneNotUnderAnEntitySaysSoAndTakesNoBlow) {
  MeleeScene scene;
  hearth::GameObject& post = scene.world->CreateGameObject("Post");
  auto* hitBox = post.AddComponent<Emberwild::HitBox>();
  scene.Run(0.1);
  EXPECT_FALSE(hitBox->IsEnabled());
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Error, "[Post] This HitBox is not under an entity"));
  Emberwild::HealthEventData blow;
  blow.Delta = -15;
  // Nothing is checked after this call: it has to return without an entity to pass the blow to.
  hitBox->ReceiveDamage(blow);
}

TEST(FPMelee, PuttingTheWeaponAwayMidSwingLandsNoBlowAndRestoresThePose) {
  MeleeScene scene;
  MineableObject& tree = scene.Mineable("Tree", ToolPurpose::CutWood);
  scene.Aim(&tree.GetGameObject());
  const hearth::Quaternion rest = scene.relay->GetTransform().LocalRotation();
  ASSERT_TRUE(scene.tool->TryAttackOnce(nullptr));
  scene.Run(0.1);
  // Shows that at 0.1 s the swing has turned the weapon visibly, so finding the rest pose again
  // below means something.
  EXPECT_GT(std::abs(scene.relay->SwingAngle(0.1f)), 1.f);
  scene.tool->On_Holster();
  // Together with the 0.1 s already run this goes past the moment when the blow would have landed.
  scene.Run(0.6);
  EXPECT_EQ(scene.hits, 0);
  EXPECT_FLOAT_EQ(tree.Health(), 100.f);
  const hearth::Quaternion now = scene.relay->GetTransform().LocalRotation();
  EXPECT_FLOAT_EQ(now.x, rest.x);
  EXPECT_FLOAT_EQ(now.w, rest.w);
}

// An endless duration, a hit time before the start and an angle that is not a number must all be
// brought to usable values. Within 1.5 s the swing has landed one blow and ended; an infinite
// duration taken as it stands would keep `Swinging()` true.
TEST(FPMeleeEventHandler, ContentTimesOutOfRangeStillGiveASwingThatEnds) {
  MeleeScene scene;
  scene.relay->m_SwingDuration = std::numeric_limits<float>::infinity();
  scene.relay->m_HitTime = -3;
  scene.relay->m_WindUpAngle = std::numeric_limits<float>::quiet_NaN();
  MineableObject& tree = scene.Mineable("Tree", ToolPurpose::CutWood);
  scene.Aim(&tree.GetGameObject());
  ASSERT_TRUE(scene.tool->TryAttackOnce(nullptr));
  scene.Run(1.5);
  EXPECT_EQ(scene.hits, 1);
  EXPECT_FALSE(scene.relay->Swinging());
}

}  // namespace
