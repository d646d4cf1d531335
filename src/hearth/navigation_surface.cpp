/*
 * Turns a scene's geometry into a navigation mesh and decides when that mesh is the world's
 * current one. Build gathers triangles, tries the cache, builds on a miss and hands the result
 * over if the surface is enabled. Awake builds, OnEnable offers the stored mesh, and OnDisable
 * withdraws it. Several surfaces may share one world, so Build and OnDisable compare pointers
 * before they replace or clear the current mesh.
 */
#include "hearth/navigation_surface.h"

#include <chrono>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/navigation_internal.h"
#include "hearth/scene.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(NavMeshSurface) {
  fields.Add("m_BuildSettings", &NavMeshSurface::m_BuildSettings);
  fields.Add("m_LayerMask", &NavMeshSurface::m_LayerMask);
  fields.Add("m_CollectObjects", &NavMeshSurface::m_CollectObjects);
  fields.Add("m_DefaultArea", &NavMeshSurface::m_DefaultArea);
  fields.Add("m_UseCache", &NavMeshSurface::m_UseCache);
}

HEARTH_REGISTER(NavMeshModifier) {
  fields.Add("m_IgnoreFromBuild", &NavMeshModifier::m_IgnoreFromBuild);
  fields.Add("m_OverrideArea", &NavMeshModifier::m_OverrideArea);
  fields.Add("m_Area", &NavMeshModifier::m_Area);
}

namespace {
// The cache name: the level file, and the surface's object when it gathers only its children.
std::string CacheName(const NavMeshSurface& surface) {
  const Scene* scene = surface.GetGameObject().GetScene();
  // An empty name turns caching off in Build, since there is no level to file the mesh under.
  if (scene == nullptr || scene->Name().empty()) return {};
  if (surface.m_CollectObjects == CollectObjects::All) return scene->Name();
  // In scene "Cave" a surface on "Bridge" gives "Cave.Bridge", which keeps it apart from a surface
  // that gathers the whole scene.
  return scene->Name() + "." + surface.GetGameObject().Name();
}
}  // namespace

bool NavMeshSurface::Build() {
  const auto started = std::chrono::steady_clock::now();
  NavMeshSource source;
  if (m_CollectObjects == CollectObjects::Children) {
    source.Gather(GetGameObject(), m_LayerMask, m_DefaultArea);
  } else if (const Scene* scene = GetGameObject().GetScene()) {
    for (const GameObject* root : scene->RootObjects()) source.Gather(*root, m_LayerMask, m_DefaultArea);
  }

  // Held until the end so that the test below can tell whether the world still uses this surface's
  // old mesh.
  const std::shared_ptr<NavMeshData> previous = m_Data;
  m_Report = NavMeshBuildReport{};
  m_Data.reset();
  const std::string cacheName = CacheName(*this);
  const bool cached = m_UseCache && !cacheName.empty() && source.TriangleCount() >= NavMeshCache::kMinTriangles;
  // The key comes from the gathered geometry and the settings, so gathering has to happen even
  // when the mesh is then read from the cache.
  const std::uint64_t key = cached ? NavMeshData::Key(source, m_BuildSettings) : 0;
  if (cached) m_Data = NavMeshCache::Load(cacheName, key);
  if (m_Data != nullptr) {
    m_Report = {.triangles = source.TriangleCount(),
                .tiles = m_Data->TileCount(),
                .polygons = m_Data->PolygonCount(),
                .fromCache = true};
  } else {
    m_Data = NavMeshData::Build(source, m_BuildSettings, &m_Report);
    if (cached && m_Data != nullptr && !NavMeshCache::Store(cacheName, key, *m_Data))
      Log::Warning("[NavMeshSurface] - could not write the cache file " + NavMeshCache::FilePath(cacheName, key));
  }
  m_Report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (source.Empty())
    Log::Warning("[NavMeshSurface] - '" + GetGameObject().Path() + "' found no geometry to build from");

  // A rebuild while in use replaces the world's mesh at once.
  NavMeshData* current = NavMesh::Data(GetWorld());
  // A mesh that another surface provided is left in place.
  if (IsActiveAndEnabled() && (current == nullptr || current == previous.get())) NavMesh::SetData(GetWorld(), m_Data);
  return m_Data != nullptr && m_Data->PolygonCount() > 0;
}

void NavMeshSurface::Awake() { Build(); }

void NavMeshSurface::OnEnable() {
  if (m_Data != nullptr) NavMesh::SetData(GetWorld(), m_Data);
}

void NavMeshSurface::OnDisable() {
  NavigationSystem* system = NavigationSystem::Find(GetWorld());
  // Clears the world's mesh only if it is this surface's own, so disabling one surface does not
  // take away another's.
  if (system != nullptr && system->Data() == m_Data.get()) system->SetData(nullptr);
}

}  // namespace hearth
