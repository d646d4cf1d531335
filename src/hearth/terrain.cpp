/*
 * Reads terrain descriptions from content, fills in missing heights from seeded noise, and answers
 * height queries for the terrain and its collider. Heights are stored row by row along x as
 * fractions from 0 to 1, and become lengths only when GetHeight multiplies them by the vertical
 * size. New data goes through SetTerrainData or SetHeights, which store it first and then notify
 * the colliders on the same game object. SampleHeight and AppendTriangles must split each cell
 * along the same diagonal, or objects placed by height would not rest on the collision surface.
 */
#include "hearth/terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "hearth/game_object.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_STRUCT_FIELDS(TerrainNoise) {
  fields.Add("m_Enabled", &TerrainNoise::m_Enabled);
  fields.Add("m_Seed", &TerrainNoise::m_Seed);
  fields.Add("m_Octaves", &TerrainNoise::m_Octaves);
  fields.Add("m_Scale", &TerrainNoise::m_Scale);
  fields.Add("m_Persistence", &TerrainNoise::m_Persistence);
  fields.Add("m_Lacunarity", &TerrainNoise::m_Lacunarity);
  fields.Add("m_BaseHeight", &TerrainNoise::m_BaseHeight);
  fields.Add("m_Amplitude", &TerrainNoise::m_Amplitude);
  fields.Add("m_FlatCenter", &TerrainNoise::m_FlatCenter);
  fields.Add("m_FlatRadius", &TerrainNoise::m_FlatRadius);
  fields.Add("m_FlatBlend", &TerrainNoise::m_FlatBlend);
  fields.Add("m_FlatHeight", &TerrainNoise::m_FlatHeight);
}

HEARTH_STRUCT_FIELDS(TreePrototype) { fields.Add("m_Prefab", &TreePrototype::m_Prefab); }

HEARTH_STRUCT_FIELDS(TreeInstance) {
  fields.Add("m_Position", &TreeInstance::m_Position);
  fields.Add("m_WidthScale", &TreeInstance::m_WidthScale);
  fields.Add("m_HeightScale", &TreeInstance::m_HeightScale);
  fields.Add("m_Rotation", &TreeInstance::m_Rotation);
  fields.Add("m_Color", &TreeInstance::m_Color);
  fields.Add("m_LightmapColor", &TreeInstance::m_LightmapColor);
  fields.Add("m_PrototypeIndex", &TreeInstance::m_PrototypeIndex);
}

// These key strings appear again in the error pointers that Read builds, so a renamed key must
// change in both places.
HEARTH_STRUCT_FIELDS(TerrainData) {
  fields.Add("m_HeightmapResolution", &TerrainData::m_HeightmapResolution);
  fields.Add("m_Size", &TerrainData::m_Size);
  fields.Add("m_Heights", &TerrainData::m_Heights);
  fields.Add("m_Noise", &TerrainData::m_Noise);
  fields.Add("m_TreePrototypes", &TerrainData::m_TreePrototypes);
  fields.Add("m_TreeInstances", &TerrainData::m_TreeInstances);
}

namespace {
// The square of this limit is 16,785,409, so the int index z * resolution + x cannot overflow.
constexpr int kMaxResolution = 4097;
}  // namespace

// Fills a copy, checks it, and replaces value only if no error was added. The checks go from
// resolution to sample count because the second is derived from the first.
void FieldCodec<TerrainData>::Read(const ContentNode& node, TerrainData& value, ReadContext& context) {
  TerrainData read = value;
  // The context may already hold errors from elsewhere, so only growth of the list counts as a
  // failure of this node.
  std::size_t errorsBefore = context.Errors().size();
  detail::ReadStruct(node, &read, StructFields<TerrainData>(), context);
  if (context.Errors().size() != errorsBefore) return;
  const std::string& at = node.Pointer();
  const int resolution = read.m_HeightmapResolution;
  if (resolution < 2 || resolution > kMaxResolution) {
    context.Fail(at + "/m_HeightmapResolution", "expected a resolution from 2 to " + std::to_string(kMaxResolution));
    return;
  }
  // Written as a negated test so that NaN, which fails every comparison, is rejected too.
  if (!(read.m_Size.x > 0 && read.m_Size.z > 0 && read.m_Size.y >= 0)) {
    context.Fail(at + "/m_Size", "expected a width and length above 0 and a height of at least 0");
    return;
  }
  const std::size_t samples = static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution);
  // An empty list is allowed: Awake fills it in later. Otherwise the count must match exactly, for
  // example 25 heights for resolution 5.
  if (!read.m_Heights.empty() && read.m_Heights.size() != samples) {
    context.Fail(at + "/m_Heights", "expected " + std::to_string(samples) + " heights (resolution squared), got " +
                                        std::to_string(read.m_Heights.size()));
    return;
  }
  const int prototypes = static_cast<int>(read.m_TreePrototypes.size());
  // The loop goes on after a bad index, so one read reports each tree that names a missing
  // prototype.
  for (std::size_t i = 0; i < read.m_TreeInstances.size(); ++i) {
    int index = read.m_TreeInstances[i].m_PrototypeIndex;
    if (index < 0 || index >= prototypes)
      context.Fail(at + "/m_TreeInstances/" + std::to_string(i) + "/m_PrototypeIndex",
                   "no tree prototype " + std::to_string(index) + " (there are " + std::to_string(prototypes) + ")");
  }
  if (context.Errors().size() == errorsBefore) value = std::move(read);
}

