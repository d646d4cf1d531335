/*
 * Chooses the main camera and converts between world, viewport and screen points. The conversions
 * share one model: a point at depth 1 in the camera's frame, spread by the tangent of half the
 * field of view and by the screen's aspect, then rotated and moved by the object's transform.
 * Screen versions only scale by the pixel size and pass through the viewport ones. Nothing is
 * cached, so a changed transform, field of view or screen size counts from the next call.
 */
#include "hearth/camera.h"

#include <cmath>
#include <numbers>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/screen.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace hearth {

namespace {
constexpr std::pair<const char*, int> kDepthFlagNames[] = {
    {"None", 0}, {"Depth", 1}, {"DepthNormals", 2}, {"MotionVectors", 4}};

bool UsableCamera(const Camera* camera) { return camera != nullptr && camera->IsActiveAndEnabled(); }

// A point in the camera's own frame at depth 1, through viewport (x, y).
Vector3 DirectionAtUnitDepth(const Camera& camera, float x, float y) {
  const float tanHalf = std::tan(camera.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  // At 60 degrees and an aspect of 16:9, viewport (1, 1) gives about (1.03, 0.58, 1) and the
  // centre (0.5, 0.5) gives (0, 0, 1).
  return {(2 * x - 1) * tanHalf * camera.Aspect(), (2 * y - 1) * tanHalf, 1};
}
}  // namespace

void FieldCodec<DepthTextureMode>::Read(const ContentNode& node, DepthTextureMode& value, ReadContext& context) {
  if (!node.IsArray()) {
    // Starts from the present value, which stays as it is when the node cannot be read.
    int raw = static_cast<int>(value);
    if (detail::ReadEnum(node, raw, kDepthFlagNames, context)) value = static_cast<DepthTextureMode>(raw);
    return;
  }
  // A list replaces the old flags instead of adding to them: ["Depth", "MotionVectors"] gives 1 |
  // 4 = 5, an empty list None. Entries that fail to read are left out.
  int combined = 0;
  for (std::size_t i = 0; i < node.Size(); ++i) {
    int flag = 0;
    if (detail::ReadEnum(node.At(i), flag, kDepthFlagNames, context)) combined |= flag;
  }
  value = static_cast<DepthTextureMode>(combined);
}

HEARTH_REGISTER(Camera) {
  fields.Add("fieldOfView", &Camera::fieldOfView);
  fields.Add("nearClipPlane", &Camera::nearClipPlane);
  fields.Add("farClipPlane", &Camera::farClipPlane);
  fields.Add("renderingPath", &Camera::renderingPath);
  fields.Add("depthTextureMode", &Camera::depthTextureMode);
  fields.Add("cullingMask", &Camera::cullingMask);
  fields.Add("clearFlags", &Camera::clearFlags);
  fields.Add("backgroundColor", &Camera::backgroundColor);
  fields.Add("depth", &Camera::depth);
}

Camera* Camera::Main() {
  World& world = World::Current();
  // A tagged camera wins even when it is an overlay; only the fallback below leaves overlays out.
  for (GameObject* tagged : world.FindGameObjectsWithTag("MainCamera"))
    for (Camera* camera : tagged->GetComponents<Camera>())
      if (UsableCamera(camera)) return camera;
  for (Camera* camera : FindObjectsOfType<Camera>())
    if (UsableCamera(camera) && !camera->IsOverlay()) return camera;
  return nullptr;
}

float Camera::Aspect() const { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Transform& transform = GetTransform();
  // The direction has depth 1, not length 1, so multiplying it by nearClipPlane lands on the near
  // plane at the screen's edges as well as at its centre.
  const Vector3 local = DirectionAtUnitDepth(*this, viewport.x, viewport.y);
  const Vector3 direction = transform.Rotation() * local;
  // The camera's frame ignores its object's scale: rays and depths are world units.
  return Ray(transform.Position() + direction * nearClipPlane, direction);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(
      {screen.x / static_cast<float>(Screen::Width()), screen.y / static_cast<float>(Screen::Height()), screen.z});
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& transform = GetTransform();
  const Vector3 local = transform.Rotation().Inverse() * (world - transform.Position());
  const float tanHalf = std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  // A point in the camera's own plane has no projection; keep the sign and stay finite.
  const float ahead = std::fabs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
  // With a 90 degree view and aspect 1, local (1, 0, 2) gives x = (1/2 + 1) / 2 = 0.75. A point
  // behind the camera comes out mirrored, so callers must check that z is positive; z is the true
  // depth, not the adjusted one.
  return {(local.x / (ahead * tanHalf * Aspect()) + 1) * 0.5f, (local.y / (ahead * tanHalf) + 1) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 viewport = WorldToViewportPoint(world);
  return {viewport.x * static_cast<float>(Screen::Width()), viewport.y * static_cast<float>(Screen::Height()),
          viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& transform = GetTransform();
  // Undoes WorldToViewportPoint: scaling the depth 1 point by z puts it at that depth. At z = 0
  // every x and y gives the camera's position.
  return transform.Position() +
         transform.Rotation() * (DirectionAtUnitDepth(*this, viewport.x, viewport.y) * viewport.z);
}

}  // namespace hearth
