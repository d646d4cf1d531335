#pragma once
/// The health rule of a building piece: it dies at 0 and is taken down.

#include "player/generic_vitals.h"

namespace Emberwild::Building {

/// On every piece, beside its entity hub; a piece does not heal by itself unless content says so.
class BuildingPieceVitals : public GenericVitals {
  HEARTH_TYPE(BuildingPieceVitals, GenericVitals)
 public:
  BuildingPieceVitals();

  /// The generic rule, except that an infinite loss kills whatever the resistance; at 0 the hub
  /// sends `Death` once and the piece's object is destroyed.
  bool Try_ChangeHealth(const HealthEventData& data) override;

 protected:
  void Awake() override;
};

}  // namespace Emberwild::Building
