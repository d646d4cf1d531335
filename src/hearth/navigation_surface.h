#pragma once
// The navigation mesh of a scene, built when the scene loads, and per-object build choices.
//
// A NavMeshSurface gathers the static geometry of its scene (or of its own children) when
// its object first becomes active, builds the mesh (or reads it from the cache, see
// NavMeshCache) and makes it the world's current mesh while it is enabled. Geometry comes
// from the components registered with NavMeshSource::RegisterGeometry.

#include <memory>
#include <span>
#include <utility>

#include "hearth/component.h"
#include "hearth/navigation.h"

namespace hearth {

/// Which objects a surface gathers geometry from.
enum class CollectObjects { All = 0, Children = 2 };

template <>
struct EnumNames<CollectObjects> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"All", 0}, {"Children", 2}};
    return names;
  }
};

/// Builds its scene's navigation mesh at load and provides it while enabled.
class NavMeshSurface : public Behaviour {
  HEARTH_TYPE(NavMeshSurface, Behaviour)
 public:
  NavMeshBuildSettings m_BuildSettings;
  /// Layers whose objects give geometry, one bit per layer.
  int m_LayerMask = -1;
  CollectObjects m_CollectObjects = CollectObjects::All;
  /// The area of gathered triangles that no NavMeshModifier overrides.
  int m_DefaultArea = NavMeshAreas::Walkable;
  /// Whether a large build is read from and written to the cache.
  bool m_UseCache = true;

  /// Gathers and builds again now; false when nothing walkable was found.
  bool Build();
  /// The built mesh, or null.
  const std::shared_ptr<NavMeshData>& Data() const { return m_Data; }
  /// What the last build made.
  const NavMeshBuildReport& LastReport() const { return m_Report; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<NavMeshData> m_Data;
  NavMeshBuildReport m_Report;
};

/// Leaves its object and descendants out of builds, or gives their triangles another area.
class NavMeshModifier : public Behaviour {
  HEARTH_TYPE(NavMeshModifier, Behaviour)
 public:
  bool m_IgnoreFromBuild = false;
  bool m_OverrideArea = false;
  int m_Area = NavMeshAreas::NotWalkable;
};

}  // namespace hearth
