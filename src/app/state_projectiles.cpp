// The state section "projectiles": the bows and spears the player can hold, and every arrow or
// spear in the world, in flight or at rest.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "app/state_json.h"
#include "hearth/game_object.h"
#include "hearth/rigidbody.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "weapons/fp_bow.h"
#include "weapons/fp_spear.h"
#include "weapons/shafted_projectile.h"

namespace app {
namespace {

// WriteProjectiles makes three passes over the world, for bows, spears and projectiles, and builds
// an array from each. The last pass also counts the projectiles by outcome while Projectile
// describes them one by one. The section is filled only at the end, from the finished arrays and
// counts. OutcomeName gives the outcome's text; Flying leaves the switch and shares the last
// return with any value that has no case, so a new outcome without a case would print as "flying".
const char* OutcomeName(Emberwild::ProjectileOutcome outcome) {
  switch (outcome) {
    case Emberwild::ProjectileOutcome::Stuck: return "stuck";
    case Emberwild::ProjectileOutcome::Bounced: return "bounced";
    case Emberwild::ProjectileOutcome::Flying: break;
  }
  return "flying";
}

nlohmann::json Projectile(const Emberwild::ShaftedProjectile& projectile) {
  const hearth::Transform& transform = projectile.GetTransform();
  // A projectile may have no rigidbody, in which case "speed" is 0. Otherwise it is the length of
  // the velocity: (3, 0, 4) gives 5.
  const hearth::Rigidbody* body = projectile.GetRigidbody();
  // A projectile without a parent prints null, which is what a default-constructed JSON value is.
  const hearth::Transform* parent = transform.Parent();
  nlohmann::json entry = {
      {"name", projectile.GetGameObject().Name()},
      {"position", Json(transform.Position())},
      {"forward", Json(transform.Forward())},
      {"launched", projectile.Launched()},
      {"outcome", OutcomeName(projectile.Outcome())},
      {"speed", body != nullptr ? body->Velocity().Magnitude() : 0.0f},
      {"parent", parent != nullptr ? nlohmann::json(parent->GetGameObject().Name()) : nlohmann::json()},
      {"quivering", projectile.Quivering()},
  };
  // LastHit is read only once the projectile is done. Until then "hit" is null, which keeps the
  // key present in every entry.
  if (!projectile.Done()) {
    entry["hit"] = nullptr;
    return entry;
  }
  const Emberwild::ProjectileHit& hit = projectile.LastHit();
  // The speed in here belongs to the recorded hit, while the outer "speed" is the body's velocity
  // at the time of printing.
  entry["hit"] = {{"object", hit.object}, {"point", Json(hit.point)}, {"speed", hit.speed}, {"damage", hit.damage}};
  return entry;
}

void WriteProjectiles(hearth::World& world, nlohmann::json& section) {
  nlohmann::json bows = nlohmann::json::array();
  for (hearth::Component* found : world.FindObjectsOfType(Emberwild::FPBow::StaticType(), true)) {
    // Bound by reference, so the component itself is read and not a copy of it.
    const auto& bow = *static_cast<Emberwild::FPBow*>(found);
    bows.push_back({{"name", bow.m_ObjectName},
                    {"drawn", bow.IsEnabled},
                    {"nextTimeCanShoot", bow.m_NextTimeCanShoot},
                    {"drawWeight", bow.m_DrawPose.Weight()}});
  }
  nlohmann::json spears = nlohmann::json::array();
  for (hearth::Component* found : world.FindObjectsOfType(Emberwild::FPSpear::StaticType(), true)) {
    const auto& spear = *static_cast<Emberwild::FPSpear*>(found);
    spears.push_back({{"name", spear.m_ObjectName},
                      {"drawn", spear.IsEnabled},
                      {"nextTimeCanThrow", spear.m_NextTimeCanThrow},
                      {"pendingThrows", spear.PendingThrows()},
                      {"drawWeight", spear.m_DrawPose.Weight()}});
  }
  nlohmann::json list = nlohmann::json::array();
  int flying = 0;
  int stuck = 0;
  int bounced = 0;
  for (hearth::Component* found : world.FindObjectsOfType(Emberwild::ShaftedProjectile::StaticType())) {
    const auto& projectile = *static_cast<Emberwild::ShaftedProjectile*>(found);
    // Each comparison adds 1 or 0, so a projectile raises at most one of the three counters. Two
    // stuck and one flying give flying 1, stuck 2, bounced 0 and a "count" of 3.
    flying += projectile.Outcome() == Emberwild::ProjectileOutcome::Flying;
    stuck += projectile.Outcome() == Emberwild::ProjectileOutcome::Stuck;
    bounced += projectile.Outcome() == Emberwild::ProjectileOutcome::Bounced;
    list.push_back(Projectile(projectile));
  }
  section["bows"] = bows;
  section["spears"] = spears;
  // Taken from the list itself, so it equals the sum of the three counters only while those are
  // the only outcomes. A further outcome needs its own counter.
  section["count"] = list.size();
  section["flying"] = flying;
  section["stuck"] = stuck;
  section["bounced"] = bounced;
  section["list"] = list;
}

const StateSection s_Projectiles("projectiles", WriteProjectiles);

}  // namespace
}  // namespace app
