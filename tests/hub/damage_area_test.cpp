/*
 * Checks that a damage zone tries to lower the health of a body inside it on each physics step,
 * and leaves it alone when one of its conditions is missing. A test builds a Zone, adds a visitor,
 * sets the area's flags and then steps the world. The visitor's health tryer records each delta it
 * is offered, and that list is what the tests judge.
 */
#include "hub/damage_area.h"

#include <gtest/gtest.h>

#include <vector>

#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/rigidbody.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"

namespace Emberwild {
namespace {

struct Zone {
  hearth::World world{hearth::WorldOptions{.fixedDeltaTime = 0.02}};
  DamageArea* area = nullptr;
  std::vector<float> deltas;

  Zone() {
    hearth::GameObject& zone = world.CreateGameObject("Damage Area");
    auto* box = zone.AddComponent<hearth::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    area = zone.AddComponent<DamageArea>();
  }
  // A body standing in the zone, with or without an entity hub.
  EntityEventHandler* Visitor(bool hub) {
    hearth::GameObject& visitor = world.CreateGameObject("Visitor");
    visitor.AddComponent<hearth::SphereCollider>();
    visitor.AddComponent<hearth::Rigidbody>()->SetIsKinematic(true);
    if (!hub) return nullptr;
    auto* entity = visitor.AddComponent<EntityEventHandler>();
    // Accepts each change but only records it, so Health stays put. The lambda holds this Zone's
    // address, so the Zone must not be moved.
    entity->ChangeHealth.SetTryer([this](const HealthEventData& data) {
      deltas.push_back(data.Delta);
      return true;
    });
    return entity;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(0.02);
  }
};

TEST(DamageArea, WhileActiveEveryPhysicsStepTriesTheVisitorsHealthWithinTheRange) {
  Zone zone;
  zone.Visitor(true);
  zone.area->Active = true;
  zone.Run(10);
  // One of the ten steps may pass without a hit.
  ASSERT_GE(zone.deltas.size(), 9u);
  for (float delta : zone.deltas) {
    // A rate of 3 to 5 per second over a 0.02 step gives deltas from -0.1 to -0.06.
    EXPECT_LE(delta, -3 * 0.02f + 1e-6f);
    EXPECT_GE(delta, -5 * 0.02f - 1e-6f);
  }
}

TEST(DamageArea, HurtsNobodyWhenInactiveDisabledOrWithoutAHub) {
  struct Case {
    const char* name;
    bool active;
    bool enabled;
    bool hub;
  };
  // Each case takes away exactly one condition.
  for (const Case c : {Case{"inactive", false, true, true}, Case{"disabled", true, false, true},
                       Case{"no hub", true, true, false}}) {
    Zone zone;
    zone.Visitor(c.hub);
    zone.area->Active = c.active;
    zone.area->SetEnabled(c.enabled);
    zone.Run(10);
    EXPECT_TRUE(zone.deltas.empty()) << c.name;
  }
}

}  // namespace
}  // namespace Emberwild
