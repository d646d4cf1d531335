// One preview frame of the player's builder (the snap search over every socket of the pieces
// in range, the free-placement rays, the collision and terrain tests and the tint) in the
// forest level, with 50 placed pieces around the player: 25 foundations with a wall each.

#include <benchmark/benchmark.h>

#include <memory>

#include "building/building_holder.h"
#include "building/building_piece.h"
#include "building/player_builder.h"
#include "hearth/camera.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "player/player_movement.h"

namespace {

using namespace Emberwild;
using namespace Emberwild::Building;

class Yard {
 public:
  explicit Yard(int buildRange) : m_World(std::make_unique<hearth::World>()) {
    if (!m_World->LoadSceneNow("forest2")) return;
    player = GameController::LocalPlayer();
    if (player == nullptr) return;
    builder = player->GetComponent<PlayerBuilder>();
    if (builder == nullptr) builder = player->GetGameObject().AddComponent<PlayerBuilder>();
    builder->m_BuildingHelpers.m_BuildRange = buildRange;
    Frames(2);
    player->GetComponent<PlayerMovement>()->Teleport({0, 1, 0.5f}, 0);
    Frames(30);
    BuildingPiece* foundation = Piece("Building/Foundation");
    BuildingPiece* wall = Piece("Building/Wall");
    if (foundation == nullptr || wall == nullptr) return;
    hearth::GameObject& root = hearth::GameObject::Create("Building");
    auto* holder = root.AddComponent<BuildingHolder>();
    for (int x = -2; x <= 2; ++x)
      for (int z = 1; z <= 5; ++z) {
        BuildingPiece* base = Put(*foundation, {x * 3.0f, 1, z * 3.0f}, {}, *holder, nullptr);
        Put(*wall, {x * 3.0f, 1.5f, z * 3.0f - 1.5f}, hearth::Quaternion::Euler({0, 180, 0}), *holder, base);
      }
    const ItemData* plan = nullptr;
    InventoryController::Instance()->Database()->FindItemByName("Building Plan", plan);
    player->EquippedItem.Set(std::make_shared<SavableItem>(*plan, 1));
    player->CanShowObjectPreview.Set(true);
    player->SelectedBuildable.Set(wall);
    // The view rests on the free right edge of the foundation ahead.
    player->LookInput.Set({31, -20.8f});
    Frames(2);
  }
  bool Ready() const { return builder != nullptr && builder->Helpers().HasPreview(); }
  void PreviewFrame() {
    BuildingHelpers& helpers = builder->Helpers();
    helpers.m_HasSocket = false;
    helpers.LookForSnaps();
    helpers.ManagePreview();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) m_World->Step(1.0 / 60);
  }

  PlayerEventHandler* player = nullptr;
  PlayerBuilder* builder = nullptr;

 private:
  BuildingPiece* Piece(const char* path) {
    const hearth::ObjectTemplate* found = m_World->GetResources().LoadTemplate(path);
    return found != nullptr ? BuildingPiece::TemplatePiece(*found) : nullptr;
  }
  static BuildingPiece* Put(BuildingPiece& templatePiece, hearth::Vector3 at, hearth::Quaternion rotation,
                            BuildingHolder& holder, BuildingPiece* on) {
    BuildingPiece* piece = BuildingPiece::SpawnCopy(templatePiece, at, rotation);
    piece->GetTransform().SetParent(&holder.GetTransform(), true);
    piece->AttachedOn = on;
    piece->SetState(PieceState::Placed);
    piece->OccupyNeighbours();
    holder.AddPiece(*piece);
    return piece;
  }

  std::unique_ptr<hearth::World> m_World;
};

void BM_PreviewFrameNear50Pieces(benchmark::State& state) {
  Yard yard(static_cast<int>(state.range(0)));
  if (!yard.Ready()) {
    state.SkipWithError("the yard did not load");
    return;
  }
  for (auto _ : state) yard.PreviewFrame();
  state.counters["snapped"] = yard.builder->Helpers().m_HasSocket ? 1 : 0;
}
// 5 is the shipped range (a few pieces in reach); 20 puts all 50 pieces in the search.
BENCHMARK(BM_PreviewFrameNear50Pieces)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
