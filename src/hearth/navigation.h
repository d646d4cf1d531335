#pragma once
// Navigation meshes: built from triangles, asked for nearest points and paths, walked by agents.
//
// A mesh is built for one kind of agent (radius, height, climb, slope) from a NavMeshSource:
// triangles in world space, each with an area. The world has one current mesh at a time
// (NavMesh::SetData, or a NavMeshSurface of a loaded scene); NavMesh's queries and every
// NavMeshAgent use it. Areas are 0 to 15: 0 walkable, 1 not walkable (a triangle of that
// area carves no floor), 2 jump, the rest the game's own; area masks have one bit per area.
//
// Triangles face the side from which their corners run clockwise (the left-handed frame):
// Cross(b - a, c - a) is the face's normal, and only faces pointing up at most the
// walkable slope make floor.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hearth/field_codec.h"
#include "hearth/math.h"

namespace hearth {

class Component;
class GameObject;
class TypeInfo;
class World;

/// Area numbers of triangles and polygons.
struct NavMeshAreas {
  static constexpr int Walkable = 0;
  static constexpr int NotWalkable = 1;
  static constexpr int Jump = 2;
  /// Areas are 0 up to but not including this.
  static constexpr int Count = 16;
  /// The area mask of every area.
  static constexpr int AllAreas = -1;
};

/// The agent a mesh is built for and how finely it is sampled.
struct NavMeshBuildSettings {
  float m_AgentRadius = 0.5f;
  float m_AgentHeight = 2;
  /// The highest step an agent walks up, units.
  float m_AgentClimb = 0.4f;
  /// The steepest walkable slope, degrees.
  float m_AgentSlope = 45;
  /// Horizontal sample size, units; 0 takes a third of the radius.
  float m_VoxelSize = 0;
  /// Vertical sample size, units; 0 takes half the voxel size.
  float m_VoxelHeight = 0;
  /// Tile side in voxels; tiles are built in parallel.
  int m_TileSize = 128;
  /// Islands of floor smaller than this are dropped, square units.
  float m_MinRegionArea = 2;
  HEARTH_STRUCT(NavMeshBuildSettings)
};

/// A box whose inside is solid: Recast samples surfaces only, so a box sunk into the ground
/// would otherwise leave floor inside it.
struct NavMeshSolidBox {
  Vector3 center;
  Vector3 halfExtents;
  Quaternion rotation;
};

/// Triangles to build a navigation mesh from, in world space, each with an area.
class NavMeshSource {
 public:
  /// Adds one triangle; see the header's note on which side faces up.
  void AddTriangle(Vector3 a, Vector3 b, Vector3 c, int area = NavMeshAreas::Walkable);
  /// Adds triangles given as index triples into `vertices`; a bad index drops its triangle.
  void AddMesh(std::span<const Vector3> vertices, std::span<const int> indices, int area = NavMeshAreas::Walkable);
  /// Adds a solid box: its six outward faces, and its inside filled so nothing stands within it.
  void AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, int area = NavMeshAreas::Walkable);
  /// Adds a height grid: `heights[row * columns + column]` above `origin`, samples `spacing` apart
  /// along +X (columns) and +Z (rows).
  void AddHeightGrid(Vector3 origin, Vector2 spacing, int columns, int rows, std::span<const float> heights,
                     int area = NavMeshAreas::Walkable);

  /// Every vertex, in the order added.
  const std::vector<Vector3>& Vertices() const { return m_Vertices; }
  /// Three vertex indices per triangle.
  const std::vector<int>& Indices() const { return m_Indices; }
  /// One area per triangle.
  const std::vector<unsigned char>& Areas() const { return m_Areas; }
  /// The boxes added with AddBox.
  const std::vector<NavMeshSolidBox>& Solids() const { return m_Solids; }
  /// How many triangles there are.
  int TriangleCount() const { return static_cast<int>(m_Areas.size()); }
  /// Whether there is no triangle.
  bool Empty() const { return m_Areas.empty(); }
  /// A hash of every vertex, index, area and solid: equal sources give equal hashes.
  std::uint64_t Hash() const;

  /// Adds the triangles one component gives a build, `area` being the area they get.
  using GeometryReader = void (*)(const Component& component, int area, NavMeshSource& source);
  /// Registers how components of `type` (and derived types) give triangles to builds; a
  /// later registration for the same type replaces the earlier one.
  static void RegisterGeometry(const TypeInfo& type, GeometryReader reader);
  /// Collects the triangles of `root` and its active descendants on layers of `layerMask`,
  /// through the registered readers, honouring NavMeshModifiers.
  void Gather(const GameObject& root, int layerMask, int defaultArea);