// ---------------------------------------------------------------- noise

namespace {

// Advances the caller's state and returns a mixed copy of it. It uses only unsigned 64-bit
// arithmetic, which wraps by definition, so a seed gives the same sequence on each platform.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

/// Gradient noise over a seeded permutation; values in about -1..1.
class GradientNoise {
 public:
  // Shuffles the numbers 0 to 255 from the seed. The cast through 32 bits gives negative seeds a
  // defined value, and the added 1 makes seed 0 start from state 1.
  explicit GradientNoise(int seed) {
    std::uint64_t state = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) * 0x2545F4914F6CDD1Dull + 1;
    for (int i = 0; i < 256; ++i) m_Permutation[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // Fisher-Yates from the top: slot i swaps with a slot from 0 to i, so the table keeps each
    // number exactly once.
    for (int i = 255; i > 0; --i) {
      int j = static_cast<int>(SplitMix(state) % static_cast<std::uint64_t>(i + 1));
      std::swap(m_Permutation[static_cast<std::size_t>(i)], m_Permutation[static_cast<std::size_t>(j)]);
    }
  }

  // Blends the contributions of the four lattice corners around the point. At whole coordinates
  // the offsets and blend weights are zero, so the result is 0 there whatever the seed.
  float At(float x, float y) const {
    // floor, not a plain cast, keeps the offset within the cell for negative input: -0.25 lies in
    // cell -1 at offset 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float dx = x - fx, dy = y - fy;
    float u = Fade(dx), v = Fade(dy);
    float n00 = Dot(Hash(ix, iy), dx, dy);
    float n10 = Dot(Hash(ix + 1, iy), dx - 1, dy);
    float n01 = Dot(Hash(ix, iy + 1), dx, dy - 1);
    float n11 = Dot(Hash(ix + 1, iy + 1), dx - 1, dy - 1);
    float bottom = n00 + (n10 - n00) * u;
    float top = n01 + (n11 - n01) * u;
    // Unit gradients that all point at the cell's centre give 0.7071 there, and the factor, the
    // square root of 2, stretches that peak to 1.
    return (bottom + (top - bottom) * v) * 1.4142135f;
  }

