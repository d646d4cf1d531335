/*
 * Collects world-space triangles for navigation mesh builds, derives the cache key of a build, and
 * answers nearest-point and path queries on the finished mesh through Detour. Gather walks an
 * object tree and lets the registered readers append to a NavMeshSource, whose arrays Key then
 * hashes together with the settings. Queries take the mesh from the current world's
 * NavigationSystem, snap their points onto polygons with NearestPoint and fail when there is no
 * mesh.
 */
#include "hearth/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "hearth/game_object.h"
#include "hearth/navigation_internal.h"
#include "hearth/navigation_surface.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_STRUCT_FIELDS(NavMeshBuildSettings) {
  fields.Add("m_AgentRadius", &NavMeshBuildSettings::m_AgentRadius);
  fields.Add("m_AgentHeight", &NavMeshBuildSettings::m_AgentHeight);
  fields.Add("m_AgentClimb", &NavMeshBuildSettings::m_AgentClimb);
  fields.Add("m_AgentSlope", &NavMeshBuildSettings::m_AgentSlope);
  fields.Add("m_VoxelSize", &NavMeshBuildSettings::m_VoxelSize);
  fields.Add("m_VoxelHeight", &NavMeshBuildSettings::m_VoxelHeight);
  fields.Add("m_TileSize", &NavMeshBuildSettings::m_TileSize);
  fields.Add("m_MinRegionArea", &NavMeshBuildSettings::m_MinRegionArea);
}

// ---- sources ----

namespace {
// Out-of-range areas are pulled to the nearest valid one: -3 becomes 0 and 20 becomes 15.
unsigned char ClampArea(int area) { return static_cast<unsigned char>(std::clamp(area, 0, NavMeshAreas::Count - 1)); }

struct GeometryEntry {
  const TypeInfo* type;
  NavMeshSource::GeometryReader reader;
};

// A local static is constructed on first use, so a registration that runs during static
// initialisation still finds a live list.
std::vector<GeometryEntry>& GeometryReaders() {
  static std::vector<GeometryEntry> readers;
  return readers;
}

// The reader of the most derived registered type the component is.
NavMeshSource::GeometryReader ReaderFor(const TypeInfo& type) {
  const GeometryEntry* best = nullptr;
  // A match replaces the best so far only if its type derives from it. With readers for a base and
  // a derived type, a derived component gets the derived reader in either order of registration.
  for (const GeometryEntry& entry : GeometryReaders())
    if (type.IsA(*entry.type) && (best == nullptr || entry.type->IsA(*best->type))) best = &entry;
  return best != nullptr ? best->reader : nullptr;
}

// Depth-first walk. An inactive object or an ignoring modifier ends it for the whole subtree, and
// an overridden area is handed down to the children until another modifier changes it.
void GatherObject(const GameObject& object, int layerMask, int area, NavMeshSource& source) {
  if (!object.ActiveInHierarchy()) return;
  if (const auto* modifier = object.GetComponent<NavMeshModifier>(); modifier != nullptr && modifier->IsEnabled()) {
    if (modifier->m_IgnoreFromBuild) return;
    if (modifier->m_OverrideArea) area = modifier->m_Area;
  }
  // A layer outside the mask skips only this object's own components; its children are still
  // visited. Layer 3 tests bit value 8.
  if ((layerMask & (1 << object.Layer())) != 0) {
    for (const auto& component : object.Components()) {
      // Only Behaviours carry an enabled flag, so the type is checked before the cast; other
      // components always go to their reader.
      if (component->Type().IsA(Behaviour::StaticType()) && !static_cast<const Behaviour&>(*component).IsEnabled())
        continue;
      if (NavMeshSource::GeometryReader reader = ReaderFor(component->Type())) reader(*component, area, source);
    }
  }
  for (const Transform* child : object.GetTransform().Children())
    GatherObject(child->GetGameObject(), layerMask, area, source);
}

// Word-at-a-time FNV-style mixing; a cache key, not a defence against crafted input.
struct Hasher {
  std::uint64_t state = 0xcbf29ce484222325ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i, 8);
      Mix(word);
    }
    std::uint64_t tail = 0;
    // The last 1 to 7 bytes are padded with zeros. The guard also avoids a memcpy from the null
    // pointer an empty vector may return.
    if (size > i) std::memcpy(&tail, bytes + i, size - i);
    // Mixing in the size tells padding from data: 8 bytes and the same 8 followed by a zero byte
    // would otherwise end with the same tail. Only the low 8 bits of the size survive the shift.
    Mix(tail ^ (static_cast<std::uint64_t>(size) << 56));
  }
  void Mix(std::uint64_t word) {
    state ^= word;
    state *= 0x100000001b3ull;
    // Multiplication carries changes only towards higher bits; the shift brings them back down.
    state ^= state >> 29;
  }
};
}  // namespace

