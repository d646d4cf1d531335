/*
 * Loads a terrain's ground colours and limits from content and gives them out as a
 * TerrainColoring, built from the fields at each call, so later field changes show at the next
 * Active().
 */
#include "hearth/terrain_paint.h"

#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(TerrainPaint) {
  fields.Add("m_Grass", &TerrainPaint::m_Grass);
  fields.Add("m_Rock", &TerrainPaint::m_Rock);
  fields.Add("m_Snow", &TerrainPaint::m_Snow);
  fields.Add("m_RockSlope", &TerrainPaint::m_RockSlope);
  fields.Add("m_SnowLine", &TerrainPaint::m_SnowLine);
}

TerrainColoring TerrainPaint::Active() {
  const TerrainPaint* paint = FindObjectOfType<TerrainPaint>();
  return paint != nullptr ? paint->Coloring() : TerrainColoring{};
}

}  // namespace hearth