 private:
  // The slope and curvature of this curve are zero at 0 and 1, so neighbouring cells join without
  // a visible crease.
  static float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
  static float Dot(int hash, float x, float y) {
    static constexpr std::array<std::pair<float, float>, 8> kGradients{{{1, 0},
                                                                        {-1, 0},
                                                                        {0, 1},
                                                                        {0, -1},
                                                                        {0.7071068f, 0.7071068f},
                                                                        {-0.7071068f, 0.7071068f},
                                                                        {0.7071068f, -0.7071068f},
                                                                        {-0.7071068f, -0.7071068f}}};
    const auto& g = kGradients[static_cast<std::size_t>(hash & 7)];
    return g.first * x + g.second * y;
  }
  int Hash(int x, int y) const {
    // The mask also wraps negative numbers, -1 to 255, so the lookup stays inside the table and
    // the pattern repeats every 256 cells.
    auto p = [this](int i) { return static_cast<int>(m_Permutation[static_cast<std::size_t>(i & 255)]); };
    return p(p(x) + y);
  }
  std::array<std::uint8_t, 256> m_Permutation{};
};

float SmoothStep(float edge0, float edge1, float x) {
  // With no width to blend over, this becomes a hard step and avoids a division by zero.
  if (edge1 <= edge0) return x < edge0 ? 0.0f : 1.0f;
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

// Computes one height per sample, in the order GetHeight reads them. The same noise settings,
// resolution and size give the same terrain again, so heights need not be stored in content.
std::vector<float> GenerateHeights(const TerrainNoise& noise, int resolution, Vector3 size) {
  resolution = std::clamp(resolution, 2, kMaxResolution);
  std::vector<float> heights(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution),
                             std::clamp(noise.m_BaseHeight, 0.0f, 1.0f));
  GradientNoise field(noise.m_Seed);
  const int octaves = std::clamp(noise.m_Octaves, 0, 16);
  const float scale = std::max(noise.m_Scale, 1e-3f);
  const float cells = static_cast<float>(resolution - 1);
  for (int z = 0; z < resolution; ++z) {
    for (int x = 0; x < resolution; ++x) {
      // The samples span resolution - 1 cells, so the last one lies exactly on the far edge: with
      // resolution 5 and width 100 they stand at 0, 25, 50, 75 and 100.
      float px = size.x * static_cast<float>(x) / cells;
      float pz = size.z * static_cast<float>(z) / cells;
      float sum = 0, weight = 0, amplitude = 1, frequency = 1 / scale;
      for (int octave = 0; octave < octaves; ++octave) {
        // Each octave is shifted so that their lattices do not line up at the origin.
        sum += amplitude * field.At(px * frequency + 17.31f * static_cast<float>(octave),
                                    pz * frequency - 5.17f * static_cast<float>(octave));
        weight += amplitude;
        amplitude *= noise.m_Persistence;
        frequency *= noise.m_Lacunarity;
      }
      // Dividing by the summed amplitudes keeps the range independent of the octave count: three
      // octaves at persistence 0.5 weigh 1 + 0.5 + 0.25 = 1.75. With no octaves the base height
      // remains.
      float height = noise.m_BaseHeight + noise.m_Amplitude * (weight > 0 ? sum / weight : 0);
      if (noise.m_FlatRadius > 0) {
        float dx = px - noise.m_FlatCenter.x, dz = pz - noise.m_FlatCenter.y;
        // The factor is 0 inside the flat radius and 1 past the blend ring. With radius 10 and
        // blend 10, a point 15 away gets 0.5, halfway between the flat height and the noise.
        float away =
            SmoothStep(noise.m_FlatRadius, noise.m_FlatRadius + noise.m_FlatBlend, std::sqrt(dx * dx + dz * dz));
        height = noise.m_FlatHeight + (height - noise.m_FlatHeight) * away;
      }
      heights[static_cast<std::size_t>(z * resolution + x)] = std::clamp(height, 0.0f, 1.0f);
    }
  }
  return heights;
}

// ---------------------------------------------------------------- terrain

HEARTH_REGISTER(Terrain) { fields.Add("m_TerrainData", &Terrain::m_TerrainData); }

Terrain* Terrain::ActiveTerrain() { return FindObjectOfType<Terrain>(); }

void Terrain::Awake() {
  // The member is moved into the by-value parameter and moved back at the end, so passing it to
  // its own setter loses nothing.
  if (m_TerrainData.m_Heights.empty()) SetTerrainData(std::move(m_TerrainData));
}

void Terrain::SetTerrainData(TerrainData data) {
  data.m_HeightmapResolution = std::clamp(data.m_HeightmapResolution, 2, kMaxResolution);
  const std::size_t samples =
      static_cast<std::size_t>(data.m_HeightmapResolution) * static_cast<std::size_t>(data.m_HeightmapResolution);
  // Heights of the wrong count are replaced, not resampled: by noise if it is enabled, otherwise
  // by flat ground at 0.
  if (data.m_Heights.size() != samples) {
    data.m_Heights = data.m_Noise.m_Enabled ? GenerateHeights(data.m_Noise, data.m_HeightmapResolution, data.m_Size)
                                            : std::vector<float>(samples, 0.0f);
  }
  m_TerrainData = std::move(data);
  HeightsChanged();
}

// Indices outside the grid are clamped to the nearest edge sample. The result is measured from the
// terrain's base, without its world position.
float Terrain::GetHeight(int x, int z) const {
  const int resolution = HeightmapResolution();
  const auto& heights = m_TerrainData.m_Heights;
  if (heights.empty()) return 0;
  x = std::clamp(x, 0, resolution - 1);
  z = std::clamp(z, 0, resolution - 1);
  return heights[static_cast<std::size_t>(z * resolution + x)] * m_TerrainData.m_Size.y;
}

bool Terrain::SetHeights(std::vector<float> heights) {
  const std::size_t samples =
      static_cast<std::size_t>(HeightmapResolution()) * static_cast<std::size_t>(HeightmapResolution());
  if (heights.size() != samples) return false;
  // Clamping would let NaN through, so non-finite heights are set to 0 first.
  for (float& height : heights) height = std::isfinite(height) ? std::clamp(height, 0.0f, 1.0f) : 0.0f;
  m_TerrainData.m_Heights = std::move(heights);
  HeightsChanged();
  return true;
}

// Takes a world position but, like GetHeight, returns a height above the terrain's base. Points
// outside the terrain get the height of the nearest edge.
float Terrain::SampleHeight(Vector3 worldPosition) const {
  const int resolution = HeightmapResolution();
  const Vector3 size = Size();
  const Vector3 local = worldPosition - GetTransform().Position();
  const float cells = static_cast<float>(resolution - 1);
  float fx = std::clamp(local.x / size.x * cells, 0.0f, cells);
  float fz = std::clamp(local.z / size.z * cells, 0.0f, cells);
  // On the far edge the cell index is held one back, so that x + 1 still exists: with resolution
  // 5, fx = 4 gives cell 3 with tx = 1.
  int x = std::min(static_cast<int>(fx), resolution - 2);
  int z = std::min(static_cast<int>(fz), resolution - 2);
  float tx = fx - static_cast<float>(x), tz = fz - static_cast<float>(z);
  float h00 = GetHeight(x, z), h10 = GetHeight(x + 1, z), h01 = GetHeight(x, z + 1), h11 = GetHeight(x + 1, z + 1);
  // Each cell is split along the diagonal from (x + 1, z) to (x, z + 1), as the collider is.
  if (tx + tz <= 1) return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
  // The second triangle is measured from the opposite corner. On the diagonal both formulas agree:
  // tx 0.75 and tz 0.25 give 0.75 * h10 + 0.25 * h01 either way, so the surface has no step.
  return h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
}

void Terrain::SetTreePrototypes(std::vector<TreePrototype> prototypes) {
  m_TerrainData.m_TreePrototypes = std::move(prototypes);
}

void Terrain::SetTreeInstances(std::vector<TreeInstance> trees) { m_TerrainData.m_TreeInstances = std::move(trees); }

TreeInstance Terrain::GetTreeInstance(int index) const {
  if (index < 0 || index >= TreeInstanceCount()) return {};
  return m_TerrainData.m_TreeInstances[static_cast<std::size_t>(index)];
}

bool Terrain::SetTreeInstance(int index, const TreeInstance& tree) {
  if (index < 0 || index >= TreeInstanceCount()) return false;
  m_TerrainData.m_TreeInstances[static_cast<std::size_t>(index)] = tree;
  return true;
}

Vector3 Terrain::TreeWorldPosition(const TreeInstance& tree) const {
  // Only the terrain's position is applied, not its rotation, in line with SampleHeight and the
  // collider's vertices.
  return GetTransform().Position() + hearth::Scale(tree.m_Position, Size());
}

// Call this after the new heights are stored, since a collider's triangles are built from them
// through GetHeight.
void Terrain::HeightsChanged() {
  for (TerrainCollider* collider : GetGameObject().GetComponents<TerrainCollider>()) collider->HeightsChanged();
}

// ---------------------------------------------------------------- collider

HEARTH_REGISTER(TerrainCollider) {}

// Adds the terrain's surface to lists that may already hold other geometry. Without a Terrain
// beside the collider, both lists stay as they are.
void TerrainCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  const Terrain* terrain = GetComponent<Terrain>();
  if (terrain == nullptr) return;
  const int resolution = terrain->HeightmapResolution();
  const Vector3 size = terrain->Size();
  const Vector3 corner = GetTransform().Position();
  const float cells = static_cast<float>(resolution - 1);
  // Indices are offset by the vertices already present, so earlier triangles keep pointing at
  // their own.
  const int first = static_cast<int>(vertices.size());
  for (int z = 0; z < resolution; ++z)
    for (int x = 0; x < resolution; ++x)
      vertices.push_back(corner + Vector3(size.x * static_cast<float>(x) / cells, terrain->GetHeight(x, z),
                                          size.z * static_cast<float>(z) / cells));
  for (int z = 0; z + 1 < resolution; ++z) {
    for (int x = 0; x + 1 < resolution; ++x) {
      // With resolution 3 and an empty list, cell (1, 1) has corners 4, 5, 7 and 8 and gives
      // triangles 4, 7, 5 and 5, 7, 8. They share the edge from v10 to v01, the diagonal
      // SampleHeight uses, and have the same winding.
      int v00 = first + z * resolution + x, v10 = v00 + 1, v01 = v00 + resolution, v11 = v01 + 1;
      indices.insert(indices.end(), {v00, v01, v10, v10, v01, v11});
    }
  }
}

}  // namespace hearth
