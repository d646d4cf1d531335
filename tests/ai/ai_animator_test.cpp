/*
 * Sends health changes through a creature's hub and reads what arrives at the Animator on its
 * child body. The fixture builds hub, vitals and body, fills the controller, and adds the
 * AIAnimator last. One frame is stepped before a test tries ChangeHealth, so the components have
 * started by then.
 */
#include "ai/ai_animator.h"

#include <gtest/gtest.h>

#include "hearth/animator.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"
#include "player/entity_vitals.h"
#include "support/health_change.h"

namespace Emberwild::AI {
namespace {

using emberwild_test::HealthChange;

class AIAnimatorTest : public ::testing::Test {
 protected:
  AIAnimatorTest() {
    vitals.m_HealthRegeneration.m_Enabled = false;
    animator.m_Controller.m_Parameters = {{"Get Hit", hearth::AnimatorControllerParameterType::Trigger}};
    animator.m_Controller.m_Layers = {{"Base Layer"}, {"Flinch", 0}};
    animator.Rebind();
    creature.AddComponent<AIAnimator>();
    world.Step(1.0 / 60);
  }

  hearth::World world;
  hearth::GameObject& creature = world.CreateGameObject("Creature");
  EntityEventHandler& hub = *creature.AddComponent<EntityEventHandler>();
  EntityVitals& vitals = *creature.AddComponent<EntityVitals>();
  hearth::GameObject& body = [this]() -> hearth::GameObject& {
    hearth::GameObject& object = world.CreateGameObject("Body");
    object.GetTransform().SetParent(&creature.GetTransform());
    return object;
  }();
  hearth::Animator& animator = *body.AddComponent<hearth::Animator>();
};

TEST_F(AIAnimatorTest, AHitFlinchesTheFlinchLayerByItsShareAndFiresGetHit) {
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(-30)));

  // The weight is the loss as a share of full health: 30 / 100 = 0.3.
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.3f);
  EXPECT_TRUE(animator.GetTrigger("Get Hit"));
}

TEST_F(AIAnimatorTest, AGainOrARefusedHitDoesNothing) {
  hub.Health.Set(50);
  ASSERT_TRUE(hub.ChangeHealth.Try(HealthChange(30)));
  // With no health left the hub turns the hit down, so a refused Try must leave weight and trigger
  // alone.
  hub.Health.Set(0);
  ASSERT_FALSE(hub.ChangeHealth.Try(HealthChange(-30)));

  EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0);
  EXPECT_FALSE(animator.GetTrigger("Get Hit"));
}

}  // namespace
}  // namespace Emberwild::AI
