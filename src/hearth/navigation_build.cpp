// Building navigation meshes with Recast, one tile per task, tiles in parallel.

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "hearth/log.h"
#include "hearth/navigation_internal.h"

namespace hearth {

namespace {

// BuildTile casts the vertex array to a float pointer and Recast steps three floats per vertex, so
// padding in Vector3 would shift every vertex after the first.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are handed to Recast as packed floats");

// Recast objects come from its own allocator and need the matching free function. With these
// deleters the unique_ptrs in BuildTile release them on each early return.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The settings in voxels, shared by every tile.
struct Plan {
  // The bounds inside stay zero here: BuildTile copies the config and fills in the box of its own
  // tile.
  rcConfig config{};
  // Side of a tile in world units, without its border.
  float tileWorld = 0;
  int tilesX = 0;
  int tilesZ = 0;
  // Bounds of the triangles, with max.y raised by the agent's height. Tile (0, 0) starts at min.
  Vector3 min, max;
};

// Null data with failed unset is a good result: the tile has no floor. Non-null data is owned by
// whoever holds the result until Build hands it to the mesh or frees it.
struct TileResult {
  unsigned char* data = nullptr;
  int size = 0;
  int polygons = 0;
  bool failed = false;
};

// Turns the world-unit settings into Recast's voxel counts and lays the tile grid over the
// geometry. It reads the first index unasked, so the caller must rule out an empty source first,
// as Build does.
bool MakePlan(const NavMeshSource& source, const NavMeshBuildSettings& settings, Plan& plan) {
  // Unset sizes follow from the agent: radius 0.75 gives cells 0.25 wide and 0.125 high. A zero
  // radius without a voxel size gives 0, which the check below refuses.
  const float cs = settings.m_VoxelSize > 0 ? settings.m_VoxelSize : settings.m_AgentRadius / 3;
  const float ch = settings.m_VoxelHeight > 0 ? settings.m_VoxelHeight : cs / 2;
  // Written as !(x > 0) so that a NaN is refused too; x <= 0 would let it through.
  if (!(cs > 0) || !(ch > 0) || !(settings.m_AgentHeight > 0) || settings.m_AgentRadius < 0 ||
      settings.m_AgentClimb < 0 || settings.m_TileSize < 16 || settings.m_TileSize > 4096) {
    Log::Error("[NavMesh] - unusable build settings: radius, height, voxel sizes or tile size out of range");
    return false;
  }
  // Starting from a vertex that is in use, and walking the indices rather than the vertex list,
  // keeps unreferenced vertices from stretching the grid.
  plan.min = plan.max = source.Vertices()[static_cast<std::size_t>(source.Indices()[0])];
  for (int index : source.Indices()) {
    const Vector3& v = source.Vertices()[static_cast<std::size_t>(index)];
    plan.min = {std::min(plan.min.x, v.x), std::min(plan.min.y, v.y), std::min(plan.min.z, v.z)};
    plan.max = {std::max(plan.max.x, v.x), std::max(plan.max.y, v.y), std::max(plan.max.z, v.z)};
  }
  // Room above the highest floor for an agent to stand.
  plan.max.y += settings.m_AgentHeight;

  rcConfig& c = plan.config;
  c.cs = cs;
  c.ch = ch;
  c.walkableSlopeAngle = settings.m_AgentSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is not smaller or more
  // agile than the real one: climb 0.4 at ch 0.15 is 2.67, so 2. The 1e-4 absorbs float error, or
  // a height meant to be exactly 20 voxels could come out as 20.000001 and round to 21.
  c.walkableHeight = static_cast<int>(std::ceil(settings.m_AgentHeight / ch - 1e-4f));
  c.walkableClimb = static_cast<int>(std::floor(settings.m_AgentClimb / ch + 1e-4f));
  c.walkableRadius = static_cast<int>(std::ceil(settings.m_AgentRadius / cs - 1e-4f));
  // 12 world units as a cell count: 48 cells at cs 0.25.
  c.maxEdgeLen = static_cast<int>(12 / cs);
  c.maxSimplificationError = 1.3f;
  // From world area to cells: 2 square units at cs 0.25 are 2 / 0.0625 = 32 cells. The merge limit
  // below is a cell count already, so the world area it covers changes with the voxel size.
  c.minRegionArea = static_cast<int>(settings.m_MinRegionArea / (cs * cs));
  c.mergeRegionArea = 400;
  c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  c.tileSize = settings.m_TileSize;
  // Neighbouring geometry must be present around the tile for erosion and regions to come out
  // right at its edge, hence the radius plus a few cells. Radius 3 gives a border of 6, and a
  // 64-cell tile becomes 64 + 12 = 76 cells wide.
  c.borderSize = c.walkableRadius + 3;
  c.width = c.tileSize + 2 * c.borderSize;
  c.height = c.width;
  c.detailSampleDist = cs * 6;
  c.detailSampleMaxError = ch;

  plan.tileWorld = static_cast<float>(c.tileSize) * cs;
  // A partly covered last tile counts: 100 units over 16-unit tiles is 6.25, so 7. The minimum of
  // one covers geometry with no extent along an axis, such as a wall seen from above.
  plan.tilesX = std::max(1, static_cast<int>(std::ceil((plan.max.x - plan.min.x) / plan.tileWorld)));
  plan.tilesZ = std::max(1, static_cast<int>(std::ceil((plan.max.z - plan.min.z) / plan.tileWorld)));
  return true;
}

// Recast's area codes: 0 is solid without floor, so a walkable area a is stored as a + 1.
std::vector<unsigned char> AreaCodes(const NavMeshSource& source, float slopeDegrees) {
  // A unit normal's y is the cosine of its slope, so one comparison tests the angle: at 45 degrees
  // the normal's y must exceed 0.707. Faces wound to point downwards have a negative y and fail as
  // well at such limits.
  const float minUp = std::cos(slopeDegrees * std::numbers::pi_v<float> / 180.0f);
  std::vector<unsigned char> codes(source.Areas().size());
  for (std::size_t t = 0; t < codes.size(); ++t) {
    const int* tri = &source.Indices()[t * 3];
    const Vector3 a = source.Vertices()[static_cast<std::size_t>(tri[0])];
    const Vector3 normal = Cross(source.Vertices()[static_cast<std::size_t>(tri[1])] - a,
                                 source.Vertices()[static_cast<std::size_t>(tri[2])] - a)
                               .Normalized();
    const int area = source.Areas()[t];
    // Triangles that fail still get a code and are rasterized later, so steep faces go on blocking
    // space without being floor.
    codes[t] = area != NavMeshAreas::NotWalkable && normal.y > minUp ? static_cast<unsigned char>(area + 1)
                                                                     : static_cast<unsigned char>(RC_NULL_AREA);
  }
  return codes;
}

// The triangles touching each tile's area with its border, tile by tile (x fastest).
std::vector<std::vector<int>> BucketTriangles(const NavMeshSource& source, const Plan& plan) {
  // Tile (x, z) sits at z * tilesX + x; Build takes its running index apart in the same way.
  std::vector<std::vector<int>> buckets(static_cast<std::size_t>(plan.tilesX) * plan.tilesZ);
  const float border = static_cast<float>(plan.config.borderSize) * plan.config.cs;
  auto tileOf = [&](float coordinate, float origin, int count) {
    // The clamp catches coordinates that the border pushes off the grid, and the far edge itself:
    // 32 units over two 16-unit tiles gives index 2, which becomes 1.
    return std::clamp(static_cast<int>(std::floor((coordinate - origin) / plan.tileWorld)), 0, count - 1);
  };
  for (int t = 0; t < source.TriangleCount(); ++t) {
    const int* tri = &source.Indices()[static_cast<std::size_t>(t) * 3];
    Vector3 lo = source.Vertices()[static_cast<std::size_t>(tri[0])], hi = lo;
    for (int k = 1; k < 3; ++k) {
      const Vector3& v = source.Vertices()[static_cast<std::size_t>(tri[k])];
      lo = {std::min(lo.x, v.x), 0, std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), 0, std::max(hi.z, v.z)};
    }
    // Widening the triangle by the border has the same effect as widening each tile. With a border
    // of 1.5 and 16-unit tiles, a triangle from x 15 to 15.5 covers 13.5 to 17 and goes into tiles
    // 0 and 1.
    const int x0 = tileOf(lo.x - border, plan.min.x, plan.tilesX), x1 = tileOf(hi.x + border, plan.min.x, plan.tilesX);
    const int z0 = tileOf(lo.z - border, plan.min.z, plan.tilesZ), z1 = tileOf(hi.z + border, plan.min.z, plan.tilesZ);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) buckets[static_cast<std::size_t>(z) * plan.tilesX + x].push_back(t);
  }
  return buckets;
}

