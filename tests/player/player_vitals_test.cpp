/*
 * Puts a player with its event hub and vitals into a small simulated world and checks health,
 * stamina, thirst, hunger, sleep and heavy breathing. The tests set values and start or stop
 * activities on the hub, let quarter second frames pass, and read the outcome from the hub, the
 * message list or the audio log. The fixture records each accepted health change as its listeners
 * hear it, after the defence but before the resistance. Thirst and hunger stand still unless a
 * test drains them, so time alone costs no health. The audio log is static state, so it is reset
 * before and after each test.
 */
#include "player/player_vitals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/message_displayer.h"
#include "hearth/audio.h"
#include "hearth/canvas_group.h"
#include "hearth/transform.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "support/health_change.h"

namespace Emberwild {
namespace {

using emberwild_test::HealthChange;

// A quarter of a second is exact in binary, so summed frames land precisely on bounds such as
// 99.75 s.
constexpr double kFrame = emberwild_test::kQuarterFrame;

class PlayerVitalsTest : public ::testing::Test {
 protected:
  PlayerVitalsTest() {
    hearth::Audio::Reset();
    hub.ChangeHealth.AddListener(Callback<void(HealthEventData)>([this](const HealthEventData& data) {
      heardDeltas.push_back(data.Delta);
    }));
    // The needs stay put unless a test drains them.
    vitals.m_ThirstDepletion.m_DepletionRate = 0;
    vitals.m_HungerDepletion.m_DepletionRate = 0;
  }
  ~PlayerVitalsTest() override { hearth::Audio::Reset(); }

  void Run(double seconds) {
    // Adding a half before the cast rounds to the nearest frame count, so a quotient just below a
    // whole number loses no frame: 99.75 s gives 399 steps.
    for (int frames = static_cast<int>(seconds / kFrame + 0.5); frames > 0; --frames) world.Step(kFrame);
  }

  /// A message list like the canvas's, with a line template of a text and a group.
  MessageDisplayer& AddMessageList() {
    hearth::GameObject& list = world.CreateGameObject("Messages");
    hearth::GameObject& line = world.CreateGameObject("Line");
    line.GetTransform().SetParent(&list.GetTransform());
    line.AddComponent<hearth::Text>();
    line.AddComponent<hearth::CanvasGroup>();
    // The template itself must not stand on the screen as a message, so it stays inactive.
    line.SetActive(false);
    auto* displayer = list.AddComponent<MessageDisplayer>();
    displayer->m_MessageTemplate = &line;
    return *displayer;
  }

  // The order of these members matters: the world must exist before the player is created in it,
  // and the hub is added before the vitals that work through it.
  hearth::World world;
  hearth::GameObject& player = world.CreateGameObject("Player");
  PlayerEventHandler& hub = *player.AddComponent<PlayerEventHandler>();
  PlayerVitals& vitals = *player.AddComponent<PlayerVitals>();
  std::vector<float> heardDeltas;
};

// The defence scales a change by (100 - defence) / 100, then the resistance of 0.1 cuts what is
// left of a loss. At defence 50 a hit of -20 is heard as -10 and costs 9, so 50 becomes 41; a gain
// skips the resistance, so +20 adds the full 10. From defence 100 upwards the change is 0, yet it
// is still accepted and heard once.
TEST_F(PlayerVitalsTest, DefenceScalesGainsAndLossesAndTheListenersHearTheScaledDelta) {
  struct Case {
    const char* name;
    int defense;
    float delta;
    float expectedHealth;
    float heardDelta;
  };
  const Case cases[] = {
      {"-20 on 50 without defence leaves 32", 0, -20, 32, -20},
      {"+20 with defence 50 adds 10", 50, 20, 60, 10},
      {"-20 with defence 50 takes 10, less the resistance", 50, -20, 41, -10},
      {"full defence takes nothing", 100, -20, 50, 0},
      {"more than full defence takes nothing and does not heal", 150, -20, 50, 0},
  };
  // Regeneration makes accepted changes of its own, which would move the health and add to the
  // recorded deltas.
  vitals.m_HealthRegeneration.m_Enabled = false;
  world.Step(kFrame);
  for (const Case& c : cases) {
    hub.Defense.Set(c.defense);
    hub.Health.Set(50);
    heardDeltas.clear();

    ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(c.delta))) << c.name;

    EXPECT_FLOAT_EQ(hub.Health.Get(), c.expectedHealth) << c.name;
    ASSERT_EQ(heardDeltas.size(), 1u) << c.name;
    EXPECT_FLOAT_EQ(heardDeltas[0], c.heardDelta) << c.name;
  }
}

