/*
 * Drives the building preview from its spawn to the placed piece. SpawnPreview copies a template,
 * LookForSnaps moves the copy to a socket, a ray hit or a point ahead, and ManagePreview tests
 * that spot and tints the copy. The snapped socket is shared state: the collision test and
 * PlacePiece both read it, so the move has to come before the test. PlacePiece makes a second copy
 * of the template at the preview's pose and leaves the preview standing.
 */
#include "building/building_helpers.h"

#include <algorithm>
#include <cmath>

#include "building/building_holder.h"
#include "building/building_piece.h"
#include "building/socket.h"
#include "hearth/camera.h"
#include "hearth/field_codec.h"
#include "hearth/physics.h"
#include "hearth/terrain.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"

namespace Emberwild::Building {

namespace {
constexpr float kSnapAngle = 35;
const hearth::Vector3 kFarAway{10000, 10000, 10000};

// Angle in degrees, from the dot product over the lengths. A zero-length vector counts as 180,
// which is beyond the snap limit, and the clamp keeps a rounding error just past 1 from turning
// acos into NaN.
float AngleBetween(hearth::Vector3 a, hearth::Vector3 b) {
  const float lengths = a.Magnitude() * b.Magnitude();
  if (lengths <= 0) return 180;
  const float cosine = std::clamp(hearth::Dot(a, b) / lengths, -1.0f, 1.0f);
  return std::acos(cosine) * 180.0f / 3.14159265358979f;
}
}  // namespace

HEARTH_STRUCT_FIELDS(BuildingHelpers) {
  fields.Add("m_BuildingPieceMask", &BuildingHelpers::m_BuildingPieceMask);
  fields.Add("m_FreePlacementMask", &BuildingHelpers::m_FreePlacementMask);
  fields.Add("m_BuildRange", &BuildingHelpers::m_BuildRange);
  fields.Add("m_UsePulseEffect", &BuildingHelpers::m_UsePulseEffect);
  fields.Add("m_PulseWhenSnapped", &BuildingHelpers::m_PulseWhenSnapped);
  fields.Add("m_PulseEffectDuration", &BuildingHelpers::m_PulseEffectDuration);
  fields.Add("m_PulseMin", &BuildingHelpers::m_PulseMin);
  fields.Add("m_PulseMax", &BuildingHelpers::m_PulseMax);
  fields.Add("m_PreviewColor", &BuildingHelpers::m_PreviewColor);
}

void BuildingHelpers::Initialize(hearth::Transform& transform, PlayerEventHandler& player, hearth::AudioSource*) {
  m_Transform = &transform;
  m_Player = &player;
  // The pulse copies the colour and both ends, so later changes to these fields do not reach it.
  m_Pulse = AlphaPulse(m_PreviewColor, m_PulseMin, m_PulseMax);
}

// ---------------------------------------------------------------------------------------
// The preview object

void BuildingHelpers::SpawnPreview(BuildingPiece& templatePiece) {
  BuildingPiece* preview = BuildingPiece::SpawnCopy(templatePiece, kFarAway, templatePiece.GetTransform().Rotation());
  // A failed copy leaves the earlier preview and its references as they were.
  if (preview == nullptr) return;
  m_CurrentPreviewPiece = preview;
  m_CurrentPreview = &preview->GetGameObject();
  // SetState makes sure the renderer list is filled, which FirstRendererColor reads below.
  preview->SetState(PieceState::Preview);
  m_CurrentPrefab = &templatePiece;
  // Of this colour only the alpha can last: the collision test overwrites red, green and blue, and
  // the pulse, when used, the alpha too.
  m_PreviewColor = preview->FirstRendererColor();
  m_HasSocket = false;
  m_LastValidSocket.Reset();
}

void BuildingHelpers::ClearPreview() {
  if (m_CurrentPreview) hearth::Destroy(m_CurrentPreview.Get());
  m_CurrentPreview.Reset();
  m_CurrentPreviewPiece.Reset();
  m_CurrentPrefab.Reset();
  m_HasSocket = false;
  m_LastValidSocket.Reset();
}

// ---------------------------------------------------------------------------------------
// Where the preview goes

bool BuildingHelpers::ViewRay(hearth::Ray& ray) const {
  hearth::Camera* camera = GameController::WorldCamera();
  if (camera == nullptr) camera = hearth::Camera::Main();
  // With no camera the ray stays untouched, and the callers go on to a placement that needs none.
  if (camera == nullptr) return false;
  ray = camera->ViewportPointToRay({0.5f, 0.5f, 0});
  return true;
}

void BuildingHelpers::LookForSnaps() {
  if (!m_CurrentPreview || !m_Transform) return;
  // Without a player the preview is hidden, yet it is still moved below.
  m_CurrentPreview->SetActive(m_Player && m_Player->CanShowObjectPreview.Get());
  const std::vector<hearth::Collider*> pieces =
      hearth::Physics::OverlapSphere(m_Transform->Position(), static_cast<float>(m_BuildRange), m_BuildingPieceMask,
                                     hearth::QueryTriggerInteraction::Ignore);
  // No piece in reach means no socket to look for, so the free placements are tried at once: first
  // the view ray, then the point ahead.
  if (pieces.empty()) {
    if (!RaycastAndPlace()) HandleFreePreview();
    return;
  }
  HandleSnapPreview(pieces);
}

// Goes through the sockets of the pieces in reach and keeps the one with the smallest angle to the
// view ray, whatever its distance. Without a usable socket it takes the same two free placements
// as LookForSnaps.
void BuildingHelpers::HandleSnapPreview(const std::vector<hearth::Collider*>& colliders) {
  hearth::Ray ray;
  Socket* best = nullptr;
  if (ViewRay(ray) && m_CurrentPreviewPiece) {
    const BuildingPiece& preview = *m_CurrentPreviewPiece;
    const hearth::Vector3 player = m_Transform->Position();
    // The limit tightens with each find: starting at 35, a socket at 20 degrees is taken, one at
    // 25 is then passed over, and one at 10 wins. At equal angles the first one found stays.
    float bestAngle = kSnapAngle;
    std::vector<const BuildingPiece*> seen;
    for (hearth::Collider* collider : colliders) {
      auto* piece = collider->GetGameObject().GetComponentInParent<BuildingPiece>();
      // A piece with several colliders turns up once for each, so the list keeps its sockets from
      // being tested again.
      if (piece == nullptr || piece == &preview || std::find(seen.begin(), seen.end(), piece) != seen.end()) continue;
      seen.push_back(piece);
      for (const auto& handle : piece->Sockets()) {
        Socket* socket = handle.Get();
        if (socket == nullptr || !socket->GetGameObject().ActiveInHierarchy() || !socket->SupportsPiece(preview))
          continue;
        const hearth::Vector3 at = socket->GetTransform().Position();
        // The overlap also finds pieces that only reach into the range, so the socket's own
        // position is measured too.
        if (hearth::Distance(at, player) > static_cast<float>(m_BuildRange)) continue;
        const float angle = AngleBetween(ray.direction, at - ray.origin);
        if (angle >= bestAngle) continue;
        bestAngle = angle;
        best = socket;
      }
    }
  }
  // When the chosen socket has no offset under the template's name, no other socket is tried and
  // free placement follows.
  const PieceOffset* offset = best != nullptr && m_CurrentPrefab ? best->GetPieceOffsetByName(m_CurrentPrefab->m_PieceName)
                                                                 : nullptr;
  if (offset != nullptr) {
    const hearth::Transform& socket = best->GetTransform();
    hearth::Transform& preview = m_CurrentPreview->GetTransform();
    // The offset is given in the socket's space, so the piece follows however the socket is
    // turned. The player's own turn of the preview plays no part while snapped.
    preview.SetPosition(socket.TransformPoint(offset->m_PositionOffset));
    preview.SetRotation(socket.Rotation() * hearth::Quaternion::Euler(offset->m_RotationOffset));
    m_HasSocket = true;
    m_LastValidSocket = best;
    return;
  }
  if (!RaycastAndPlace()) HandleFreePreview();
}

hearth::Quaternion BuildingHelpers::FreeRotation() const {
  const hearth::Quaternion turn = m_CurrentPrefab
                                      ? hearth::Quaternion::AngleAxis(m_RotationOffset, m_CurrentPrefab->m_RotationAxis)
                                      : hearth::Quaternion::Identity();
  const hearth::Quaternion local =
      m_CurrentPrefab ? m_CurrentPrefab->GetTransform().LocalRotation() : hearth::Quaternion::Identity();
  // Read from right to left: the player's turn about the piece's axis, then the template's local
  // rotation, then the player's facing. A free preview therefore swings round with the player.
  return m_Transform->Rotation() * local * turn;
}

bool BuildingHelpers::RaycastAndPlace() {
  hearth::Ray ray;
  if (!ViewRay(ray)) return false;
  hearth::RaycastHit hit;
  if (!hearth::Physics::Raycast(ray, hit, static_cast<float>(m_BuildRange), m_FreePlacementMask,
                                hearth::QueryTriggerInteraction::Ignore))
    return false;
  hearth::Transform& preview = m_CurrentPreview->GetTransform();
  preview.SetPosition(hit.point);
  preview.SetRotation(FreeRotation());
  // Clears an earlier snap, which would otherwise still excuse collisions and decide the building
  // in PlacePiece.
  m_HasSocket = false;
  m_LastValidSocket.Reset();
  return true;
}

void BuildingHelpers::HandleFreePreview() {
  const float held = m_CurrentPreviewPiece ? m_CurrentPreviewPiece->m_OutOfGroundHeight : 0;
  const hearth::Transform* reference = m_Transform.Get();
  // A piece with a held height follows the camera's forward direction, so looking up or down moves
  // its target. Others, or a view without a world camera, use the player's transform.
  if (held != 0) {
    if (hearth::Camera* camera = GameController::WorldCamera()) reference = &camera->GetTransform();
  }
  const hearth::Vector3 target =
      reference->Position() + reference->Forward() * static_cast<float>(m_BuildRange);
  hearth::Transform& preview = m_CurrentPreview->GetTransform();
  float height = target.y;
  if (held == 0) {
    hearth::RaycastHit hit;
    // The ray starts 0.25 above the preview's present position and reaches down 1, so ground from
    // 0.25 above to 0.75 below sets the height. On a miss the target's height stays.
    if (hearth::Physics::Raycast(preview.Position() + hearth::Vector3(0, 0.25f, 0), {0, -1, 0}, hit, 1,
                                 m_FreePlacementMask, hearth::QueryTriggerInteraction::Ignore))
      height = hit.point.y;
  } else {
    const float player = m_Transform->Position().y;
    const float floor = m_CurrentPreviewPiece->m_AllowUnderTerrainMovement ? player - held : 0;
    // With the player at 10 and a held height of 2, the preview stays between 8 and 12, or between
    // 0 and 12 when it may not go under the terrain. With the player at -5 the upper bound is -3,
    // and the inner min lowers the floor of 0 to it, since clamp needs its bounds in order.
    height = std::clamp(target.y, std::min(floor, player + held), player + held);
  }
  preview.SetPosition({target.x, height, target.z});
  preview.SetRotation(FreeRotation());
  m_HasSocket = false;
  m_LastValidSocket.Reset();
}

// ---------------------------------------------------------------------------------------
// Whether it may go there, and how it looks

void BuildingHelpers::ManagePreview() {
  if (!m_CurrentPreviewPiece) return;
  // The collision test sets red or green and the pulse the alpha, so both run before the colour
  // goes to the renderers.
  ManageCollision();
  if (m_UsePulseEffect) ApplyPulse();
  ApplyPreviewColor();
}

// Needs a live preview piece, which ManagePreview has checked. Terrain is left to
// IsBlockedByTerrain, while a collider that belongs to no piece blocks.
bool BuildingHelpers::HasCollision() const {
  const BuildingPiece& preview = *m_CurrentPreviewPiece;
  const BuildingHolder* socketBuilding =
      m_HasSocket && m_LastValidSocket && m_LastValidSocket->m_Piece ? m_LastValidSocket->m_Piece->Building.Get()
                                                                     : nullptr;
  for (hearth::Collider* collider : preview.OverlapBounds(m_FreePlacementMask, false)) {
    if (collider->Is<hearth::TerrainCollider>()) continue;
    auto* owner = collider->GetGameObject().GetComponentInParent<BuildingPiece>();
    if (owner == &preview) continue;
    if (owner != nullptr && std::find(owner->m_IgnoredColliders.begin(), owner->m_IgnoredColliders.end(), collider) !=
                                owner->m_IgnoredColliders.end())
      continue;
    // Snapped, the pieces of the socket's own building are the ones it is meant to touch.
    if (m_HasSocket && owner != nullptr && socketBuilding != nullptr && owner->Building == socketBuilding) continue;
    return true;
  }
  return false;
}

void BuildingHelpers::ManageCollision() {
  bool blocked = m_CurrentPreviewPiece->IsBlockedByTerrain();
  // Skipped when the terrain already blocks, which saves the overlap query.
  const bool collision = !blocked && HasCollision();
  if (!m_HasSocket && m_CurrentPreviewPiece->m_RequiresSockets) blocked = true;
  m_PlacementAllowed = !blocked && !collision;
  UpdatePreviewColor();
}

void BuildingHelpers::UpdatePreviewColor() {
  m_PreviewColor.r = m_PlacementAllowed ? 0.0f : 1.0f;
  m_PreviewColor.g = m_PlacementAllowed ? 1.0f : 0.0f;
  m_PreviewColor.b = 0;
}

void BuildingHelpers::ApplyPulse() {
  if (m_HasSocket && !m_PulseWhenSnapped) {
    m_PreviewColor.a = 1;
    return;
  }
  // Called on every pass: while a move runs this does nothing, and after a landing it starts the
  // way back, so the pulse goes on without end.
  m_Pulse.StartPulse(m_PulseEffectDuration);
  m_PreviewColor.a = m_Pulse.Update();
}

void BuildingHelpers::ApplyPreviewColor() {
  if (m_CurrentPreviewPiece) m_CurrentPreviewPiece->SetTint(m_PreviewColor);
}

// ---------------------------------------------------------------------------------------
// Placing

BuildingPiece* BuildingHelpers::PlacePiece() {
  // The permission flag is not read here, so a caller that wants it respected checks it first.
  if (!m_CurrentPreview || !m_CurrentPrefab) return nullptr;
  const hearth::Transform& at = m_CurrentPreview->GetTransform();
  BuildingPiece* piece = BuildingPiece::SpawnCopy(*m_CurrentPrefab, at.Position(), at.Rotation());
  if (piece == nullptr) return nullptr;
  hearth::Transform& transform = piece->GetTransform();
  Socket* socket = m_HasSocket ? m_LastValidSocket.Get() : nullptr;
  BuildingHolder* building = socket != nullptr && socket->m_Piece ? socket->m_Piece->Building.Get() : nullptr;
  if (building != nullptr) {
    transform.SetParent(&building->GetTransform(), true);
    // Set before the piece becomes placed, because SetState then starts listening for the death of
    // whatever it is attached to.
    piece->AttachedOn = socket->m_Piece;
    piece->SetState(PieceState::Placed);
    piece->OccupyNeighbours();
    building->AddPiece(*piece);
  } else {
    // No building to join, so the piece gets a root of its own. It can still rest on a placed
    // piece of another building, found through the stability box.
    hearth::GameObject& root = hearth::GameObject::Create("Building");
    auto* holder = root.AddComponent<BuildingHolder>();
    transform.SetParent(&root.GetTransform(), true);
    holder->AddPiece(*piece);
    BuildingPiece* support = nullptr;
    if (piece->HasSupport(support)) piece->AttachedOn = support;
    piece->SetState(PieceState::Placed);
  }
  // The next piece starts without the player's turn.
  m_RotationOffset = 0;
  if (piece->m_PlacementFX)
    hearth::Instantiate(*piece->m_PlacementFX, transform.Position(), transform.Rotation());
  m_HasSocket = false;
  m_LastValidSocket.Reset();
  // The new piece now stands where the preview is: nothing more is placed until the next
  // frame's tests have looked again (a second press in the same frame would stack a copy).
  m_PlacementAllowed = false;
  return piece;
}

}  // namespace Emberwild::Building