// The world box around a solid box.
void SolidBounds(const NavMeshSolidBox& box, Vector3& lo, Vector3& hi) {
  const Vector3 axes[3] = {box.rotation * Vector3::Right(), box.rotation * Vector3::Up(),
                           box.rotation * Vector3::Forward()};
  const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  Vector3 reach;
  // Along each world axis the box reaches as far as the sum of its half axes' absolute parts
  // there. A cube of half size 1 turned 45 degrees about the vertical reaches 0.707 + 0.707 =
  // 1.414 in x and z.
  for (int i = 0; i < 3; ++i)
    reach += Vector3{std::fabs(axes[i].x), std::fabs(axes[i].y), std::fabs(axes[i].z)} * half[i];
  lo = box.center - reach;
  hi = box.center + reach;
}

// The grid mapping must match BucketTriangles, because Build picks both lists with one tile index.
// A turned box may be listed for a tile its world bounds touch but the box itself does not;
// FillSolids sorts that out column by column.
std::vector<std::vector<int>> BucketSolids(const NavMeshSource& source, const Plan& plan) {
  std::vector<std::vector<int>> buckets(static_cast<std::size_t>(plan.tilesX) * plan.tilesZ);
  const float border = static_cast<float>(plan.config.borderSize) * plan.config.cs;
  auto tileOf = [&](float coordinate, float origin, int count) {
    return std::clamp(static_cast<int>(std::floor((coordinate - origin) / plan.tileWorld)), 0, count - 1);
  };
  for (std::size_t b = 0; b < source.Solids().size(); ++b) {
    Vector3 lo, hi;
    SolidBounds(source.Solids()[b], lo, hi);
    const int x0 = tileOf(lo.x - border, plan.min.x, plan.tilesX), x1 = tileOf(hi.x + border, plan.min.x, plan.tilesX);
    const int z0 = tileOf(lo.z - border, plan.min.z, plan.tilesZ), z1 = tileOf(hi.z + border, plan.min.z, plan.tilesZ);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        buckets[static_cast<std::size_t>(z) * plan.tilesX + x].push_back(static_cast<int>(b));
  }
  return buckets;
}

