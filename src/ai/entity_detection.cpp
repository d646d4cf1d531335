/*
 * Finds players by sight and keeps them as targets until they leave the view radius. At each
 * search Update gathers the colliders in range, filters out the visible players, merges those into
 * the remembered list and writes the result to the brain's world state. The order matters, as each
 * step reads what the one before stored. HasTarget and GetRandomTarget read the remembered list,
 * so a player once seen stays a target behind a wall.
 */
#include "ai/entity_detection.h"

#include <algorithm>

#include "ai/ai_brain.h"
#include "ai/ai_math.h"
#include "hearth/collider.h"
#include "hearth/physics.h"
#include "hearth/random.h"
#include "hearth/time.h"
#include "hub/player_event_handler.h"

namespace Emberwild::AI {

using hearth::GameObject;
using hearth::Ref;
using hearth::Vector3;

HEARTH_STRUCT_FIELDS(EntityDetection) {
  fields.Add("m_TargetSearchDelay", &EntityDetection::m_TargetSearchDelay);
  fields.Add("m_Eyes", &EntityDetection::m_Eyes);
  fields.Add("m_ViewAngle", &EntityDetection::m_ViewAngle);
  fields.Add("m_ViewRadius", &EntityDetection::m_ViewRadius);
  fields.Add("m_HearRange", &EntityDetection::m_HearRange);
  fields.Add("m_SpotMask", &EntityDetection::m_SpotMask);
  fields.Add("m_ObstacleMask", &EntityDetection::m_ObstacleMask);
}

namespace {
bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
  return std::any_of(list.begin(), list.end(), [object](const Ref<GameObject>& item) { return item == object; });
}
}  // namespace

void EntityDetection::Update(AIBrain& brain) {
  // A delay of exactly 0 turns searching off rather than making it run every frame.
  if (m_TargetSearchDelay == 0) return;
  const float now = hearth::Time::Now();
  if (now - m_LastTargetFindTime < m_TargetSearchDelay) return;
  m_InRange = GetCollidersInRange();
  m_VisibleTargets = GetVisibleTargets();
  GetTargetsStillInRange();
  m_LastTargetFindTime = now;
  // Written after every search, false as well as true, so losing the last target also clears the
  // flag.
  brain.WorldState().OverrideValue(Flags::PlayerInSight, HasTarget());
}

bool EntityDetection::HasTarget() const {
  // Looks at the entries rather than the list's size, because a target can be destroyed between
  // two searches and leave a null reference behind.
  return std::any_of(m_StillInRangeTargets.begin(), m_StillInRangeTargets.end(),
                     [](const Ref<GameObject>& target) { return static_cast<bool>(target); });
}

hearth::Transform* EntityDetection::GetRandomTarget() const {
  std::vector<GameObject*> alive;
  for (const Ref<GameObject>& target : m_StillInRangeTargets)
    if (target) alive.push_back(target.Get());
  if (alive.empty()) return nullptr;
  // The upper bound has to be exclusive: with 3 live targets the index may be 0, 1 or 2.
  return &alive[hearth::Random::Range(0, static_cast<int>(alive.size()))]->GetTransform();
}

std::vector<hearth::Collider*> EntityDetection::GetCollidersInRange() const {
  if (!m_Transform) return {};
  // A negative radius from content searches nothing; a huge one no farther than a level.
  const float radius = static_cast<float>(std::clamp(m_ViewRadius, 0, 1000));
  return hearth::Physics::OverlapSphere(m_Transform->Position(), radius, m_SpotMask);
}

std::vector<Ref<GameObject>> EntityDetection::GetVisibleTargets() const {
  std::vector<Ref<GameObject>> visible;
  const hearth::Transform* eyes = m_Eyes ? m_Eyes.Get() : m_Transform.Get();
  if (eyes == nullptr) return visible;
  const Vector3 from = eyes->Position();
  // Whole-number halving, as content gives the cone: 121 degrees looks 60 either way.
  const float halfAngle = static_cast<float>(m_ViewAngle / 2);
  for (hearth::Collider* collider : m_InRange) {
    GameObject& object = collider->GetGameObject();
    // An object with several colliders shows up once per collider in range; the second test keeps
    // it to one entry.
    if (object.GetComponent<PlayerEventHandler>() == nullptr || Contains(visible, &object)) continue;
    // Aims one unit above the object's position, and the ray below ends at that same point.
    const Vector3 aim = object.GetTransform().Position() + Vector3::Up();
    const Vector3 direction = (aim - from).Normalized();
    if (!(AngleBetween(eyes->Forward(), direction) < halfAngle)) continue;
    // The ray is only as long as the distance to the aim point, so an obstacle behind the target
    // does not hide it.
    if (hearth::Physics::Raycast(from, direction, hearth::Distance(from, aim), m_ObstacleMask)) continue;
    visible.emplace_back(&object);
  }
  return visible;
}

// Adds newly seen targets first, then drops those gone or out of range.
void EntityDetection::GetTargetsStillInRange() {
  for (hearth::Collider* collider : m_InRange) {
    GameObject* object = &collider->GetGameObject();
    if (Contains(m_VisibleTargets, object) && !Contains(m_StillInRangeTargets, object))
      m_StillInRangeTargets.emplace_back(object);
  }
  // Staying on the list depends on range alone, not on sight: one collider of the object still in
  // the sphere is enough.
  std::erase_if(m_StillInRangeTargets, [this](const Ref<GameObject>& target) {
    return !target || std::none_of(m_InRange.begin(), m_InRange.end(),
                                   [&target](hearth::Collider* c) { return target == &c->GetGameObject(); });
  });
}

bool EntityDetection::CanHear(Vector3 position) const {
  if (!m_Transform) return false;
  // Squared to match the squared distance: a range of 10 compares against 100, and a sound exactly
  // 10 away is not heard.
  const float range = static_cast<float>(m_HearRange * m_HearRange);
  return (m_Transform->Position() - position).SqrMagnitude() < range;
}

}  // namespace Emberwild::AI
