#pragma once
/// The gene boxes of a level: which of them are still in the world, stored as one flag each.

#include <string>
#include <vector>

#include "framework/singleton_behaviour.h"
#include "hearth/game_object.h"

namespace Emberwild {

/// One per level scene, reached through `Instance()`.
class MainlineSys : public SingletonBehaviour<MainlineSys> {
  HEARTH_TYPE(MainlineSys, hearth::Behaviour)
 public:
  /// The level's gene-box pick-ups, in flag order.
  std::vector<hearth::Ref<hearth::GameObject>> GeneBox;
  /// The flags last stored: true while box i is in the world.
  std::vector<bool> geneBool;
  /// The level's save name, copied from the inventory controller on the first frame.
  std::string sceneName;

  /// Stores, for every gene box in order, whether it is shown; false (logged) without a level.
  bool saveGene();
  /// The stored key: level name + "GeneBox"; empty without a level.
  std::string FlagsKey() const;

 protected:
  void Start() override;

 private:
  bool HasLevel();

  bool m_ReportedNoLevel = false;
};

}  // namespace Emberwild