// Fills the columns inside each box, so no floor is found within it. The faces rasterized
// before keep their areas: a span merged at the same top keeps the walkable one.
bool FillSolids(rcContext& context, rcHeightfield& solid, const NavMeshSource& source, const std::vector<int>& boxes,
                const rcConfig& c) {
  // Each box is cut by a vertical line through every cell under its world bounds, and the piece of
  // the line inside the box becomes one span. The bounds narrow the search; the exact test is done
  // in the box's own frame.
  for (int index : boxes) {
    const NavMeshSolidBox& box = source.Solids()[static_cast<std::size_t>(index)];
    Vector3 lo, hi;
    SolidBounds(box, lo, hi);
    const Quaternion inverse = box.rotation.Inverse();
    // World up as the box sees it, so a larger distance along it means higher.
    const Vector3 down = inverse * Vector3::Up();  // the vertical, in the box's frame
    const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    // Clipped to this tile's heightfield, border included. A box that misses it leaves an empty
    // range and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - c.bmin[0]) / c.cs)));
    const int x1 = std::min(solid.width - 1, static_cast<int>(std::floor((hi.x - c.bmin[0]) / c.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - c.bmin[2]) / c.cs)));
    const int z1 = std::min(solid.height - 1, static_cast<int>(std::floor((hi.z - c.bmin[2]) / c.cs)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        // Where the vertical line through the cell's centre runs inside the box.
        const Vector3 centre{c.bmin[0] + (static_cast<float>(x) + 0.5f) * c.cs, 0,
                             c.bmin[2] + (static_cast<float>(z) + 0.5f) * c.cs};
        // The line starts at world height 0 and rotation keeps lengths, so distances along it are
        // world heights and need no conversion back.
        const Vector3 local = inverse * (centre - box.center);
        float low = -1e30f, high = 1e30f;
        bool inside = true;
        for (int axis = 0; axis < 3 && inside; ++axis) {
          const float o = (&local.x)[axis], d = (&down.x)[axis];
          // The line runs parallel to this pair of faces: it is between them all the way or not at
          // all, and dividing by d would blow up. For an upright box both x and z end here.
          if (std::fabs(d) < 1e-6f) {
            inside = std::fabs(o) <= half[axis];
            continue;
          }
          // Heights at which the line crosses the two faces. An upright box centred at height 3
          // with half height 1 has o = -3 and d = 1, giving 2 and 4.
          float t0 = (-half[axis] - o) / d, t1 = (half[axis] - o) / d;
          if (t0 > t1) std::swap(t0, t1);
          // The line is inside the box where it is between all three pairs of faces, so the ranges
          // are intersected; an empty result means it misses.
          low = std::max(low, t0);
          high = std::min(high, t1);
          inside = low <= high;
        }
        if (!inside) continue;
        // Rounded outwards and at least one voxel tall, so a thin box still blocks: with ch 0.25
        // and the tile's floor at 0, heights 2.1 to 2.2 become voxels 8 to 9.
        const int bottom = std::clamp(static_cast<int>(std::floor((low - c.bmin[1]) / c.ch)), 0, RC_SPAN_MAX_HEIGHT);
        const int top =
            std::clamp(static_cast<int>(std::ceil((high - c.bmin[1]) / c.ch)), bottom + 1, RC_SPAN_MAX_HEIGHT);
        // The last argument is the merge threshold. When two tops differ by no more than that,
        // Recast keeps the larger area code, and RC_NULL_AREA is the smallest.
        if (!rcAddSpan(&context, solid, x, z, static_cast<unsigned short>(bottom), static_cast<unsigned short>(top),
                       RC_NULL_AREA, c.walkableClimb))
          return false;
      }
    }
  }
  return true;
}

