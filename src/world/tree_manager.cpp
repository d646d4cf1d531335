/*
 * Turns the trees of a terrain into objects that can be felled and keeps count of the felled ones.
 * `Awake` copies the terrain's tree list, hides the trees stored as felled and makes objects for
 * the others that have a creator. When such an object is destroyed, its listener records the tree
 * with the inventory controller and hides the terrain's own copy. A tree is known throughout by
 * its index in the terrain's list, so that list must keep its order and length while the level
 * runs.
 */
#include "world/tree_manager.h"

#include <algorithm>
#include <string>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "storage/level_keys.h"
#include "storage/pref_arrays.h"
#include "storage/stored_bounds.h"
#include "storage/world_keys.h"
#include "world/mineable_object.h"

namespace Emberwild {

namespace {
constexpr const char* kTreesParent = "Trees";

// Found with inactive ones too: at a scene's load the controller may not be awake yet, and
// only its set-up fields are read here.
InventoryController* FindInventory(hearth::World& world) {
  return static_cast<InventoryController*>(world.FindObjectOfType(InventoryController::StaticType(), true));
}
}  // namespace

HEARTH_STRUCT_FIELDS(TreeCreator) {
  fields.Add("m_PrototypeIndex", &TreeCreator::m_PrototypeIndex);
  fields.Add("m_MineableTree", &TreeCreator::m_MineableTree);
}

// Null also covers a template without a `MineableObject`; the new copy is destroyed first, so a
// failed call leaves no stray tree.
MineableObject* TreeCreator::CreateTree(const hearth::Terrain& terrain, const hearth::TreeInstance& tree, int index,
                                        hearth::Transform& parent) const {
  if (!m_MineableTree) return nullptr;
  hearth::GameObject* object = hearth::Instantiate(*m_MineableTree, &parent);
  if (object == nullptr) return nullptr;
  // The stored height of a tree is often left at 0: the ground under it is where it stands.
  hearth::Vector3 position = terrain.TreeWorldPosition(tree);
  // The sampled height counts from the terrain's own height: a terrain at y 10 with ground 3 above
  // it puts the tree at 13.
  position.y = terrain.GetTransform().Position().y + terrain.SampleHeight(position);
  hearth::Transform& transform = object->GetTransform();
  transform.SetPosition(position);
  transform.SetRotation(hearth::Quaternion::Euler({0, tree.m_Rotation, 0}));
  transform.SetLocalScale({tree.m_WidthScale, tree.m_HeightScale, tree.m_WidthScale});
  auto* mineable = object->GetComponent<MineableObject>();
  if (mineable == nullptr) {
    hearth::Log::Error("[TreeManager] - The tree template '" + m_MineableTree->Path() + "' has no MineableObject.");
    hearth::Destroy(object);
    return nullptr;
  }
  // A plain `MineableObject` gets no index here but is still recorded, since the listener made in
  // `Awake` carries the index. `OnToolHit` then saves it with the stones instead of the buildings.
  if (auto* choppable = dynamic_cast<MineableTree*>(mineable)) choppable->m_TreeIndex = index;
  return mineable;
}

HEARTH_REGISTER(TreeManager) {
  fields.Add("m_TreeCreators", &TreeManager::m_TreeCreators);
  fields.Handler("FellTree", &TreeManager::FellTree);
}

// ---------------------------------------------------------------- creation

void TreeManager::Awake() {
  hearth::Terrain* terrain = GetGameObject().GetComponent<hearth::Terrain>();
  if (terrain == nullptr) terrain = hearth::Terrain::ActiveTerrain();
  if (terrain == nullptr) {
    hearth::Log::Error("[TreeManager] - No terrain was found; no trees are made.");
    return;
  }
  m_Terrain = terrain;
  // Must be copied before the first `HideTree`, or quitting would put back trees already scaled to
  // zero.
  m_InitialTrees = terrain->TreeInstances();

  InventoryController* inventory = FindInventory(GetWorld());
  std::vector<int> stored;
  std::string key;
  // Without a level name nothing is read, and every tree counts as standing.
  if (inventory != nullptr && !inventory->SceneName.empty()) {
    key = LevelKeys::Level(inventory->SceneName, WorldKeys::DestroyTrees);
    stored = PrefArrays::GetIntArray(key, GetWorld().Prefs());
  }
  // Only the terrain's own trees, each once: a damaged list can neither name a tree that is not
  // there nor make the next save longer than the terrain's list.
  StoredBounds bounds("[TreeManager]");
  std::vector<bool> felled(m_InitialTrees.size(), false);
  std::vector<int> outside;
  // With four trees and a stored list of 2, 2, 7, the first 2 hides its tree, the second is
  // skipped and 7 is only reported. Trees 0, 1 and 3 go on to the loop below.
  for (const int index : stored) {
    if (index < 0 || index >= static_cast<int>(m_InitialTrees.size())) {
      outside.push_back(index);
      continue;
    }
    if (felled[static_cast<std::size_t>(index)]) continue;
    felled[static_cast<std::size_t>(index)] = true;
    // `inventory` cannot be null in this loop: `stored` has entries only when the controller was
    // found.
    HideTree(index);
    // Kept, so the next building save does not forget the trees of earlier visits.
    AppendOnce(inventory->m_detroyTrees, index);
  }
  if (!outside.empty())
    bounds.Warn(key, "names " + std::to_string(outside.size()) + " felled trees outside the terrain's list of " +
                         std::to_string(m_InitialTrees.size()) + " (the first " + std::to_string(outside.front()) +
                         "); they were ignored");

  for (std::size_t k = 0; k < m_InitialTrees.size(); ++k) {
    const int index = static_cast<int>(k);
    if (felled[k]) continue;
    const TreeCreator* creator = GetTreeCreator(m_InitialTrees[k].m_PrototypeIndex);
    // A prototype without a creator stays plain terrain scenery that cannot be felled.
    if (creator == nullptr) continue;
    MineableObject* tree = creator->CreateTree(*terrain, m_InitialTrees[k], index, TreesParent());
    if (tree == nullptr) continue;
    hearth::Ref<TreeManager> self(this);
    Callback<void()> listener([self, index] {
      if (self) self->On_TreeDestroyed(index);
    });
    tree->Destroyed.AddListener(listener);
    // These two lists grow together and skip trees without an object, so a position in them is not
    // a tree index. If only tree 2 of four is felled, the indices are 0, 1, 3 and tree 3 sits at
    // position 2.
    m_Trees.emplace_back(tree);
    m_TreeIndices.push_back(index);
    m_Listening.push_back({hearth::Ref<MineableObject>(tree), listener});
  }
}

const TreeCreator* TreeManager::GetTreeCreator(int prototypeIndex) const {
  for (const TreeCreator& creator : m_TreeCreators)
    if (creator.m_PrototypeIndex == prototypeIndex) return &creator;
  return nullptr;
}

hearth::Transform& TreeManager::TreesParent() {
  hearth::Transform& terrain = m_Terrain->GetTransform();
  if (hearth::Transform* existing = terrain.Find(kTreesParent)) return *existing;
  hearth::GameObject& trees = GetWorld().CreateGameObject(kTreesParent, terrain.GetGameObject().GetScene());
  trees.GetTransform().SetParent(&terrain, false);
  return trees.GetTransform();
}

// ---------------------------------------------------------------- trees

MineableObject* TreeManager::TreeObject(int index) const {
  for (std::size_t i = 0; i < m_TreeIndices.size(); ++i)
    if (m_TreeIndices[i] == index) return m_Trees[i].Get();
  return nullptr;
}

bool TreeManager::FellTree(int index) {
  MineableObject* tree = TreeObject(index);
  // A felled object lives on until the end of the frame, so a live reference alone does not prove
  // that the tree still stands.
  if (tree == nullptr || tree->IsDestroyed()) return false;
  tree->DestroyObject();
  return true;
}

void TreeManager::HideTree(int index) {
  if (!m_Terrain) return;
  hearth::TreeInstance tree = m_Terrain->GetTreeInstance(index);
  // Scaled to nothing rather than removed, because removal would shift the index of every later
  // tree.
  tree.m_WidthScale = 0;
  tree.m_HeightScale = 0;
  m_Terrain->SetTreeInstance(index, tree);
}

void TreeManager::On_TreeDestroyed(int index) {
  // `OnToolHit` saves right after `DestroyObject` returns, so the index has to be in the list by
  // then.
  if (InventoryController* inventory = FindInventory(GetWorld())) AppendOnce(inventory->m_detroyTrees, index);
  HideTree(index);
}

// ---------------------------------------------------------------- end

void TreeManager::OnDestroy() {
  // A tree felled earlier may be gone, hence the test; the stored listener is the same one that
  // was added.
  for (Listening& listening : m_Listening)
    if (listening.tree) listening.tree->Destroyed.RemoveListener(listening.listener);
  m_Listening.clear();
}

// The felled trees are in the store; the terrain's own list goes back as the level gave it.
void TreeManager::OnApplicationQuit() {
  if (m_Terrain) m_Terrain->SetTreeInstances(m_InitialTrees);
}

}  // namespace Emberwild