 private:
  std::vector<Vector3> m_Vertices;
  std::vector<int> m_Indices;
  std::vector<unsigned char> m_Areas;
  std::vector<NavMeshSolidBox> m_Solids;
};

/// What a build made and how long it took.
struct NavMeshBuildReport {
  int triangles = 0;
  int tiles = 0;
  int polygons = 0;
  double seconds = 0;
  bool fromCache = false;
};

/// A built navigation mesh, shared by whoever uses it. Immutable once built.
class NavMeshData {
 public:
  /// The Detour objects, private to the navigation sources.
  struct Impl;
  /// Takes over a built or loaded mesh; Build and Load make them.
  explicit NavMeshData(std::unique_ptr<Impl> impl);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  /// Builds a mesh; `threads` 0 uses every core. Null when the source has no triangles or
  /// the settings are unusable (logged).
  static std::shared_ptr<NavMeshData> Build(const NavMeshSource& source, const NavMeshBuildSettings& settings,
                                            NavMeshBuildReport* report = nullptr, int threads = 0);
  /// The key a build of `source` with `settings` is cached under.
  static std::uint64_t Key(const NavMeshSource& source, const NavMeshBuildSettings& settings);

  /// Writes the mesh to a file with `key`; false when it cannot be written.
  bool Save(const std::string& path, std::uint64_t key) const;
  /// Reads a mesh saved with the same key; null when missing, damaged or of another key.
  static std::shared_ptr<NavMeshData> Load(const std::string& path, std::uint64_t key);

  /// The settings it was built with.
  const NavMeshBuildSettings& Settings() const;
  /// Tiles that hold polygons.
  int TileCount() const;
  /// Polygons over every tile.
  int PolygonCount() const;
  /// The Detour objects, for the navigation sources.
  Impl& GetImpl() const { return *m_Impl; }

 private:
  std::unique_ptr<Impl> m_Impl;
};

/// Where built meshes of level files are kept between runs:
/// `$XDG_CACHE_HOME/emberwild/navmesh/<scene>-<key>.bin` (or `~/.cache/...`). A file whose
/// key differs from the inputs' is never read; storing a scene's mesh removes its older files.
struct NavMeshCache {
  /// Sources with fewer triangles build in milliseconds and are not cached.
  static constexpr int kMinTriangles = 8192;
  /// The cache folder; empty when neither $XDG_CACHE_HOME nor $HOME is set.
  static std::string Directory();
  /// The file of a scene's mesh with `key`; empty when there is no cache folder.
  static std::string FilePath(std::string_view scene, std::uint64_t key);
  /// The cached mesh, or null.
  static std::shared_ptr<NavMeshData> Load(std::string_view scene, std::uint64_t key);
  /// Stores a mesh; false when it cannot be written.
  static bool Store(std::string_view scene, std::uint64_t key, const NavMeshData& data);
};

/// The nearest point found on a mesh.
struct NavMeshHit {
  Vector3 position;
  /// From the query point, units.
  float distance = 0;
  /// The area of the polygon found.
  int area = 0;
  bool hit = false;
};

/// Whether a path reaches its target.
enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

/// A path over the mesh: the corners from its start to its end.
struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  /// The length along the corners, units.
  float Length() const;
};

/// Queries on the current world's mesh.
struct NavMesh {
  /// The nearest point of the mesh within `maxDistance` of `point` on areas of `areaMask`.
  static bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit, int areaMask = NavMeshAreas::AllAreas);
  /// A path between the mesh points nearest `source` and `target`; false when either has
  /// none near it or nothing connects them (a partial path is still true).
  static bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path, int areaMask = NavMeshAreas::AllAreas);

  /// Makes `data` the world's current mesh; agents move onto it. Null clears it.
  static void SetData(World& world, std::shared_ptr<NavMeshData> data);
  /// Makes `data` the current world's mesh.
  static void SetData(std::shared_ptr<NavMeshData> data);
  /// The world's current mesh, or null.
  static NavMeshData* Data(World& world);
  /// The current world's mesh, or null.
  static NavMeshData* Data();
};

}  // namespace hearth
