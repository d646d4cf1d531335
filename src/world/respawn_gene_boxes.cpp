// Serves the revival of every death handler, from the program's start: in the forest every
// gene box that was taken comes back, is stored as present and the task list shows it.

#include "hearth/world.h"
#include "hub/player_death_handler.h"
#include "inventory/inventory_controller.h"
#include "rewards/gametask.h"
#include "world/mainline_sys.h"

namespace Emberwild {

namespace {

constexpr const char* kForest = "Forest";

template <class T>
T* FindIn(hearth::World& world) {
  return static_cast<T*>(world.FindObjectOfType(T::StaticType()));
}

void BringGeneBoxesBack(PlayerDeathHandler& handler) {
  hearth::World& world = handler.GetWorld();
  const InventoryController* inventory = FindIn<InventoryController>(world);
  if (inventory == nullptr || inventory->SceneName != kForest) return;
  MainlineSys* genes = FindIn<MainlineSys>(world);
  if (genes == nullptr) return;
  for (const hearth::Ref<hearth::GameObject>& box : genes->GeneBox)
    if (box) box->SetActive(true);
  genes->saveGene();
  if (Gametask* tasks = FindIn<Gametask>(world)) tasks->RefleshTask();
}

[[maybe_unused]] const bool s_Serving = [] {
  PlayerDeathHandler::Reviving().AddListener(Callback<void(PlayerDeathHandler&)>::Bind<&BringGeneBoxesBack>());
  return true;
}();

}  // namespace

}  // namespace Emberwild
