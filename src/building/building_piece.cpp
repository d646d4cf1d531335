/*
 * Takes a building piece from parked template to copy, preview, placed piece and death.
 * TemplatePiece keeps one instance per template under an inactive parent, SpawnCopy clones it, and
 * SetState makes the clone a preview or a working piece. Initialize gathers the renderers,
 * colliders and sockets that the state change works on, so it has to run first. A placed piece
 * that checks its stability listens for its support's death and then takes fatal damage itself.
 */
#include "building/building_piece.h"

#include <algorithm>
#include <limits>
#include <map>

#include "building/building_holder.h"
#include "building/socket.h"
#include "crafting/smelting_station.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/physics.h"
#include "hearth/terrain.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/savable_item.h"

namespace Emberwild::Building {

namespace {
constexpr const char* kParkingName = "Building Templates";
const hearth::Vector3 kParkingPlace{10000, 10000, 10000};

// The template pieces of the current world, by template.
struct TemplateCache {
  // The world the entries below belong to, null when there is none.
  hearth::World* world = nullptr;
  hearth::Ref<hearth::GameObject> parking;
  std::map<const hearth::ObjectTemplate*, hearth::Ref<BuildingPiece>> pieces;
};

TemplateCache& Cache() {
  static TemplateCache cache;
  hearth::World* world = hearth::World::CurrentOrNull();
  // Entries are dropped when the world changes or the parking object is gone, because the template
  // pieces are parked beneath it. The first call passes through here too.
  if (cache.world != world || !cache.parking) {
    cache.world = world;
    cache.parking.Reset();
    cache.pieces.clear();
  }
  return cache;
}

// Looks at the collider's own object only, so a collider elsewhere on a piece with sockets does
// not count.
bool IsSocketCollider(const hearth::Collider& collider) {
  return collider.GetGameObject().GetComponent<Socket>() != nullptr;
}
}  // namespace

HEARTH_REGISTER(BuildingPiece) {
  fields.Add("Building", &BuildingPiece::Building);
  fields.Add("AttachedOn", &BuildingPiece::AttachedOn);
  fields.Add("m_PieceName", &BuildingPiece::m_PieceName);
  fields.Add("m_RequiredItems", &BuildingPiece::m_RequiredItems);
  fields.Add("m_RotationAxis", &BuildingPiece::m_RotationAxis);
  fields.Add("m_ShowBounds", &BuildingPiece::m_ShowBounds);
  fields.Add("m_Bounds", &BuildingPiece::m_Bounds);
  fields.Add("m_MainMesh", &BuildingPiece::m_MainMesh);
  fields.Add("m_IgnoredRenderers", &BuildingPiece::m_IgnoredRenderers);
  fields.Add("m_IgnoredColliders", &BuildingPiece::m_IgnoredColliders);
  fields.Add("m_NeededSpace", &BuildingPiece::m_NeededSpace);
  fields.Add("m_SpacesToOccupy", &BuildingPiece::m_SpacesToOccupy);
  fields.Add("m_RequiresSockets", &BuildingPiece::m_RequiresSockets);
  fields.Add("m_OutOfGroundHeight", &BuildingPiece::m_OutOfGroundHeight);
  fields.Add("m_AllowUnderTerrainMovement", &BuildingPiece::m_AllowUnderTerrainMovement);
  fields.Add("m_CheckStability", &BuildingPiece::m_CheckStability);
  fields.Add("m_StabilityCheckMask", &BuildingPiece::m_StabilityCheckMask);
  fields.Add("m_ShowStabilityBox", &BuildingPiece::m_ShowStabilityBox);
  fields.Add("m_StabilityBox", &BuildingPiece::m_StabilityBox);
  fields.Add("m_EnableTP", &BuildingPiece::m_EnableTP);
  fields.Add("m_ShowTP", &BuildingPiece::m_ShowTP);
  fields.Add("m_TPBox", &BuildingPiece::m_TPBox);
  fields.Add("m_BuildAudio", &BuildingPiece::m_BuildAudio);
  fields.Add("m_PlacementFX", &BuildingPiece::m_PlacementFX);
  fields.Add("m_PreviewMat", &BuildingPiece::m_PreviewMat);
}

BuildingPiece::~BuildingPiece() = default;

// ---------------------------------------------------------------------------------------
// Creation

void BuildingPiece::Awake() { Initialize(); }

// Runs once, from Awake or from the first SetState, whichever comes first. A second run would add
// every part to the lists again.
void BuildingPiece::Initialize() {
  if (m_Initialized) return;
  m_Initialized = true;
  hearth::GameObject& object = GetGameObject();
  if (!m_MainMesh) m_MainMesh = object.GetComponentInChildren<hearth::MeshFilter>(true);

  for (hearth::MeshRenderer* renderer : object.GetComponentsInChildren<hearth::MeshRenderer>(true)) {
    if (std::find(m_IgnoredRenderers.begin(), m_IgnoredRenderers.end(), renderer) != m_IgnoredRenderers.end()) continue;
    m_Renderers.emplace_back(renderer);
    // The material is noted before any preview material replaces it, since SetState restores from
    // this list when the piece is placed.
    m_InitialMaterials.emplace_back(renderer, renderer->m_Material);
  }
  for (hearth::Collider* collider : object.GetComponentsInChildren<hearth::Collider>(true)) {
    // Socket colliders stay off the list because SetState switches sockets as whole objects, not
    // by collider.
    if (IsSocketCollider(*collider)) continue;
    // Ignored colliders keep their own enabled state in preview and when placed.
    if (std::find(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), collider) != m_IgnoredColliders.end()) continue;
    m_Colliders.emplace_back(collider);
  }
  // A piece's parts never push each other apart.
  for (std::size_t i = 0; i < m_Colliders.size(); ++i)
    for (std::size_t j = i + 1; j < m_Colliders.size(); ++j)
      hearth::Physics::IgnoreCollision(*m_Colliders[i], *m_Colliders[j]);
  for (Socket* socket : object.GetComponentsInChildren<Socket>(true)) m_Sockets.emplace_back(socket);
}

