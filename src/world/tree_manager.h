#pragma once
/// The choppable trees of a terrain: one mineable tree object per terrain tree, felled trees
/// hidden at creation, and the terrain's tree list put back when the application quits.

#include <vector>

#include "framework/delegate.h"
#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/object.h"
#include "hearth/resources.h"
#include "hearth/terrain.h"

namespace hearth {
class Transform;
}  // namespace hearth

namespace Emberwild {

class MineableObject;

/// Makes the choppable objects of the trees of one prototype.
struct TreeCreator {
  HEARTH_STRUCT(TreeCreator)
  /// The terrain's tree prototype whose trees this creator makes.
  int m_PrototypeIndex = 0;
  /// The mineable tree template placed at each tree.
  hearth::TemplateRef m_MineableTree;

  /// A new tree object at the tree's place on the terrain, under `parent`; null without a template.
  MineableObject* CreateTree(const hearth::Terrain& terrain, const hearth::TreeInstance& tree, int index,
                             hearth::Transform& parent) const;
};

/// On the terrain's object (or anywhere in a scene with one terrain).
class TreeManager : public hearth::Behaviour {
  HEARTH_TYPE(TreeManager, hearth::Behaviour)
 public:
  std::vector<TreeCreator> m_TreeCreators;
  /// The tree objects made at creation, in tree order.
  std::vector<hearth::Ref<MineableObject>> m_Trees;
  /// The terrain's tree list as it was at creation; put back on quit.
  std::vector<hearth::TreeInstance> m_InitialTrees;

  /// The creator registered for a prototype index; null when there is none.
  const TreeCreator* GetTreeCreator(int prototypeIndex) const;
  /// The terrain the trees belong to; null when the scene has none.
  hearth::Terrain* GetTerrain() const { return m_Terrain.Get(); }
  /// The tree object made for tree `index`; null when none was made or it is gone.
  MineableObject* TreeObject(int index) const;
  /// Fells tree `index` through its object's `DestroyObject`; false when it has no live object.
  bool FellTree(int index);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  struct Listening {
    hearth::Ref<MineableObject> tree;
    Callback<void()> listener;
  };
  void HideTree(int index);
  void On_TreeDestroyed(int index);
  hearth::Transform& TreesParent();

  hearth::Ref<hearth::Terrain> m_Terrain;
  std::vector<int> m_TreeIndices;
  std::vector<Listening> m_Listening;
};

}  // namespace Emberwild
