#pragma once
/// The root of one building: its pieces, and what a piece's death changes for the others.

#include <vector>

#include "framework/event_primitives.h"
#include "hearth/component.h"
#include "hearth/object.h"

namespace Emberwild::Building {

class BuildingPiece;

/// On a building's root object; its pieces are the root's children.
class BuildingHolder : public hearth::Behaviour {
  HEARTH_TYPE(BuildingHolder, hearth::Behaviour)
 public:
  std::vector<hearth::Ref<BuildingPiece>> m_Pieces;

  ~BuildingHolder() override;

  /// Adds a piece once, makes this its `Building` and listens for its death.
  void AddPiece(BuildingPiece& piece);
  /// Whether the piece is one of this building's.
  bool HasPiece(const BuildingPiece& piece) const;

 protected:
  void OnDestroy() override;

 private:
  struct Listening {
    hearth::Ref<BuildingPiece> piece;
    Callback<void()> listener;
  };
  void On_PieceDeath(const hearth::Ref<BuildingPiece>& piece);
  void StopListening();

  std::vector<Listening> m_Listening;
};

}  // namespace Emberwild::Building
