#pragma once
// Stands an object on the ground: scenery placed by x and z follows the terrain's heights.
//
// Content: `{"type": "TerrainSnap", "m_Offset": -0.2}` (a little into the ground, so a
// tree on a slope shows no gap under its trunk).

#include "hearth/component.h"

namespace hearth {

/// Moves its object, when it wakes and at its first frame, to the height of the scene's terrain below it.
class TerrainSnap : public Behaviour {
  HEARTH_TYPE(TerrainSnap, Behaviour)
 public:
  /// Units above the ground (negative: into it).
  float m_Offset = 0;

  /// Moves the object onto the ground now; false when the scene has no terrain.
  bool Snap();

 protected:
  void Awake() override { Snap(); }
  void Start() override { Snap(); }
};

}  // namespace hearth