// Both listeners are bound to this piece, so they have to come off before it goes.
void BuildingPiece::OnDestroy() {
  StopListeningToSupport();
  StopListeningToOwnDeath();
}

// ---------------------------------------------------------------------------------------
// State

void BuildingPiece::SetState(PieceState state) {
  // The lists used below may still be empty if the piece has not woken yet.
  Initialize();
  m_State = state;
  const bool placed = state == PieceState::Placed;
  if (placed) {
    for (auto& [renderer, material] : m_InitialMaterials)
      if (renderer) {
        renderer->m_Material = material;
        // The preview's green or red is a tint set apart from the material, so it is taken off as
        // well.
        renderer->ClearTint();
      }
  } else {
    // Without a preview material the piece keeps its own, and only the tint tells it apart.
    for (auto& renderer : m_Renderers)
      if (renderer && m_PreviewMat) renderer->m_Material = m_PreviewMat;
  }
  for (auto& collider : m_Colliders) {
    if (!collider) {
      hearth::Log::Error("A collider was found null in the collider list!");
      continue;
    }
    // Off in preview, so the preview is no obstacle while it is moved about.
    collider->SetEnabled(placed);
  }
  for (auto& socket : m_Sockets)
    if (socket) socket->GetGameObject().SetActive(placed);
  SetStationsInPlay(placed);
  // The support is read from AttachedOn at this moment, so whoever places a piece sets that first.
  // A support assigned later is not listened to until the next change to placed.
  if (placed) {
    ListenToSupport();
    ListenToOwnDeath();
  }
}

// A furnace or campfire piece is a station of the level once placed, and only then.
void BuildingPiece::SetStationsInPlay(bool inPlay) {
  for (SmeltingStation* station : GetGameObject().GetComponentsInChildren<SmeltingStation>(true))
    station->SetInPlay(inPlay);
}

