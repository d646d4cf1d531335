/*
 * Decides whether a piece can snap to a socket and records which spaces are filled there.
 * m_OccupiedSpaces lists the filled spaces, and m_Occupiers names the piece behind those that
 * OccupySpaces added; a space filled by content has no occupier and stays filled. SupportsPiece
 * reads this record, while HasSpace asks physics about the surroundings.
 */
#include "building/socket.h"

#include <algorithm>

#include "building/building_holder.h"
#include "building/building_piece.h"
#include "hearth/collider.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/physics.h"
#include "hearth/terrain.h"

namespace Emberwild::Building {

HEARTH_STRUCT_FIELDS(PieceOffset) {
  fields.Add("m_Piece", &PieceOffset::m_Piece);
  fields.Add("m_PositionOffset", &PieceOffset::m_PositionOffset);
  fields.Add("m_RotationOffset", &PieceOffset::m_RotationOffset);
}

const std::string& PieceOffset::PieceName() const {
  // Static because the caller receives a reference that must outlive the call.
  static const std::string kNone;
  if (!m_Piece) return kNone;
  // Resolved once per template, a template without a piece included (its name stays empty).
  if (m_CachedFor != m_Piece.value) {
    BuildingPiece* piece = BuildingPiece::TemplatePiece(*m_Piece);
    m_CachedName = piece != nullptr ? piece->m_PieceName : std::string();
    m_CachedFor = m_Piece.value;
  }
  return m_CachedName;
}

HEARTH_REGISTER(Socket) {
  fields.Add("m_PieceOffsets", &Socket::m_PieceOffsets);
  fields.Add("m_Radius", &Socket::m_Radius);
  fields.Add("m_Piece", &Socket::m_Piece);
  fields.Add("m_OccupiedSpaces", &Socket::m_OccupiedSpaces);
}

// ---------------------------------------------------------------------------------------
// Creation

void Socket::Awake() {
  hearth::GameObject& object = GetGameObject();
  // A copy of a socket brings the sphere of its original along.
  auto* sphere = object.GetComponent<hearth::SphereCollider>();
  if (sphere == nullptr) sphere = object.AddComponent<hearth::SphereCollider>();
  sphere->SetIsTrigger(true);
  sphere->SetRadius(m_Radius);
  m_Sphere = sphere;
  // A piece that is already set is kept; the parents are searched only when it is empty.
  if (!m_Piece) m_Piece = object.GetComponentInParent<BuildingPiece>(true);
}

// ---------------------------------------------------------------------------------------
// Spaces

bool Socket::IsOccupied(BuildingSpace space) const {
  // Counts instead of erasing, as the method is const. A space listed twice with one occupier gone
  // gives 2 - 1 = 1 and is still filled; listed once, it gives 0 and is free.
  long filled = std::count(m_OccupiedSpaces.begin(), m_OccupiedSpaces.end(), space);
  // Spaces of pieces that are gone no longer count, even before anyone told the socket.
  for (const SpaceOccupier& occupier : m_Occupiers)
    if (occupier.Space == space && !occupier.Piece) --filled;
  return filled > 0;
}

const PieceOffset* Socket::GetPieceOffsetByName(const std::string& pieceName) const {
  // An offset whose template has no piece also has an empty name, so an unnamed piece would match
  // it without this check.
  if (pieceName.empty()) return nullptr;
  for (const PieceOffset& offset : m_PieceOffsets)
    if (offset.PieceName() == pieceName) return &offset;
  return nullptr;
}

bool Socket::SupportsPiece(const BuildingPiece& piece) const {
  return GetPieceOffsetByName(piece.m_PieceName) != nullptr && !IsOccupied(piece.m_NeededSpace);
}

bool Socket::OccupySpaces(BuildingPiece& piece) {
  // Stale entries go first, so that each space added below starts with a matching occupier and no
  // leftovers of its kind.
  ForgetGonePieces();
  bool any = false;
  for (BuildingSpace space : piece.m_SpacesToOccupy) {
    // Also skips a space the piece lists twice, since the first pass has just filled it.
    if (IsOccupied(space)) continue;
    m_OccupiedSpaces.push_back(space);
    m_Occupiers.push_back({space, &piece});
    any = true;
  }
  return any;
}

void Socket::ForgetOccupier(const BuildingPiece& piece) {
  ForgetOccupiersWhere([&piece](const SpaceOccupier& occupier) { return occupier.Piece.Get() == &piece; });
}

void Socket::ForgetGonePieces() {
  ForgetOccupiersWhere([](const SpaceOccupier& occupier) { return !occupier.Piece; });
}

void Socket::ForgetOccupiersWhere(const std::function<bool(const SpaceOccupier&)>& matches) {
  for (auto occupier = m_Occupiers.begin(); occupier != m_Occupiers.end();) {
    if (!matches(*occupier)) {
      ++occupier;
      continue;
    }
    // Erases one entry per occupier, not every equal one: if content filled the same space as
    // well, that entry survives.
    if (auto space = std::find(m_OccupiedSpaces.begin(), m_OccupiedSpaces.end(), occupier->Space);
        space != m_OccupiedSpaces.end())
      m_OccupiedSpaces.erase(space);
    occupier = m_Occupiers.erase(occupier);
  }
}

bool Socket::HasSpace(int mask) const {
  const BuildingHolder* building = m_Piece ? m_Piece->Building.Get() : nullptr;
  // Triggers are ignored, so the spheres of sockets do not block the space.
  for (hearth::Collider* collider : hearth::Physics::OverlapSphere(GetTransform().Position(), m_Radius, mask,
                                                                   hearth::QueryTriggerInteraction::Ignore)) {
    if (collider->Is<hearth::TerrainCollider>()) continue;
    auto* owner = collider->GetGameObject().GetComponentInParent<BuildingPiece>();
    // The piece is compared on its own because it may have no building. The null check keeps two
    // pieces without a building from passing as neighbours. A collider with no piece above it
    // blocks.
    if (owner != nullptr && (owner == m_Piece.Get() || (building != nullptr && owner->Building == building))) continue;
    return false;
  }
  return true;
}

}  // namespace Emberwild::Building