// Each triangle gets its own three vertices, with nothing shared. Every Add method must keep three
// indices and one area per triangle, because TriangleCount counts the areas.
void NavMeshSource::AddTriangle(Vector3 a, Vector3 b, Vector3 c, int area) {
  const int first = static_cast<int>(m_Vertices.size());
  m_Vertices.insert(m_Vertices.end(), {a, b, c});
  m_Indices.insert(m_Indices.end(), {first, first + 1, first + 2});
  m_Areas.push_back(ClampArea(area));
}

void NavMeshSource::AddMesh(std::span<const Vector3> vertices, std::span<const int> indices, int area) {
  const int first = static_cast<int>(m_Vertices.size());
  const int count = static_cast<int>(vertices.size());
  m_Vertices.insert(m_Vertices.end(), vertices.begin(), vertices.end());
  // One or two indices left over at the end are ignored.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    // Indices are relative to the given vertices, so they shift by those already stored: with 10
    // present, index 2 becomes 12.
    m_Indices.insert(m_Indices.end(), {first + a, first + b, first + c});
    m_Areas.push_back(ClampArea(area));
  }
}

void NavMeshSource::AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, int area) {
  // Negative extents would turn the stored solid inside out, so only their size is kept.
  halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  m_Solids.push_back({center, halfExtents, rotation});
  auto corner = [&](float x, float y, float z) {
    return center + rotation * Vector3{x * halfExtents.x, y * halfExtents.y, z * halfExtents.z};
  };
  auto quad = [&](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 outward) {
    // Order each triangle so its face points out of the box, whatever the corners' order.
    auto triangle = [&](Vector3 a, Vector3 b, Vector3 c) {
      // Swapping two corners reverses the normal. The loop below lists corners in the same turning
      // direction for both sides of an axis, so without this one of each pair of faces would point
      // inwards.
      if (Dot(Cross(b - a, c - a), outward) < 0) std::swap(b, c);
      AddTriangle(a, b, c, area);
    };
    triangle(p0, p1, p2);
    triangle(p0, p2, p3);
  };
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      Vector3 corners[4];
      const float u[4] = {-1, 1, 1, -1}, v[4] = {-1, -1, 1, 1};
      for (int i = 0; i < 4; ++i) {
        float p[3];
        p[axis] = side;
        // The other two axes follow cyclically: for axis 1, the y coordinate is the side, z takes
        // u and x takes v, which walks once around the face.
        p[(axis + 1) % 3] = u[i];
        p[(axis + 2) % 3] = v[i];
        corners[i] = corner(p[0], p[1], p[2]);
      }
      Vector3 normal;
      (&normal.x)[axis] = side;
      quad(corners[0], corners[1], corners[2], corners[3], rotation * normal);
    }
  }
}