void BuildingPiece::ListenToOwnDeath() {
  // Removing first keeps a repeated change to placed from adding the listener twice.
  StopListeningToOwnDeath();
  m_ListenedEntity = Entity();
  if (m_ListenedEntity) m_ListenedEntity->Death.AddListener(Callback<void()>::Bind<&BuildingPiece::On_Death>(this));
}

void BuildingPiece::StopListeningToOwnDeath() {
  if (m_ListenedEntity) m_ListenedEntity->Death.RemoveListener(Callback<void()>::Bind<&BuildingPiece::On_Death>(this));
  m_ListenedEntity.Reset();
}

// A furnace or campfire brought down leaves its fuel, input and output on the ground beside the
// player rather than taking them with it. The station leaves play first, so the save that keeps
// the dropped items no longer numbers or writes it, and that save holds the buildings too, this
// piece no longer among them: on the next visit the items lie there once and the station is gone.
void BuildingPiece::On_Death() {
  // Taken off at once, so another death event cannot empty the stations a second time.
  StopListeningToOwnDeath();
  std::vector<SmeltingStation*> stations;
  // Only stations in play count; those of a preview or a template have nothing to drop.
  for (SmeltingStation* station : GetGameObject().GetComponentsInChildren<SmeltingStation>(true))
    if (station->InPlay()) stations.push_back(station);
  if (stations.empty()) return;
  InventoryController* inventory = InventoryController::Instance();
  std::vector<std::shared_ptr<SavableItem>> contents;
  for (SmeltingStation* station : stations) {
    // With no inventory to drop by, the contents stay with the station and its last save.
    if (inventory == nullptr) break;
    station->SetInPlay(false);
    for (std::shared_ptr<SavableItem>& item : station->TakeContents()) contents.push_back(std::move(item));
  }
  if (inventory == nullptr || contents.empty()) return;
  for (const std::shared_ptr<SavableItem>& lost : inventory->DropBesidePlayer(contents, true))
    hearth::Log::Warning("[BuildingPiece] - " + std::to_string(lost->CurrentInStack()) + " x " + lost->Name() +
                         " of " + GetGameObject().Name() + " found no place in the world.");
}

void BuildingPiece::ListenToSupport() {
  StopListeningToSupport();
  // A piece that skips the stability check, or has no support, stays up whatever falls around it.
  if (!m_CheckStability || !AttachedOn) return;
  EntityEventHandler* support = AttachedOn->Entity();
  if (support == nullptr) return;
  // Piece and listener are both kept, because AttachedOn is open to change and the removal must
  // reach the entity that was listened to.
  m_ListenedSupport = AttachedOn;
  m_SupportDeathListener = Callback<void()>::Bind<&BuildingPiece::On_SupportDeath>(this);
  support->Death.AddListener(m_SupportDeathListener);
}

// Can be called at any time: with nothing listened to, it only clears the two fields. A support
// that is already gone needs no removal.
void BuildingPiece::StopListeningToSupport() {
  if (m_ListenedSupport && m_SupportDeathListener)
    if (EntityEventHandler* support = m_ListenedSupport->Entity()) support->Death.RemoveListener(m_SupportDeathListener);
  m_ListenedSupport.Reset();
  m_SupportDeathListener = nullptr;
}

void BuildingPiece::On_SupportDeath() {
  EntityEventHandler* entity = Entity();
  if (entity == nullptr) return;
  HealthEventData fall;
  // The fall goes through the ordinary health change instead of raising the death directly. Minus
  // infinity outweighs any finite health, so the piece's strength does not matter.
  fall.Delta = -std::numeric_limits<float>::infinity();
  entity->ChangeHealth.Try(fall);
}

// Looks on the piece's own object and may return null, which the callers check.
EntityEventHandler* BuildingPiece::Entity() const { return GetGameObject().GetComponent<EntityEventHandler>(); }