TEST_F(PlayerVitalsTest, TheGenericRuleStillHoldsAfterTheDefence) {
  vitals.m_HealthRegeneration.m_Enabled = false;
  world.Step(kFrame);
  hub.Defense.Set(50);

  hub.Health.Set(100);
  EXPECT_FALSE(hub.ChangeHealth.Try(HealthChange(20))) << "a heal at full health";
  hub.Health.Set(0);
  EXPECT_FALSE(hub.ChangeHealth.Try(HealthChange(-20))) << "a hit on the dead";
  EXPECT_FALSE(hub.ChangeHealth.Try(HealthChange(20))) << "a heal on the dead";
  // Setting Health directly is not heard as a change, and a refused try tells the listeners
  // nothing, so the list is still empty here.
  EXPECT_TRUE(heardDeltas.empty());

  hub.Health.Set(50);
  EXPECT_TRUE(vitals.Try_ChangeHealth(HealthChange(20))) << "called directly, the defence applies as well";
  EXPECT_FLOAT_EQ(hub.Health.Get(), 60);
}

// At one point a second the 100 points last 100 s, and the first hurt comes in the very frame that
// empties them. Each hurt asks for 3, of which the resistance leaves 2.7: 100, 97.3, 94.6. The
// next hurt needs more than three seconds since the last, so twelve frames bring nothing and the
// thirteenth does.
TEST_F(PlayerVitalsTest, ThirstEmptiesAfterAHundredSecondsThenHurtsEveryPeriodWithItsMessage) {
  MessageDisplayer& messages = AddMessageList();
  vitals.m_HealthRegeneration.m_Enabled = false;
  vitals.m_ThirstDepletion.m_DepletionRate = 1;

  Run(99.75);
  EXPECT_FLOAT_EQ(hub.Thirst.Get(), 0.25f);
  EXPECT_FLOAT_EQ(hub.Health.Get(), 100);
  EXPECT_TRUE(messages.Lines().empty());

  Run(kFrame);
  EXPECT_FLOAT_EQ(hub.Thirst.Get(), 0);
  EXPECT_FLOAT_EQ(hub.Health.Get(), 97.3f);
  ASSERT_EQ(messages.Lines().size(), 1u);
  EXPECT_EQ(messages.Lines()[0].text, "渴......");
  EXPECT_EQ(messages.Lines()[0].color, hearth::Color::White());
  EXPECT_FLOAT_EQ(messages.Lines()[0].lineHeight, 30);

  Run(3);
  EXPECT_FLOAT_EQ(hub.Health.Get(), 97.3f) << "exactly one period later is not yet more than one";
  Run(kFrame);
  EXPECT_NEAR(hub.Health.Get(), 94.6f, 1e-4f);
  EXPECT_EQ(messages.Lines().size(), 2u);
  EXPECT_FLOAT_EQ(hub.Thirst.Get(), 0) << "a need never goes below empty";
}

// Thirst and hunger each tick in the same frame. Either tick costs 2.7 and shows a message for
// both empty needs, which makes two hurts but four lines.
TEST_F(PlayerVitalsTest, WithBothNeedsEmptyEachTickShowsBothMessages) {
  MessageDisplayer& messages = AddMessageList();
  vitals.m_HealthRegeneration.m_Enabled = false;
  // Four seconds exceed the three second period, so a tick is due in the first frame after the
  // needs are emptied.
  Run(4);
  hub.Thirst.Set(0);
  hub.Hunger.Set(0);

  Run(kFrame);

  std::vector<std::string> texts;
  for (const MessageLine& line : messages.Lines()) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"渴......", "饿.....", "渴......", "饿....."}));
  EXPECT_NEAR(hub.Health.Get(), 100 - 2 * 2.7f, 1e-4f);
}

// Two seconds at 30 points each take 100 down to 40. The refill begins with the frame two seconds
// after the stop, so the four frames after 1.75 s, at 2, 2.25, 2.5 and 2.75 s, add 2.5 each and
// reach 50.
TEST_F(PlayerVitalsTest, RunningSpendsStaminaAndTheRefillStartsAPauseAfterItStops) {
  world.Step(kFrame);
  ASSERT_TRUE(hub.Run.TryStart());

  Run(2);
  EXPECT_FLOAT_EQ(hub.Stamina.Get(), 40);

  hub.Run.ForceStop();
  Run(1.75);
  EXPECT_FLOAT_EQ(hub.Stamina.Get(), 40) << "within the pause";
  Run(1);
  EXPECT_FLOAT_EQ(hub.Stamina.Get(), 50) << "10 points a second once the pause is over";
  Run(10);
  EXPECT_FLOAT_EQ(hub.Stamina.Get(), 100);
}

