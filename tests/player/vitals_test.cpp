/*
 * Checks the health rules shared by creatures and plain objects: which changes are accepted, how
 * resistance and defence shrink them, and what falls, sounds, flinches and regeneration add. Tests
 * ask the hub for a change, and the vitals accept or refuse it; only accepted changes reach the
 * fixture's listener, which counts them and keeps the last delta. That delta is the amount asked
 * for, before the resistance. Time moves in quarter second frames, and most tests switch
 * regeneration off so that only their own change moves the health.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "hearth/animator.h"
#include "hearth/audio.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"
#include "player/entity_vitals.h"
#include "player/generic_vitals.h"
#include "support/health_change.h"

namespace Emberwild {
namespace {

using emberwild_test::HealthChange;

constexpr double kFrame = emberwild_test::kQuarterFrame;

class VitalsTest : public ::testing::Test {
 protected:
  VitalsTest() {
    hub.ChangeHealth.AddListener(Callback<void(HealthEventData)>([this](const HealthEventData& data) {
      ++heardChanges;
      lastHeardDelta = data.Delta;
    }));
  }

  // The hub is added before the vitals, which decide over its changes from their creation on.
  hearth::World world;
  hearth::GameObject& creature = world.CreateGameObject("Creature");
  EntityEventHandler& hub = *creature.AddComponent<EntityEventHandler>();
  EntityVitals& vitals = *creature.AddComponent<EntityVitals>();
  int heardChanges = 0;
  float lastHeardDelta = 0;
};

// A loss is multiplied by 1 - resistance and a gain is left as it is; the result is kept within 0
// to 100. So -20 at 50 with 0.1 costs 18 and leaves 32, and -50 at 10 would cost 45 but stops at
// 0. Refusal depends on the health before the change: a gain is refused at 100, and any change at
// 0.
TEST_F(VitalsTest, AChangeFollowsTheHealthRule) {
  struct Case {
    const char* name;
    float health;
    float delta;
    float resistance;
    bool accepted;
    float expectedHealth;
  };
  const Case cases[] = {
      {"a hit of -20 at 50 with the default resistance leaves 32", 50, -20, 0.1f, true, 32},
      {"a hit without resistance takes it all", 50, -20, 0, true, 30},
      {"a full resistance absorbs the hit but still accepts it", 50, -20, 1, true, 50},
      {"a hit at full health is taken", 100, -10, 0.1f, true, 91},
      {"a hit larger than the health stops at 0", 10, -50, 0.1f, true, 0},
      {"a heal is not reduced by the resistance", 50, 20, 0.5f, true, 70},
      {"a heal of +30 at 85 stops at 100", 85, 30, 0.1f, true, 100},
      {"a heal at exactly 100 is refused", 100, 30, 0.1f, false, 100},
      {"a hit on the dead is refused", 0, -10, 0.1f, false, 0},
      {"a heal on the dead is refused", 0, 30, 0.1f, false, 0},
  };
  vitals.m_HealthRegeneration.m_Enabled = false;
  world.Step(kFrame);
  for (const Case& c : cases) {
    vitals.m_Resistance = c.resistance;
    hub.Health.Set(c.health);
    heardChanges = 0;

    const bool accepted = hub.ChangeHealth.Try(HealthChange(c.delta));

    EXPECT_EQ(accepted, c.accepted) << c.name;
    EXPECT_FLOAT_EQ(hub.Health.Get(), c.expectedHealth) << c.name;
    // A fully absorbed hit counts as accepted and is heard, while a refused one is silent, so the
    // count tells the two apart even when the health is the same.
    EXPECT_EQ(heardChanges, c.accepted ? 1 : 0) << c.name;
  }
}

// The share that passes is (100 - defence) / 100 and never drops below zero: -40 at 25 gives -30.
// Without that floor, -20 at 150 would become +10 and heal.
TEST(ScaleByDefense, ScalesGainsAndLossesAlike) {
  struct Case {
    float delta;
    int defense;
    float expected;
  };
  const Case cases[] = {
      {20, 50, 10}, {-20, 50, -10}, {-20, 0, -20}, {20, 0, 20}, {-20, 100, 0}, {-40, 25, -30},
      {-20, 150, 0},  // more than full defence absorbs everything, it never heals on a hit
      {20, 150, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ScaleByDefense(c.delta, c.defense), c.expected) << c.delta << " at defence " << c.defense;
  }
}

// Plain GenericVitals start to answer for the hub in their first frame, and a try with nobody to
// answer is refused. The final 41 is 50 less a single 9, so the early try cost nothing.
TEST(GenericVitals, TheHubHasNoTryerUntilTheVitalsFirstFrame) {
  hearth::World world;
  hearth::GameObject& piece = world.CreateGameObject("Piece");
  EntityEventHandler& hub = *piece.AddComponent<EntityEventHandler>();
  piece.AddComponent<GenericVitals>()->m_HealthRegeneration.m_Enabled = false;
  hub.Health.Set(50);

  EXPECT_FALSE(hub.ChangeHealth.Try(HealthChange(-10)));
  world.Step(kFrame);
  EXPECT_TRUE(hub.ChangeHealth.Try(HealthChange(-10)));

  EXPECT_FLOAT_EQ(hub.Health.Get(), 41);
}

// No frame passes here, unlike in the test above: EntityVitals can accept a hit in the same frame
// they are created.
TEST_F(VitalsTest, EntityVitalsDecideFromTheirCreation) {
  vitals.m_HealthRegeneration.m_Enabled = false;
  hub.Health.Set(50);

  EXPECT_TRUE(hub.ChangeHealth.Try(HealthChange(-10)));

  EXPECT_FLOAT_EQ(hub.Health.Get(), 41);
}

// Comparisons with a NaN are false, so limiting the result to 0 to 100 would not reliably catch
// one, and a NaN stored as health would spread to each later sum. Infinities are refused as well
// instead of counting as a full heal or a kill.
TEST_F(VitalsTest, AChangeThatIsNotANumberIsRefusedAndHealthStaysWhole) {
  world.Step(kFrame);
  hub.Health.Set(50);
  for (float delta : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(hub.ChangeHealth.Try(HealthChange(delta))) << delta;
    EXPECT_FLOAT_EQ(hub.Health.Get(), 50) << delta;
  }
  EXPECT_EQ(heardChanges, 0);
}

// The resistance is held within 0 to 1 when used. Taken as written, 1.5 would turn -20 into +10
// and end at 60, and -1 would double it and end at 10; held, they act as 1 and 0.
TEST_F(VitalsTest, AResistanceOutsideZeroToOneNeitherHealsOnAHitNorDoublesIt) {
  vitals.m_HealthRegeneration.m_Enabled = false;
  const struct {
    float resistance;
    float expectedHealth;
  } cases[] = {{1.5f, 50}, {-1, 30}};
  for (const auto& c : cases) {
    vitals.m_Resistance = c.resistance;
    hub.Health.Set(50);
    ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-20)));
    EXPECT_FLOAT_EQ(hub.Health.Get(), c.expectedHealth) << c.resistance;
  }
}

// The loss asked for is 100 * speed / 15, and the resistance then takes a tenth: at 4 that is
// 26.67, or 24 after it, so 76 remain. The minimum of 4 is inclusive and does not shift the scale,
// so the damage starts with a jump and not from zero. At 30 the loss exceeds the health, which
// stops at 0.
TEST_F(VitalsTest, AFallHurtsFromTheMinimumSpeedInProportionToTheMaximum) {
  struct Case {
    float landSpeed;
    float expectedHealth;
  };
  const Case cases[] = {
      {3.9f, 100},  // below the minimum: nothing asked
      {4, 76},      // -26.67 before the resistance
      {7.5f, 55},   // -50 before the resistance
      {15, 10},     // -100 before the resistance
      {30, 0},
  };
  vitals.m_HealthRegeneration.m_Enabled = false;
  world.Step(kFrame);
  for (const Case& c : cases) {
    hub.Health.Set(100);
    heardChanges = 0;
    hub.Land.Send(c.landSpeed);
    EXPECT_NEAR(hub.Health.Get(), c.expectedHealth, 1e-3f) << c.landSpeed;
    EXPECT_EQ(heardChanges, c.landSpeed < 4 ? 0 : 1) << c.landSpeed;
  }
}

class EntityVitalsSoundTest : public VitalsTest {
 protected:
  // The source and the clips are in place before any frame has run. The base constructor has
  // already built the creature and its vitals.
  EntityVitalsSoundTest() {
    hearth::Audio::Reset();
    hurt.m_File = "hurt.wav";
    thud.m_File = "thud.wav";
    creature.AddComponent<hearth::AudioSource>();
    vitals.m_HurtAudio.m_Sounds.emplace_back(&hurt);
    vitals.m_FallDamageAudio.m_Sounds.emplace_back(&thud);
    vitals.m_HealthRegeneration.m_Enabled = false;
  }
  ~EntityVitalsSoundTest() override { hearth::Audio::Reset(); }

  static int Played(const std::string& file) {
    int count = 0;
    for (const hearth::SoundPlay& sound : hearth::Audio::Played()) count += sound.file == file ? 1 : 0;
    return count;
  }

  hearth::AudioClip hurt;
  hearth::AudioClip thud;
};

// The first sound starts the pause. A second hit 0.25 s later still hurts but is silent, and a
// third, 1.25 s after the first, is heard again.
TEST_F(EntityVitalsSoundTest, TheHurtSoundPlaysAtMostOncePerPause) {
  world.Step(kFrame);
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-5)));
  world.Step(kFrame);
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-5)));
  EXPECT_EQ(Played("hurt.wav"), 1) << "a quarter second later is within the pause";

  for (int frame = 0; frame < 4; ++frame) world.Step(kFrame);
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-5)));
  EXPECT_EQ(Played("hurt.wav"), 2);

  hub.Health.Set(100);
  for (int frame = 0; frame < 8; ++frame) world.Step(kFrame);
  EXPECT_EQ(Played("hurt.wav"), 2) << "a gain is not a hurt";
}

// The sound depends on the landing speed alone: at 10 it plays although the dead creature refuses
// the damage, and at 2, below the minimum, it does not.
TEST_F(EntityVitalsSoundTest, TheFallSoundPlaysEvenWhenTheFallIsRefused) {
  world.Step(kFrame);
  hub.Health.Set(0);
  hub.Land.Send(10);
  hub.Land.Send(2);

  EXPECT_EQ(Played("thud.wav"), 1) << "the fast landing only";
  EXPECT_FLOAT_EQ(hub.Health.Get(), 0);
}

TEST_F(VitalsTest, ALossMakesTheBodyFlinchByItsShareOfTheFullFlinch) {
  hearth::Animator& animator = *creature.AddComponent<hearth::Animator>();
  animator.m_Controller.m_Parameters = {{"Get Hit Amount", hearth::AnimatorControllerParameterType::Float},
                                        {"Get Hit", hearth::AnimatorControllerParameterType::Trigger}};
  // The parameters were filled in by hand, so the animator has to be bound again before they can
  // be set or read.
  animator.Rebind();
  vitals.m_Animator = &animator;
  vitals.m_HealthRegeneration.m_Enabled = false;
  world.Step(kFrame);

  hub.Health.Set(50);
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-10)));  // -9 after the resistance

  // The loss after the resistance is 9, and a full flinch stands for 30, so the amount is 9 / 30.
  EXPECT_FLOAT_EQ(animator.GetFloat("Get Hit Amount"), 0.3f);
  EXPECT_TRUE(animator.GetTrigger("Get Hit"));

  // A trigger stays set until it is used up or reset, so the earlier hit would otherwise look like
  // a flinch at the gain.
  animator.ResetTrigger("Get Hit");
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(10)));
  EXPECT_FALSE(animator.GetTrigger("Get Hit")) << "a gain does not flinch";
}

// The hit leaves 41, and seven frames, 1.75 s, change nothing. The eighth frame, at exactly two
// seconds, already restores; it and the next three add 2.5 each and make 51.
TEST_F(VitalsTest, RegenerationRestoresTenPointsASecondFromTwoSecondsAfterTheLastLoss) {
  world.Step(kFrame);
  hub.Health.Set(50);
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-10)));

  for (int frame = 0; frame < 7; ++frame) world.Step(kFrame);
  EXPECT_FLOAT_EQ(hub.Health.Get(), 41) << "still within the pause";

  for (int frame = 0; frame < 4; ++frame) world.Step(kFrame);
  EXPECT_FLOAT_EQ(hub.Health.Get(), 51);
  EXPECT_FLOAT_EQ(lastHeardDelta, 2.5f) << "each frame's regeneration is an accepted change";
}

TEST_F(VitalsTest, RegenerationStopsAtFullHealthAndNeverRevivesTheDead) {
  struct Case {
    const char* name;
    float health;
    float expectedHealth;
  };
  const Case cases[] = {
      {"nearly full", 99, 100},
      {"dead", 0, 0},
  };
  for (const Case& c : cases) {
    hub.Health.Set(c.health);
    // Eight frames make two seconds, enough for the pause and the first restoring frame. The count
    // is cleared after them, so it covers just the ninth, in which a full or dead creature must
    // accept nothing.
    for (int frame = 0; frame < 8; ++frame) world.Step(kFrame);
    heardChanges = 0;
    world.Step(kFrame);

    EXPECT_FLOAT_EQ(hub.Health.Get(), c.expectedHealth) << c.name;
    EXPECT_EQ(heardChanges, 0) << c.name;
  }
}

// These names are the link between content files and members, so a renamed member no longer
// matches the files that set it.
TEST(Vitals, ContentFilesSetTheFieldsByTheirNames) {
  const hearth::TypeInfo& type = EntityVitals::StaticType();
  for (const char* name : {"m_HealthRegeneration", "m_Resistance", "m_MinFallSpeed", "m_MaxFallSpeed", "m_HurtAudio",
                           "m_TimeBetweenScreams", "m_FallDamageAudio", "m_Animator", "m_GetHitMax"}) {
    EXPECT_NE(type.FindField(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace Emberwild
