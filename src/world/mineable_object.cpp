#include "world/mineable_object.h"

#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "framework/message_displayer.h"
#include "framework/probability_utils.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "storage/world_keys.h"

namespace Emberwild {

HEARTH_REGISTER(MineableObject) {
  fields.Add("m_RequiredToolPurpose", &MineableObject::m_RequiredToolPurpose);
  fields.Add("m_Resistance", &MineableObject::m_Resistance);
  fields.Add("m_DestroyedObject", &MineableObject::m_DestroyedObject);
  fields.Add("m_DestroyedObjectOffset", &MineableObject::m_DestroyedObjectOffset);
  fields.Add("m_Loot", &MineableObject::m_Loot);
  fields.Add("m_ShowGatherMessage", &MineableObject::m_ShowGatherMessage);
  fields.Add("m_MessageColor", &MineableObject::m_MessageColor);
  fields.Add("m_LootNameColor", &MineableObject::m_LootNameColor);
  fields.Add("m_CurrentHealth", &MineableObject::m_CurrentHealth);
  fields.Handler("DestroyObject", &MineableObject::DestroyObject);
}

HEARTH_REGISTER(MineableTree) { fields.Add("m_TreeIndex", &MineableTree::m_TreeIndex); }

std::string MineableObject::GatherMessage(hearth::Color nameColor, const std::string& itemName, int added) {
  return fmt::format("Gathered <color={0}>{1}</color> x {2}", ColorUtils::ColorToHex(nameColor), itemName, added);
}

float MineableObject::OnToolHit(std::span<const ToolPurpose> toolPurposes, float damage, float efficiency) {
  if (m_IsDestroyed) return 0;
  bool matches = false;
  for (ToolPurpose purpose : toolPurposes) matches = matches || purpose == m_RequiredToolPurpose;
  if (!matches) return 0;
  GiveLootToPlayer(efficiency);
  // The blows that gather are what fells a tree or breaks a rock.
  const float before = m_CurrentHealth;
  if (std::isfinite(damage) && damage > 0) ReceiveDamage(damage);
  const float taken = before - m_CurrentHealth;
  if (!m_IsDestroyed) return taken;
  // A player's felling is kept at once, as a finished task keeps the world: a felled tree goes
  // with the building save, which holds the felled trees; a broken rock with the stone save.
  if (InventoryController* inventory = InventoryController::Instance()) {
    if (dynamic_cast<const MineableTree*>(this) != nullptr)
      inventory->SaveBuildData();
    else
      inventory->saveStonesData();
  }
  return taken;
}

std::vector<float> MineableObject::GetLootProbabilities() const {
  std::vector<float> weights;
  weights.reserve(m_Loot.size());
  for (const LootItem& loot : m_Loot) weights.push_back(loot.m_SpawnChance);
  return weights;
}

int MineableObject::GiveLootToPlayer(float amountFactor) {
  const std::vector<float> weights = GetLootProbabilities();
  const int index = ProbabilityUtils::RandomChoiceFollowingDistribution(weights);
  if (index < 0) return 0;
  int added = 0;
  m_Loot[static_cast<std::size_t>(index)].AddToInventory(added, amountFactor);
  if (m_ShowGatherMessage && added > 0)
    if (MessageDisplayer* messages = MessageDisplayer::Instance())
      messages->PushMessage(GatherMessage(m_LootNameColor, m_Loot[static_cast<std::size_t>(index)].m_ItemName, added),
                            m_MessageColor, 30);
  return added;
}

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
