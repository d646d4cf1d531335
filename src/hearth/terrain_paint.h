#pragma once
// How the renderer colours the ground of the scene's terrain.
//
// Content: `{"type": "TerrainPaint", "m_Grass": [0.85, 0.88, 0.92], "m_SnowLine": 0}` on
// any object of the scene; the first active one holds. Without one the ground is grass and
// rock with snow on the highest fifth.

#include "hearth/component.h"
#include "hearth/mesh.h"

namespace hearth {

/// The ground colours of the terrain, by slope and height.
class TerrainPaint : public Component {
  HEARTH_TYPE(TerrainPaint, Component)
 public:
  Color m_Grass = TerrainColoring{}.grass;
  Color m_Rock = TerrainColoring{}.rock;
  Color m_Snow = TerrainColoring{}.snow;
  /// Steeper than this is rock, degrees.
  float m_RockSlope = TerrainColoring{}.rockSlope;
  /// Above this share (0..1) of the terrain's height is snow; 0 snows everywhere, above 1 nowhere.
  float m_SnowLine = TerrainColoring{}.snowLine;

  /// The colouring these fields make.
  TerrainColoring Coloring() const { return {m_Grass, m_Rock, m_Snow, m_RockSlope, m_SnowLine}; }
  /// The colouring of the current world's first active TerrainPaint, else the defaults.
  static TerrainColoring Active();
};

}  // namespace hearth