// Takes one tile through Recast's stages, each working on the output of the one before, and ends
// with a Detour tile. Worker threads run it side by side: the source, codes and plan are read and
// not changed, and the context must belong to the calling thread.
TileResult BuildTile(rcContext& context, const NavMeshSource& source, const std::vector<unsigned char>& codes,
                     const std::vector<int>& triangles, const std::vector<int>& boxes, const Plan& plan,
                     const NavMeshBuildSettings& settings, int tx, int tz) {
  TileResult result;
  // Boxes alone give no floor to walk on, so a tile without triangles is done, and not a failure.
  if (triangles.empty()) return result;
  rcConfig c = plan.config;
  const float border = static_cast<float>(c.borderSize) * c.cs;
  // The box spans exactly c.width cells. For tx 1, 16-unit tiles, a border of 1.5 and min.x 0 it
  // runs from 14.5 to 33.5: 19 units, or 76 cells of 0.25.
  c.bmin[0] = plan.min.x + static_cast<float>(tx) * plan.tileWorld - border;
  c.bmin[1] = plan.min.y;
  c.bmin[2] = plan.min.z + static_cast<float>(tz) * plan.tileWorld - border;
  c.bmax[0] = plan.min.x + static_cast<float>(tx + 1) * plan.tileWorld + border;
  c.bmax[1] = plan.max.y;
  c.bmax[2] = plan.min.z + static_cast<float>(tz + 1) * plan.tileWorld + border;

  std::vector<int> indices;
  std::vector<unsigned char> areas;
  indices.reserve(triangles.size() * 3);
  areas.reserve(triangles.size());
  // Only indices and codes are gathered per tile. The vertex array is passed whole, so the indices
  // stay valid as they are.
  for (int t : triangles) {
    const int* tri = &source.Indices()[static_cast<std::size_t>(t) * 3];
    indices.insert(indices.end(), tri, tri + 3);
    areas.push_back(codes[static_cast<std::size_t>(t)]);
  }

  const auto fail = [&result] {
    result.failed = true;
    return result;
  };
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&context, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) return fail();
  const auto* vertices = reinterpret_cast<const float*>(source.Vertices().data());
  if (!rcRasterizeTriangles(&context, vertices, static_cast<int>(source.Vertices().size()), indices.data(),
                            areas.data(), static_cast<int>(areas.size()), *solid, c.walkableClimb))
    return fail();
  // Must follow the triangles, whose areas survive the merge, and precede the filters, which judge
  // headroom and ledges from the finished spans.
  if (!FillSolids(context, *solid, source, boxes, c)) return fail();
  // This filter can make spans walkable while the next two clear them. Run after them, it could
  // bring back spans they had ruled out.
  rcFilterLowHangingWalkableObstacles(&context, c.walkableClimb, *solid);
  rcFilterLedgeSpans(&context, c.walkableHeight, c.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&context, c.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&context, c.walkableHeight, c.walkableClimb, *solid, *compact))
    return fail();
  // Later stages read the compact field, so the voxel spans can go before more memory is taken.
  solid.reset();
  // Pulls the floor back from walls and edges by the agent's radius, so that a path for its centre
  // leaves room for its body. It has to come before the regions, which are grown from the
  // remaining cells.
  if (!rcErodeWalkableArea(&context, c.walkableRadius, *compact)) return fail();
  // rcBuildRegions grows its regions from these distances and needs them first.
  if (!rcBuildDistanceField(&context, *compact)) return fail();
  if (!rcBuildRegions(&context, *compact, c.borderSize, c.minRegionArea, c.mergeRegionArea)) return fail();

  std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&context, *compact, c.maxSimplificationError, c.maxEdgeLen, *contours))
    return fail();
  if (contours->nconts == 0) return result;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&context, *contours, c.maxVertsPerPoly, *polys)) return fail();
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
  if (!detail ||
      !rcBuildPolyMeshDetail(&context, *polys, *compact, c.detailSampleDist, c.detailSampleMaxError, *detail))
    return fail();
  // Detour refuses to make a tile without polygons; going on would turn an empty tile into a
  // failed build.
  if (polys->npolys == 0) return result;

  // Back from Recast's codes to the game's areas; the flags carry the area's mask bit.
  for (int i = 0; i < polys->npolys; ++i) {
    // Undoes the + 1 of AreaCodes: code 4 becomes area 3 with flag 1 << 3 = 8. The flags have 16
    // bits, room for areas 0 to 15.
    const int area = std::max(0, polys->areas[i] - 1);
    polys->areas[i] = static_cast<unsigned char>(area);
    polys->flags[i] = static_cast<unsigned short>(1u << area);
  }

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // Detour wants these in world units, unlike the voxel counts of the same names in c.
  params.walkableHeight = settings.m_AgentHeight;
  params.walkableRadius = settings.m_AgentRadius;
  params.walkableClimb = settings.m_AgentClimb;
  params.tileX = tx;
  // Detour's second tile axis is the world's z.
  params.tileY = tz;
  params.tileLayer = 0;
  // Taken from the polygon mesh and not from c, whose bounds still include the border that Recast
  // has trimmed off by now.
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = c.cs;
  params.ch = c.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &result.data, &result.size)) return fail();
  result.polygons = polys->npolys;
  return result;
}