// ---------------------------------------------------------------------------------------
// Looks

void BuildingPiece::SetTint(hearth::Color tint) {
  for (auto& renderer : m_Renderers)
    if (renderer) renderer->SetTint(tint);
}

// White also comes back before Initialize has run, as the list is still empty then.
hearth::Color BuildingPiece::FirstRendererColor() const {
  for (const auto& renderer : m_Renderers)
    if (renderer) return renderer->BaseColor();
  return hearth::Color::White();
}

// ---------------------------------------------------------------------------------------
// Tests against the world

std::vector<hearth::Collider*> BuildingPiece::OverlapBounds(int layerMask, bool withTriggers) const {
  const hearth::Transform& transform = GetTransform();
  // The box turns with the piece. The result can include the piece's own parts, so callers sort
  // those out themselves.
  return hearth::Physics::OverlapBox(m_Bounds.WorldCenter(transform), m_Bounds.WorldHalfExtents(transform),
                                     transform.Rotation(), layerMask,
                                     withTriggers ? hearth::QueryTriggerInteraction::Collide
                                                  : hearth::QueryTriggerInteraction::Ignore);
}

// Asks for every layer, triggers included, and lets the collider's type alone decide, so the
// terrain's layer does not matter. A piece with this test switched off is never blocked here.
bool BuildingPiece::IsBlockedByTerrain() const {
  if (!m_EnableTP) return false;
  const hearth::Transform& transform = GetTransform();
  for (hearth::Collider* collider :
       hearth::Physics::OverlapBox(m_TPBox.WorldCenter(transform), m_TPBox.WorldHalfExtents(transform),
                                   transform.Rotation(), hearth::Physics::kAllLayers,
                                   hearth::QueryTriggerInteraction::Collide))
    if (collider->Is<hearth::TerrainCollider>()) return true;
  return false;
}

// The first placed piece that the query returns is taken, not the nearest or the lowest. The out
// value is null whenever the result is false.
bool BuildingPiece::HasSupport(BuildingPiece*& support) const {
  support = nullptr;
  const hearth::Transform& transform = GetTransform();
  for (hearth::Collider* collider : hearth::Physics::OverlapBox(
           m_StabilityBox.WorldCenter(transform), m_StabilityBox.WorldHalfExtents(transform), transform.Rotation(),
           m_StabilityCheckMask, hearth::QueryTriggerInteraction::Ignore)) {
    auto* other = collider->GetGameObject().GetComponentInParent<BuildingPiece>();
    // Previews and parked templates carry nothing; only a placed piece counts as support.
    if (other == nullptr || other == this || other->State() != PieceState::Placed) continue;
    support = other;
    return true;
  }
  return false;
}