void NavMeshSource::AddHeightGrid(Vector3 origin, Vector2 spacing, int columns, int rows,
                                  std::span<const float> heights, int area) {
  // A grid needs two samples each way to form a cell. The product is taken in size_t so that large
  // dimensions cannot overflow int; surplus heights are ignored.
  if (columns < 2 || rows < 2 || heights.size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
    return;
  const int first = static_cast<int>(m_Vertices.size());
  m_Vertices.reserve(m_Vertices.size() + static_cast<std::size_t>(columns) * rows);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      m_Vertices.push_back(origin + Vector3{column * spacing.x,
                                            heights[static_cast<std::size_t>(row) * columns + column],
                                            row * spacing.y});
  const unsigned char code = ClampArea(area);
  for (int row = 0; row + 1 < rows; ++row) {
    for (int column = 0; column + 1 < columns; ++column) {
      // With 3 columns and first at 0, the cell at row 1, column 0 has v00 = 3, v10 = 4, v01 = 6
      // and v11 = 7.
      const int v00 = first + row * columns + column, v10 = v00 + 1, v01 = v00 + columns, v11 = v01 + 1;
      // Going +Z before +X makes Cross(b - a, c - a) point up for positive spacing; the reverse
      // order would give faces that make no floor.
      m_Indices.insert(m_Indices.end(), {v00, v01, v10, v10, v01, v11});
      m_Areas.insert(m_Areas.end(), {code, code});
    }
  }
}

// Depends on order: the same triangles added in another sequence hash differently. Solids are
// included because the triangles alone do not tell a filled box from six loose faces.
std::uint64_t NavMeshSource::Hash() const {
  Hasher hasher;
  hasher.Bytes(m_Vertices.data(), m_Vertices.size() * sizeof(Vector3));
  hasher.Bytes(m_Indices.data(), m_Indices.size() * sizeof(int));
  hasher.Bytes(m_Areas.data(), m_Areas.size());
  hasher.Bytes(m_Solids.data(), m_Solids.size() * sizeof(NavMeshSolidBox));
  return hasher.state;
}

void NavMeshSource::RegisterGeometry(const TypeInfo& type, GeometryReader reader) {
  for (GeometryEntry& entry : GeometryReaders()) {
    // Types are compared by address, so this relies on one TypeInfo object per type.
    if (entry.type == &type) {
      entry.reader = reader;
      return;
    }
  }
  GeometryReaders().push_back({&type, reader});
}

void NavMeshSource::Gather(const GameObject& root, int layerMask, int defaultArea) {
  GatherObject(root, layerMask, defaultArea, *this);
}

std::uint64_t NavMeshData::Key(const NavMeshSource& source, const NavMeshBuildSettings& settings) {
  // Bump when the build or the file format changes, so old cache files are not read.
  constexpr std::uint64_t kFormat = 1;
  Hasher hasher;
  hasher.Mix(kFormat);
  hasher.Mix(source.Hash());
  // Every setting that affects a build has to be listed here, or a change of it would still find
  // the mesh cached for the old value.
  const float numbers[] = {settings.m_AgentRadius,
                           settings.m_AgentHeight,
                           settings.m_AgentClimb,
                           settings.m_AgentSlope,
                           settings.m_VoxelSize,
                           settings.m_VoxelHeight,
                           static_cast<float>(settings.m_TileSize),
                           settings.m_MinRegionArea};
  hasher.Bytes(numbers, sizeof numbers);
  return hasher.state;
}

// ---- built meshes ----

NavMeshData::NavMeshData(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
// Defined here because unique_ptr can only delete Impl where its full type is known.
NavMeshData::~NavMeshData() = default;

const NavMeshBuildSettings& NavMeshData::Settings() const { return m_Impl->settings; }
int NavMeshData::PolygonCount() const { return m_Impl->polygons; }

int NavMeshData::TileCount() const {
  const dtNavMesh& mesh = *m_Impl->mesh;
  int count = 0;
  // getMaxTiles counts slots, not tiles; a slot without a header is empty.
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* tile = mesh.getTile(i); tile != nullptr && tile->header != nullptr) ++count;
  return count;
}

// ---- queries ----

namespace detail {

namespace {
// Keeps the closest polygon point while Detour hands over candidates. process may be called
// several times in one search, so the best result lives in fields. Distances are squared, and on a
// tie the first polygon found stays.
class NearestQuery final : public dtPolyQuery {
 public:
  NearestQuery(const dtNavMeshQuery& query, Vector3 point) : m_Query(query), m_Point(point) {}
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      if (dtStatusFailed(m_Query.closestPointOnPoly(refs[i], Raw(m_Point), closest, nullptr))) continue;
      const float distance = (ToVector(closest) - m_Point).SqrMagnitude();
      if (distance < bestDistance) {
        bestDistance = distance;
        best = refs[i];
        nearest = ToVector(closest);
      }
    }
  }
  float bestDistance = std::numeric_limits<float>::infinity();
  dtPolyRef best = 0;
  Vector3 nearest;

 private:
  const dtNavMeshQuery& m_Query;
  Vector3 m_Point;
};
}  // namespace

// Searches a box, then applies maxDistance as a radius, since a box with half extents of 2 reaches
// about 3.46 at its corners. On failure ref and nearest are left untouched.
bool NearestPoint(const dtNavMeshQuery& query, Vector3 point, Vector3 halfExtents, float maxDistance,
                  const dtQueryFilter& filter, dtPolyRef& ref, Vector3& nearest) {
  NearestQuery search(query, point);
  if (dtStatusFailed(query.queryPolygons(Raw(point), Raw(halfExtents), &filter, &search))) return false;
  if (search.best == 0 || search.bestDistance > maxDistance * maxDistance) return false;
  ref = search.best;
  nearest = search.nearest;
  return true;
}

