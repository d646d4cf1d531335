#include "world/mineable_object.h"

#include <limits>
#include <string>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "storage/world_keys.h"

std::span<const std::pair<const char*, int>> hearth::EnumNames<Emberwild::ToolPurpose>::Get() {
  static constexpr std::pair<const char*, int> names[] = {{"CutWood", 0}, {"BreakRocks", 1}};
  return names;
}

namespace Emberwild {

HEARTH_REGISTER(MineableObject) {
  fields.Add("m_RequiredToolPurpose", &MineableObject::m_RequiredToolPurpose);
  fields.Add("m_Resistance", &MineableObject::m_Resistance);
  fields.Add("m_DestroyedObject", &MineableObject::m_DestroyedObject);
  fields.Add("m_DestroyedObjectOffset", &MineableObject::m_DestroyedObjectOffset);
  fields.Add("m_CurrentHealth", &MineableObject::m_CurrentHealth);
  fields.Handler("DestroyObject", &MineableObject::DestroyObject);
}

HEARTH_REGISTER(MineableTree) { fields.Add("m_TreeIndex", &MineableTree::m_TreeIndex); }

void MineableObject::ReceiveDamage(float damage) {
  if (m_IsDestroyed) return;
  m_CurrentHealth -= (1 - m_Resistance) * damage;
  if (m_CurrentHealth < std::numeric_limits<float>::denorm_min()) DestroyObject();
}

void MineableObject::DestroyObject() {
  // Destruction waits for the end of the frame; a second blow before then must not leave
  // a second set of remains or record the object twice.
  if (m_IsDestroyed) return;
  m_IsDestroyed = true;
  hearth::GameObject& object = GetGameObject();
  const hearth::Transform& transform = object.GetTransform();
  if (m_DestroyedObject)
    hearth::Instantiate(*m_DestroyedObject, transform.TransformPoint(m_DestroyedObjectOffset),
                        hearth::Quaternion::Identity());
  const int id = object.GetInstanceID();
  hearth::Destroy(&object);
  Destroyed.Send();
  hearth::Log::Info(std::to_string(id));
  // Only objects of the scene file keep their identifier from one load to the next; the one
  // of an object made at run time would name another object on the next visit.
  if (id <= 0) return;
  if (InventoryController* inventory = InventoryController::Instance()) AppendOnce(inventory->destroyStones, id);
}

}  // namespace Emberwild
