#include "hearth/terrain_snap.h"

#include "hearth/terrain.h"
#include "hearth/transform.h"

namespace hearth {

HEARTH_REGISTER(TerrainSnap) { fields.Add("m_Offset", &TerrainSnap::m_Offset); }

bool TerrainSnap::Snap() {
  const Terrain* terrain = Terrain::ActiveTerrain();
  // A terrain that has not woken yet has no heights; the first frame snaps again.
  if (terrain == nullptr || terrain->GetHeights().empty()) return false;
  Transform& transform = GetTransform();
  Vector3 position = transform.Position();
  position.y = terrain->GetTransform().Position().y + terrain->SampleHeight(position) + m_Offset;
  transform.SetPosition(position);
  return true;
}

}  // namespace hearth
