#include "hearth/mesh_renderer.h"

#include <map>
#include <mutex>
#include <tuple>

#include "hearth/game_object.h"

namespace hearth {

HEARTH_REGISTER(MeshFilter) {
  fields.Add("m_Shape", &MeshFilter::m_Shape);
  fields.Add("m_Size", &MeshFilter::m_Size);
  fields.Add("m_Segments", &MeshFilter::m_Segments);
}

HEARTH_REGISTER(MeshRenderer) {
  fields.Add("m_Material", &MeshRenderer::m_Material);
  fields.Add("m_Color", &MeshRenderer::m_Color);
  fields.Add("m_Enabled", &MeshRenderer::m_Enabled);
  fields.Add("m_CastShadows", &MeshRenderer::m_CastShadows);
  fields.Add("m_Tint", &MeshRenderer::m_Tint);
}

namespace {

Mesh BuildShape(MeshShape shape, Vector3 size, int segments) {
  switch (shape) {
    case MeshShape::Box: return Mesh::Box(size);
    case MeshShape::Cylinder: return Mesh::Cylinder(size, segments);
    case MeshShape::Cone: return Mesh::Cone(size, segments);
    case MeshShape::Sphere: return Mesh::Sphere(size, segments);
    case MeshShape::Capsule: return Mesh::Capsule(size, segments);
    case MeshShape::Plane: return Mesh::Plane(size);
    case MeshShape::Custom: break;
  }
  return {};
}

// Built shapes, shared while any filter holds them: a forest of a few tree sizes then needs
// a few meshes, and the renderer can draw each one's copies together. The entries hold
// nothing alive, so what a filter sees never depends on what was built before.
std::shared_ptr<const Mesh> SharedShape(MeshShape shape, Vector3 size, int segments) {
  using Key = std::tuple<int, float, float, float, int>;
  static std::mutex mutex;
  static std::map<Key, std::weak_ptr<const Mesh>> cache;
  const Key key{static_cast<int>(shape), size.x, size.y, size.z, segments};
  std::lock_guard lock(mutex);
  std::weak_ptr<const Mesh>& entry = cache[key];
  if (auto mesh = entry.lock()) return mesh;
  auto mesh = std::make_shared<const Mesh>(BuildShape(shape, size, segments));
  entry = mesh;
  // Forget entries whose meshes are gone, so the table stays the size of what is in use.
  std::erase_if(cache, [](const auto& item) { return item.second.expired(); });
  return mesh;
}

}  // namespace

std::shared_ptr<const Mesh> MeshFilter::SharedMesh() const {
  if (m_Shape == MeshShape::Custom) {
    if (!m_Mesh || m_BuiltShape != MeshShape::Custom) m_Mesh = std::make_shared<const Mesh>();
    m_BuiltShape = MeshShape::Custom;
    return m_Mesh;
  }
  if (!m_Mesh || m_BuiltShape != m_Shape || m_BuiltSize != m_Size || m_BuiltSegments != m_Segments) {
    m_Mesh = SharedShape(m_Shape, m_Size, m_Segments);
    m_BuiltShape = m_Shape;
    m_BuiltSize = m_Size;
    m_BuiltSegments = m_Segments;
  }
  return m_Mesh;
}

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> mesh) {
  m_Shape = MeshShape::Custom;
  m_BuiltShape = MeshShape::Custom;
  m_Mesh = mesh ? std::move(mesh) : std::make_shared<const Mesh>();
}

bool MeshRenderer::IsVisible() const { return m_Enabled && GetGameObject().ActiveInHierarchy(); }

Color MeshRenderer::BaseColor() const {
  if (const Material* material = m_Material.Get()) {
    if (const Color* color = material->m_Colors.Find("_Color")) return *color;
  }
  return m_Color;
}

Color MeshRenderer::FinalColor() const {
  const Color base = BaseColor();
  return {base.r * m_Tint.r, base.g * m_Tint.g, base.b * m_Tint.b, base.a * m_Tint.a};
}

}  // namespace hearth
