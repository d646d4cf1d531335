#pragma once
// Terrains: a height field with its trees, placed with its lower corner at the object's
// position (the object's rotation and scale are not used), and its collider.
//
// Content: `{"type": "Terrain", "m_TerrainData": {"m_HeightmapResolution": 129,
//   "m_Size": [400, 30, 400], "m_Noise": {"m_Enabled": true, "m_Seed": 7, ...},
//   "m_TreePrototypes": [{"m_Prefab": "Trees/Pine"}], "m_TreeInstances": [...]}}`.
// Heights are given (row by row along +Z, each row along +X, 0..1 of the height) or made
// from the noise; content with the wrong number of heights or a tree whose prototype does
// not exist does not load.

#include <cstdint>
#include <vector>

#include "hearth/collider.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/resources.h"

namespace hearth {

/// Fractal noise that makes a height field, with an optional flat patch.
struct TerrainNoise {
  HEARTH_STRUCT(TerrainNoise)
  bool m_Enabled = false;
  int m_Seed = 0;
  int m_Octaves = 4;
  /// Width in units of the largest hills.
  float m_Scale = 60;
  /// Each octave's share of the one before.
  float m_Persistence = 0.5f;
  /// Each octave's frequency over the one before.
  float m_Lacunarity = 2;
  /// Height of the middle of the noise, 0..1 of the terrain's height.
  float m_BaseHeight = 0.5f;
  /// Up and down from the middle, 0..1 of the terrain's height.
  float m_Amplitude = 0.5f;
  /// Centre of the flat patch, units from the terrain's corner (x, z).
  Vector2 m_FlatCenter;
  /// Fully flat inside this radius; 0 for no patch.
  float m_FlatRadius = 0;
  /// Width of the blend from flat back to the noise.
  float m_FlatBlend = 10;
  /// Height of the patch, 0..1 of the terrain's height.
  float m_FlatHeight = 0.5f;
};

/// A kind of tree, by the template its trees are made from.
struct TreePrototype {
  HEARTH_STRUCT(TreePrototype)
  TemplateRef m_Prefab;
};

/// One tree on a terrain. A tree with both scales 0 is hidden.
struct TreeInstance {
  HEARTH_STRUCT(TreeInstance)
  /// Place on the terrain, 0..1 of its size on each axis.
  Vector3 m_Position;
  float m_WidthScale = 1;
  float m_HeightScale = 1;
  /// Turn about the up axis, degrees.
  float m_Rotation = 0;
  Color m_Color = Color::White();
  Color m_LightmapColor = Color::White();
  /// Which of the terrain's tree prototypes it is.
  int m_PrototypeIndex = 0;
  /// Field by field.
  bool operator==(const TreeInstance&) const = default;
};

/// What a terrain is made of, as content gives it.
struct TerrainData {
  HEARTH_STRUCT(TerrainData)
  /// Height samples per side; at least 2.
  int m_HeightmapResolution = 33;
  /// Width (x), greatest height (y) and length (z), units.
  Vector3 m_Size{100, 30, 100};
  /// Row-major along +Z, 0..1 of m_Size.y; empty means made from the noise (or flat).
  std::vector<float> m_Heights;
  TerrainNoise m_Noise;
  std::vector<TreePrototype> m_TreePrototypes;
  std::vector<TreeInstance> m_TreeInstances;
};

/// Reads a TerrainData and checks that its parts agree.
template <>
struct FieldCodec<TerrainData> {
  /// Reads the fields, then checks the heights' count, the resolution, the size and the trees.
  static void Read(const ContentNode& node, TerrainData& value, ReadContext& context);
  /// A copy for a cloned terrain.
  static void Copy(const TerrainData& source, TerrainData& target, const CloneMap&) { target = source; }
};

/// The heights made from noise parameters: resolution² values in 0..1, row-major along +Z.
std::vector<float> GenerateHeights(const TerrainNoise& noise, int resolution, Vector3 size);

/// A height field and its trees.
class Terrain final : public Behaviour {
  HEARTH_TYPE(Terrain, Behaviour)
 public:
  /// The first terrain of the loaded scenes, or null.
  static Terrain* ActiveTerrain();

  /// Everything the terrain is made of.
  const TerrainData& Data() const { return m_TerrainData; }
  /// Replaces everything; heights left empty are made from the data's noise.
  void SetTerrainData(TerrainData data);
  /// Height samples per side.
  int HeightmapResolution() const { return m_TerrainData.m_HeightmapResolution; }
  /// Width (x), greatest height (y) and length (z), units.
  Vector3 Size() const { return m_TerrainData.m_Size; }

  /// Height of a sample, units above the terrain's corner.
  float GetHeight(int x, int z) const;
  /// Every sample, 0..1 of the height, row-major along +Z.
  const std::vector<float>& GetHeights() const { return m_TerrainData.m_Heights; }
  /// Replaces every sample (resolution² values, clamped to 0..1); false and nothing changed otherwise.
  bool SetHeights(std::vector<float> heights);
  /// Height of the ground under a world position, units above the terrain's corner (add the
  /// terrain's y for a world height), on the same triangles as the collider. Outside the
  /// terrain, the nearest edge.
  float SampleHeight(Vector3 worldPosition) const;

  /// The kinds of tree, by index.
  const std::vector<TreePrototype>& TreePrototypes() const { return m_TerrainData.m_TreePrototypes; }
  /// Replaces the kinds of tree.
  void SetTreePrototypes(std::vector<TreePrototype> prototypes);
  /// Every tree, in list order.
  const std::vector<TreeInstance>& TreeInstances() const { return m_TerrainData.m_TreeInstances; }
  /// Replaces the whole tree list.
  void SetTreeInstances(std::vector<TreeInstance> trees);
  /// How many trees the list holds.
  int TreeInstanceCount() const { return static_cast<int>(m_TerrainData.m_TreeInstances.size()); }
  /// The tree at `index`; a default tree outside the list.
  TreeInstance GetTreeInstance(int index) const;
  /// False outside the list.
  bool SetTreeInstance(int index, const TreeInstance& tree);
  /// Where a tree stands in the world.
  Vector3 TreeWorldPosition(const TreeInstance& tree) const;

 protected:
  void Awake() override;

 private:
  void HeightsChanged();
  TerrainData m_TerrainData;
};

/// The collider of the Terrain on the same object; it follows the terrain's heights.
class TerrainCollider final : public Collider {
  HEARTH_TYPE(TerrainCollider, Collider)
 public:
  ColliderKind Kind() const override { return ColliderKind::Terrain; }
  void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

 private:
  friend class Terrain;
  void HeightsChanged() { ShapeChanged(); }
};

}  // namespace hearth