TEST_F(PlayerVitalsTest, AJumpAtTenStaminaLeavesNoneAndRunningCannotStart) {
  world.Step(kFrame);
  hub.Stamina.Set(10);

  // The cost is taken as the jump starts, with no frame in between, and the empty stamina then
  // makes the run's start refuse.
  hub.Jump.ForceStart();

  EXPECT_FLOAT_EQ(hub.Stamina.Get(), 0);
  EXPECT_FALSE(hub.Run.TryStart());
  EXPECT_FALSE(hub.Run.Active());
}

TEST_F(PlayerVitalsTest, ModifyStaminaStaysWithinZeroAndAHundred) {
  const struct {
    float stamina;
    float delta;
    float expected;
  } cases[] = {{80, 50, 100}, {20, -50, 0}, {50, -10, 40}};
  for (const auto& c : cases) {
    hub.Stamina.Set(c.stamina);
    vitals.ModifyStamina(c.delta);
    EXPECT_FLOAT_EQ(hub.Stamina.Get(), c.expected) << c.stamina << " + " << c.delta;
  }
}

// The heal comes when sleep ends, not while it lasts. At defence 20 it is worth 80, which takes 10
// to 90; the other rows would reach 110 and stop at 100.
TEST_F(PlayerVitalsTest, WakingUpHealsAHundredScaledByTheDefence) {
  struct Case {
    float health;
    int defense;
    float expectedHealth;
  };
  const Case cases[] = {{30, 20, 100}, {10, 20, 90}, {10, 0, 100}};
  vitals.m_HealthRegeneration.m_Enabled = false;
  world.Step(kFrame);
  for (const Case& c : cases) {
    hub.Health.Set(c.health);
    hub.Defense.Set(c.defense);
    hub.Sleep.ForceStart();
    EXPECT_FLOAT_EQ(hub.Health.Get(), c.health) << "asleep, nothing yet";
    hub.Sleep.ForceStop();
    EXPECT_FLOAT_EQ(hub.Health.Get(), c.expectedHealth) << c.health << " at defence " << c.defense;
  }
}

TEST_F(PlayerVitalsTest, WakingUpDoesNotHealWhenSleepRestoresNothing) {
  vitals.m_SleepRestoresHealth = false;
  vitals.m_HealthRegeneration.m_Enabled = false;
  world.Step(kFrame);
  hub.Health.Set(30);

  hub.Sleep.ForceStart();
  hub.Sleep.ForceStop();

  EXPECT_FLOAT_EQ(hub.Health.Get(), 30);
}

TEST_F(PlayerVitalsTest, HeavyBreathingIsHeardAtMostOnceEveryElevenSecondsWhileStaminaIsEmpty) {
  hearth::AudioClip breath;
  breath.m_File = "breath.wav";
  vitals.m_BreathingHeavyAudio.m_Sounds.emplace_back(&breath);
  world.Step(kFrame);
  hub.Stamina.Set(0);
  // The start is forced because a normal try is refused once the stamina is empty.
  hub.Run.ForceStart();  // keeps the refill paused with nothing left

  Run(30);

  std::vector<double> times;
  for (const hearth::SoundPlay& sound : hearth::Audio::Played()) {
    if (sound.file == "breath.wav") {
      EXPECT_FALSE(sound.spatial) << "heard the same everywhere";
      times.push_back(sound.time);
    }
  }
  ASSERT_EQ(times.size(), 2u);
  EXPECT_GT(times[1] - times[0], 11);

  hub.Run.ForceStop();
  // By the end of this run the last breath is more than eleven seconds old, so another would be
  // due if the stamina were still empty.
  Run(11.5);
  EXPECT_EQ(hearth::Audio::Played().size(), 2u) << "not while the stamina refills";
}

// Content refers to fields by these strings, so renaming a member breaks the files that set it.
TEST(PlayerVitals, ContentFilesSetTheFieldsByTheirNames) {
  const hearth::TypeInfo& type = PlayerVitals::StaticType();
  for (const char* name : {"m_StaminaDepletionRate", "m_StaminaRegeneration", "m_BreathingHeavyAudio",
                           "m_BreathingHeavyDuration", "m_JumpStaminaTake", "m_ThirstDepletion", "m_HungerDepletion",
                           "m_SleepRestoresHealth", "m_Resistance", "m_MinFallSpeed"}) {
    EXPECT_NE(type.FindField(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace Emberwild
