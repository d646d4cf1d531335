#pragma once
/// A place on a building piece where other pieces snap, with the spaces already filled there.

#include <functional>
#include <string>
#include <vector>

#include "building/building_space.h"
#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/resources.h"

namespace hearth {
class SphereCollider;
}  // namespace hearth

namespace Emberwild::Building {

class BuildingPiece;

/// Which piece fits a socket and where it goes, in the socket's frame.
struct PieceOffset {
  HEARTH_STRUCT(PieceOffset)
  /// The template of the piece that fits ("Building/Wall").
  hearth::TemplateRef m_Piece;
  hearth::Vector3 m_PositionOffset;
  /// Euler angles in degrees.
  hearth::Vector3 m_RotationOffset;

  /// The `m_PieceName` of the template's piece; empty when the template has none.
  const std::string& PieceName() const;

 private:
  mutable std::string m_CachedName;
  mutable const hearth::ObjectTemplate* m_CachedFor = nullptr;
};

/// A filled space and the piece that fills it.
struct SpaceOccupier {
  BuildingSpace Space = BuildingSpace::None;
  hearth::Ref<BuildingPiece> Piece;
};

/// On a child of a piece: a trigger sphere that previews of fitting pieces snap to.
class Socket : public hearth::Behaviour {
  HEARTH_TYPE(Socket, hearth::Behaviour)
 public:
  std::vector<PieceOffset> m_PieceOffsets;
  float m_Radius = 1;
  /// The piece this socket belongs to, found among its parents at creation.
  hearth::Ref<BuildingPiece> m_Piece;
  /// Spaces already filled here; content may start a socket with some.
  std::vector<BuildingSpace> m_OccupiedSpaces;
  std::vector<SpaceOccupier> m_Occupiers;

  /// One of the offsets names a piece of the same `m_PieceName`, and the piece's needed space is free here.
  bool SupportsPiece(const BuildingPiece& piece) const;
  /// The offset for a piece of that name, or null.
  const PieceOffset* GetPieceOffsetByName(const std::string& pieceName) const;
  /// Whether `space` is filled here.
  bool IsOccupied(BuildingSpace space) const;
  /// Records each of the piece's spaces to occupy that is still free here; true when any was.
  bool OccupySpaces(BuildingPiece& piece);
  /// Forgets every space that `piece` filled here.
  void ForgetOccupier(const BuildingPiece& piece);
  /// No collider inside the socket's sphere (of `mask`) but its own piece's, its building's and terrain.
  bool HasSpace(int mask) const;
  /// The trigger sphere made at creation.
  hearth::SphereCollider* Sphere() const { return m_Sphere.Get(); }

 protected:
  void Awake() override;

 private:
  void ForgetGonePieces();
  /// Drops each occupier that `matches`, with one filled space of its kind.
  void ForgetOccupiersWhere(const std::function<bool(const SpaceOccupier&)>& matches);
  hearth::Ref<hearth::SphereCollider> m_Sphere;
};

}  // namespace Emberwild::Building