// Works in both directions: sockets of other pieces learn that this piece fills them, then this
// piece's own sockets learn about the pieces already standing. Either half alone would leave a
// filled place open for another snap.
void BuildingPiece::OccupyNeighbours() {
  // Sockets of other pieces that this piece now fills.
  for (hearth::Collider* collider : OverlapBounds(hearth::Physics::kAllLayers, true)) {
    auto* socket = collider->GetGameObject().GetComponent<Socket>();
    if (socket == nullptr || socket->m_Piece == this || !socket->SupportsPiece(*this)) continue;
    socket->OccupySpaces(*this);
  }
  // This piece's own sockets may sit where earlier pieces already are (the shared edge of two
  // foundations): they learn the spaces of a piece that stands exactly where they would put it,
  // so no second piece is snapped on top of it.
  for (auto& socket : m_Sockets) {
    // A socket without a sphere is passed over.
    if (!socket || socket->Sphere() == nullptr) continue;
    const hearth::Transform& at = socket->GetTransform();
    for (hearth::Collider* collider :
         hearth::Physics::OverlapSphere(at.Position(), socket->m_Radius, hearth::Physics::kAllLayers,
                                        hearth::QueryTriggerInteraction::Ignore)) {
      auto* other = collider->GetGameObject().GetComponentInParent<BuildingPiece>();
      if (other == nullptr || other == this || other->State() != PieceState::Placed) continue;
      // The offset says where this socket would put a piece of that name, and the distance below
      // compares that point with where the other piece really stands.
      const PieceOffset* offset = socket->GetPieceOffsetByName(other->m_PieceName);
      if (offset == nullptr || !socket->SupportsPiece(*other)) continue;
      // Leaves room for rounding: if the socket would put the piece at x = 4, one standing at 4.03
      // is in the same place and one at 4.1 is not.
      constexpr float kSamePlace = 0.05f;
      if (hearth::Distance(at.TransformPoint(offset->m_PositionOffset), other->GetTransform().Position()) > kSamePlace)
        continue;
      socket->OccupySpaces(*other);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Templates and copies

BuildingPiece* BuildingPiece::TemplatePiece(const hearth::ObjectTemplate& objectTemplate) {
  TemplateCache& cache = Cache();
  if (cache.world == nullptr) return nullptr;
  // An entry whose piece has been destroyed counts as missing, and the template is made again
  // below.
  if (auto found = cache.pieces.find(&objectTemplate); found != cache.pieces.end() && found->second)
    return found->second.Get();
  if (!cache.parking) {
    hearth::GameObject& parking = cache.world->CreateGameObject(kParkingName);
    parking.GetTransform().SetPosition(kParkingPlace);
    // Switched off before anything is put beneath it, so a parked template is not active in the
    // hierarchy.
    parking.SetActive(false);
    cache.parking = &parking;
  }
  hearth::GameObject* instance = cache.world->Instantiate(objectTemplate, &cache.parking->GetTransform());
  if (instance == nullptr) return nullptr;
  auto* piece = instance->GetComponent<BuildingPiece>();
  if (piece == nullptr) {
    hearth::Log::Warning("[BuildingPiece] - The template '" + objectTemplate.Path() + "' has no BuildingPiece.");
    // The failure is not remembered, so each further call for this template makes an instance,
    // warns and destroys it again.
    cache.world->DestroyImmediate(instance);
    return nullptr;
  }
  // A template's furnace or campfire must not count as a station of the level.
  piece->SetStationsInPlay(false);
  cache.pieces[&objectTemplate] = piece;
  return piece;
}

BuildingPiece* BuildingPiece::SpawnCopy(const BuildingPiece& templatePiece, hearth::Vector3 position,
                                        hearth::Quaternion rotation) {
  hearth::World& world = templatePiece.GetWorld();
  // Made in the template's own world and without naming the parking object as parent, which is
  // inactive.
  hearth::GameObject* copy = world.Instantiate(templatePiece.GetGameObject());
  if (copy == nullptr) return nullptr;
  // Any earlier mark is cut off before the new one goes on, so copying "Wall(Clone)" gives
  // "Wall(Clone)" again and the marks do not pile up.
  copy->SetName(TemplateName(templatePiece.GetGameObject().Name()) + "(Clone)");
  copy->GetTransform().SetPosition(position);
  copy->GetTransform().SetRotation(rotation);
  copy->SetActive(true);
  auto* piece = copy->GetComponent<BuildingPiece>();
  // The copy belongs to no building and rests on nothing until PlacePiece decides both, whatever
  // the source piece held in these fields.
  piece->Building.Reset();
  piece->AttachedOn.Reset();
  return piece;
}

// Cuts at the first mark and drops all that follows: "Wall(Clone) 2" gives "Wall". A name without
// the mark comes back whole.
std::string BuildingPiece::TemplateName(const std::string& objectName) {
  const std::size_t clone = objectName.find("(Clone)");
  return clone == std::string::npos ? objectName : objectName.substr(0, clone);
}

}  // namespace Emberwild::Building