void StraightPath(const dtNavMeshQuery& query, Vector3 start, Vector3 end, const dtPolyRef* path, int count,
                  std::vector<Vector3>& corners) {
  corners.clear();
  if (count <= 0) return;
  // Room for the start, the end and at most one corner for each crossing between neighbouring
  // polygons: 3 polygons get 5 points.
  const int capacity = count + 2;
  std::vector<float> points(static_cast<std::size_t>(capacity) * 3);
  int found = 0;
  if (dtStatusFailed(
          query.findStraightPath(Raw(start), Raw(end), path, count, points.data(), nullptr, nullptr, &found, capacity)))
    return;
  corners.reserve(found);
  for (int i = 0; i < found; ++i) corners.push_back(ToVector(&points[static_cast<std::size_t>(i) * 3]));
}

}  // namespace detail

float NavMeshPath::Length() const {
  float length = 0;
  // Starting at 1 makes a path of no corners or a single one 0 long.
  for (std::size_t i = 1; i < corners.size(); ++i) length += Distance(corners[i - 1], corners[i]);
  return length;
}

namespace {
// How far from the mesh a path's ends may lie.
Vector3 SnapExtents(const NavMeshBuildSettings& settings) {
  // A radius of 0.5 gives 2 units across and a radius of 1 gives 4, so wide agents may start
  // further off the mesh.
  const float across = std::max(2.0f, 4 * settings.m_AgentRadius);
  return {across, std::max(2.0f, settings.m_AgentHeight), across};
}
}  // namespace

bool NavMesh::SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit, int areaMask) {
  // Cleared first, so a failed query never leaves an earlier result in hit.
  hit = NavMeshHit{};
  NavMeshData* data = Data();
  // Written as a negation so that NaN is refused along with negative distances.
  if (data == nullptr || !(maxDistance >= 0)) return false;
  // The cap turns an infinite distance into a finite search box.
  const float reach = std::min(maxDistance, 1e6f);
  const dtNavMeshQuery& query = *data->GetImpl().query;
  dtPolyRef ref = 0;
  Vector3 nearest;
  if (!detail::NearestPoint(query, point, {reach, reach, reach}, reach, detail::FilterFor(areaMask), ref, nearest))
    return false;
  unsigned char area = 0;
  data->GetImpl().mesh->getPolyArea(ref, &area);
  hit.position = nearest;
  hit.distance = Distance(point, nearest);
  hit.area = area;
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path, int areaMask) {
  path = NavMeshPath{};
  NavMeshData* data = Data();
  if (data == nullptr) return false;
  dtNavMeshQuery& query = *data->GetImpl().query;
  const dtQueryFilter filter = detail::FilterFor(areaMask);
  const Vector3 extents = SnapExtents(data->Settings());
  // The reach is the diagonal of the box, so the radius test in NearestPoint does not reject
  // points from its corners.
  const float reach = extents.Magnitude();
  dtPolyRef startRef = 0, endRef = 0;
  Vector3 start, end;
  if (!detail::NearestPoint(query, source, extents, reach, filter, startRef, start) ||
      !detail::NearestPoint(query, target, extents, reach, filter, endRef, end))
    return false;
  // A longer route is cut after this many polygons. Detour still reports success then, so the
  // result comes out as a partial path.
  constexpr int kMaxPolygons = 1024;
  dtPolyRef polygons[kMaxPolygons];
  int count = 0;
  const dtStatus status =
      query.findPath(startRef, endRef, detail::Raw(start), detail::Raw(end), &filter, polygons, &count, kMaxPolygons);
  if (dtStatusFailed(status) || count == 0) return false;
  // When the target cannot be reached, findPath returns the way to the polygon it got closest
  // with, so the last entry tells whether the path is complete.
  const bool complete = polygons[count - 1] == endRef;
  if (!complete) {
    float closest[3];
    query.closestPointOnPoly(polygons[count - 1], detail::Raw(end), closest, nullptr);
    // The path must end on a polygon it contains, so the end moves to the point of the last one
    // nearest the target.
    end = detail::ToVector(closest);
  }
  detail::StraightPath(query, start, end, polygons, count, path.corners);
  path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return !path.corners.empty();
}

void NavMesh::SetData(World& world, std::shared_ptr<NavMeshData> data) {
  // Clearing a world that has no navigation system has nothing to do, so it returns before Get is
  // asked for one.
  if (data == nullptr && NavigationSystem::Find(world) == nullptr) return;
  NavigationSystem::Get(world).SetData(std::move(data));
}

void NavMesh::SetData(std::shared_ptr<NavMeshData> data) { SetData(World::Current(), std::move(data)); }

// Null covers both a world without a navigation system and a system without a mesh.
NavMeshData* NavMesh::Data(World& world) {
  NavigationSystem* system = NavigationSystem::Find(world);
  return system != nullptr ? system->Data() : nullptr;
}

NavMeshData* NavMesh::Data() { return Data(World::Current()); }

}  // namespace hearth
