#pragma once
// A small level "Forest" for the world-save tests: an inventory controller, a terrain with
// twelve trees of one prototype and its tree manager, three mineable rocks, the task list with
// the world saver, and the building piece templates Floor, Wall, Roof and Block (a real piece), loaded from content files as a real level is.

#include <memory>
#include <string>
#include <vector>

#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/terrain.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "world/tree_manager.h"

namespace world_test {

/// The level; `Visit` loads it (again) with the same store, as entering it on another day does.
class WorldScene {
 public:
  WorldScene();

  /// Loads the level and runs one frame.
  void Visit();
  Emberwild::InventoryController& Inventory() const;
  Emberwild::TreeManager& Trees() const;
  hearth::Terrain& Terrain() const;
  hearth::Preferences& Prefs() const { return world->Prefs(); }
  /// A building holder at the origin with pieces made from "Building/<name>" at the given places.
  hearth::GameObject& Build(const std::vector<std::string>& pieces, const std::vector<hearth::Vector3>& positions,
                            const std::vector<hearth::Quaternion>& rotations);
  /// The root objects named `name`.
  std::vector<hearth::GameObject*> Roots(const std::string& name) const;

  static constexpr int kTreeCount = 12;

  hearth_test::TempContent content;
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world;
};

}  // namespace world_test