// The bits needed to number value things: 1 gives 0, 5 gives 3 and 8 gives 3.
int Log2Ceil(int value) {
  int bits = 0;
  while ((1 << bits) < value) ++bits;
  return bits;
}

}  // namespace

// Plans the grid, builds tiles on several threads, then joins them into one mesh on the calling
// thread. The result is null for an empty source, unusable settings, too many tiles or any failed
// tile, so callers do not get a mesh with holes.
std::shared_ptr<NavMeshData> NavMeshData::Build(const NavMeshSource& source, const NavMeshBuildSettings& settings,
                                                NavMeshBuildReport* report, int threads) {
  const auto started = std::chrono::steady_clock::now();
  // Reset before the first return, so a failed build leaves no figures from an earlier one.
  if (report != nullptr) *report = NavMeshBuildReport{.triangles = source.TriangleCount()};
  if (source.Empty()) return nullptr;
  Plan plan;
  if (!MakePlan(source, settings, plan)) return nullptr;
  const int tileCount = plan.tilesX * plan.tilesZ;
  const int tileBits = Log2Ceil(tileCount);
  // A 32-bit Detour reference holds salt, tile and polygon, and init wants at least 10 bits of
  // salt, which leaves 22 to share. 100 tiles take 7 bits and leave 15, or 32768 polygons per
  // tile; the limit of 14 leaves at least 8.
  if (tileBits > 14) {
    Log::Error("[NavMesh] - " + std::to_string(tileCount) + " tiles are too many; raise m_TileSize or m_VoxelSize");
    return nullptr;
  }
  const int polyBits = 22 - tileBits;

  const std::vector<unsigned char> codes = AreaCodes(source, settings.m_AgentSlope);
  const std::vector<std::vector<int>> buckets = BucketTriangles(source, plan);
  const std::vector<std::vector<int>> solids = BucketSolids(source, plan);
  std::vector<TileResult> tiles(static_cast<std::size_t>(tileCount));
  // Each fetch hands out a different index, so every slot of tiles has a single writer and needs
  // no lock. Taking tiles one by one also keeps threads busy when some tiles are empty.
  std::atomic<int> next{0};
  auto work = [&] {
    rcContext context(false);
    // The index becomes a grid position: with 7 tiles per row, 9 is tx 2, tz 1.
    for (int i = next++; i < tileCount; i = next++)
      tiles[static_cast<std::size_t>(i)] =
          BuildTile(context, source, codes, buckets[static_cast<std::size_t>(i)], solids[static_cast<std::size_t>(i)],
                    plan, settings, i % plan.tilesX, i / plan.tilesX);
  };
  // hardware_concurrency may return 0 when it does not know; the clamp makes that one worker.
  const int workers =
      std::clamp(threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency()), 1, tileCount);
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread does its share in the call below.
  for (int i = 1; i < workers; ++i) pool.emplace_back(work);
  work();
  // The results, and the locals that the workers hold by reference, may be touched again only
  // after this.
  for (std::thread& thread : pool) thread.join();

  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  impl->mesh.reset(dtAllocNavMesh());
  dtNavMeshParams params{};
  // Tile coordinates count from this corner, so it must be the one BuildTile measured from.
  rcVcopy(params.orig, detail::Raw(plan.min));
  params.tileWidth = plan.tileWorld;
  params.tileHeight = plan.tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  bool ok = impl->mesh && dtStatusSucceed(impl->mesh->init(&params));
  int built = 0;
  // Runs to the end even after a failure, because the remaining tiles still own data that has to
  // be freed.
  for (TileResult& tile : tiles) {
    if (tile.failed || tile.polygons > params.maxPolys) ok = false;
    if (tile.data == nullptr) continue;
    // Once added, the mesh owns the data and frees it itself; when adding fails or is skipped, it
    // is still ours to free.
    if (!ok || dtStatusFailed(impl->mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(tile.data);
      ok = false;
      continue;
    }
    impl->polygons += tile.polygons;
    ++built;
  }
  impl->query.reset(dtAllocNavMeshQuery());
  if (!ok || !impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), 4096))) {
    Log::Error("[NavMesh] - the build failed: a tile could not be made (too many polygons or vertices in one tile?)");
    return nullptr;
  }
  if (report != nullptr) {
    report->tiles = built;
    report->polygons = impl->polygons;
    report->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  return std::make_shared<NavMeshData>(std::move(impl));
}

}  // namespace hearth
