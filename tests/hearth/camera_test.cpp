/*
 * Checks the camera's projection arithmetic, the choice of the main camera, the layer mask, and
 * the reading of camera fields from scene files. The projection tests use a 200 by 100 screen and
 * turn viewport points into world rays, then project points on those rays back to see that both
 * directions agree. The selection tests switch cameras on and off and ask for the main one after
 * each change. The content tests write a small scene, load it in a world and compare the resulting
 * fields or the reported error.
 */
#include "hearth/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hearth/log.h"
#include "hearth/screen.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace {

using hearth::Camera;
using hearth::DepthTextureMode;
using hearth::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The screen size is process-wide: each test sets its own and puts the default back.
class CameraTest : public ::testing::Test {
 protected:
  // This size gives aspect 2, on which the expected ray directions in the tests depend.
  CameraTest() { hearth::Screen::SetSize(200, 100); }
  ~CameraTest() override { hearth::Screen::SetSize(1280, 720); }

  // The near plane at 0.5 differs from the default of 0.3, so a ray that ignored the field would
  // start in the wrong place.
  Camera& MakeCamera(Vector3 position, Vector3 euler, float fieldOfView = 90) {
    hearth::GameObject& object = hearth::GameObject::Create("Eye");
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetEulerAngles(euler);
    Camera& camera = *object.AddComponent<Camera>();
    camera.fieldOfView = fieldOfView;
    camera.nearClipPlane = 0.5f;
    return camera;
  }

  hearth::World world;
};

TEST_F(CameraTest, ViewportRaysStartOnTheNearPlaneAndSpreadByFieldOfViewAndAspect) {
  // Field of view 90 and aspect 2: the upper-right corner lies at (2, 1) per unit of depth.
  struct Case {
    Vector3 viewport;
    Vector3 direction;  // in the unrotated camera's frame, before normalising
  };
  // Half the height at depth 1 is tan(45 degrees) = 1 and half the width is 2. For the viewport
  // height 0.75 this gives (0.75 - 0.5) * 2 = 0.5. The z of 7 in that case shows that a ray
  // ignores the viewport depth.
  const Case cases[] = {
      {{0.5f, 0.5f, 0}, {0, 0, 1}}, {{1, 1, 0}, {2, 1, 1}},           {{0, 0, 0}, {-2, -1, 1}},
      {{1, 0.5f, 0}, {2, 0, 1}},    {{0.5f, 0.75f, 7}, {0, 0.5f, 1}},
  };
  Camera& camera = MakeCamera({1, 2, 3}, {0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "viewport " << c.viewport.x << ", " << c.viewport.y);
    hearth::Ray ray = camera.ViewportPointToRay(c.viewport);
    ExpectNear(ray.direction, c.direction.Normalized());
    // The direction before normalising has z = 1, so half of it ends exactly on the near plane.
    // For the corner (1, 1) the origin is (1, 2, 3) + (1, 0.5, 0.5) = (2, 2.5, 3.5).
    ExpectNear(ray.origin, Vector3{1, 2, 3} + c.direction * 0.5f);
  }
}

TEST_F(CameraTest, RaysTurnWithTheCameraInTheLeftHandedFrame) {
  struct Case {
    Vector3 euler;
    Vector3 forward;
    Vector3 right;
  };
  // A yaw of 90 turns the view from +z to +x and the right side to -z; a positive pitch looks
  // down.
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}},
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},  // pitched down
      {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.euler.y << " pitch " << c.euler.x);
    Camera& camera = MakeCamera({0, 0, 0}, c.euler);
    ExpectNear(camera.ViewportPointToRay({0.5f, 0.5f, 0}).direction, c.forward);
    // The middle of the right edge lies 2 to the side for each unit forward, because the aspect is
    // 2.
    ExpectNear(camera.ViewportPointToRay({1, 0.5f, 0}).direction, (c.forward + c.right * 2).Normalized());
  }
}

TEST_F(CameraTest, ScreenPixelsAreViewportPointsScaledByTheScreenSize) {
  Camera& camera = MakeCamera({0, 1, 0}, {10, 30, 0}, 60);
  // Pixel (37, 81) is the viewport point (0.185, 0.81); it falls on no symmetric spot, so swapped
  // or flipped axes would show.
  const Vector3 pixels[] = {{0, 0, 0}, {200, 100, 0}, {100, 50, 0}, {37, 81, 0}};
  for (Vector3 pixel : pixels) {
    hearth::Ray fromScreen = camera.ScreenPointToRay(pixel);
    hearth::Ray fromViewport = camera.ViewportPointToRay({pixel.x / 200, pixel.y / 100, 0});
    ExpectNear(fromScreen.origin, fromViewport.origin);
    ExpectNear(fromScreen.direction, fromViewport.direction);
  }
  // The size is read at the time of the call: after the change pixel (100, 100) is the upper-right
  // corner, where before it was the middle of the top edge.
  hearth::Screen::SetSize(100, 100);
  ExpectNear(camera.ScreenPointToRay({100, 100, 0}).direction, camera.ViewportPointToRay({1, 1, 0}).direction);
}

TEST_F(CameraTest, PointsAlongAViewportRayProjectBackToTheSameViewportPoint) {
  Camera& camera = MakeCamera({4, 1.5f, -2}, {20, 135, 5}, 75);
  const Vector3 viewports[] = {{0.5f, 0.5f, 0}, {0.1f, 0.9f, 0}, {0.95f, 0.2f, 0}};
  for (Vector3 viewport : viewports) {
    hearth::Ray ray = camera.ViewportPointToRay(viewport);
    // Distance 0 is the ray's origin on the near plane, the closest point a ray can give.
    for (float distance : {0.0f, 3.0f, 250.0f}) {
      Vector3 projected = camera.WorldToViewportPoint(ray.GetPoint(distance));
      EXPECT_NEAR(projected.x, viewport.x, 1e-4f);
      EXPECT_NEAR(projected.y, viewport.y, 1e-4f);
      // The z of a projected point is its depth, which is what allows the way back to the same
      // world point. At 250 units float rounding grows, hence the wider tolerance.
      Vector3 back = camera.ViewportToWorldPoint(projected);
      ExpectNear(back, ray.GetPoint(distance), 2e-3f);
      Vector3 pixels = camera.WorldToScreenPoint(ray.GetPoint(distance));
      // The tolerance of 1e-4 in the viewport becomes 2e-2 in pixels when multiplied by the width
      // of 200. Depth is not scaled by the screen, so z keeps the narrow one.
      EXPECT_NEAR(pixels.x, viewport.x * 200, 2e-2f);
      EXPECT_NEAR(pixels.z, projected.z, 1e-4f);
    }
  }
  EXPECT_LT(camera.WorldToViewportPoint(Vector3{4, 1.5f, -2} - camera.GetTransform().Forward()).z, 0)
      << "a point behind the camera has a negative depth";
}

TEST_F(CameraTest, MainIsTheTaggedUsableCameraElseTheFirstUsableOne) {
  hearth::GameObject& first = hearth::GameObject::Create("First");
  Camera& firstCamera = *first.AddComponent<Camera>();
  hearth::GameObject& tagged = hearth::GameObject::Create("Tagged");
  tagged.SetTag("MainCamera");
  Camera& taggedCamera = *tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &taggedCamera);

  taggedCamera.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &firstCamera) << "a disabled tagged camera is passed over";
  // The component is enabled again before its object goes inactive, so the two reasons for passing
  // over a camera are tested apart.
  taggedCamera.SetEnabled(true);
  tagged.SetActive(false);
  EXPECT_EQ(Camera::Main(), &firstCamera) << "so is one on an inactive object";
  // Now neither camera is usable, and the answer is null, which callers of Main have to expect.
  first.SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, AnOverlayThatClearsOnlyDepthIsNeverTheMainCameraUnlessTagged) {
  // The overlay is created first on purpose: if creation order alone decided, it would win over
  // the view camera below.
  hearth::GameObject& overlay = hearth::GameObject::Create("Overlay");
  Camera& overlayCamera = *overlay.AddComponent<Camera>();
  overlayCamera.clearFlags = hearth::CameraClearFlags::Depth;
  EXPECT_EQ(Camera::Main(), nullptr) << "an overlay alone draws over nothing";
  hearth::GameObject& view = hearth::GameObject::Create("View");
  Camera& viewCamera = *view.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &viewCamera) << "created later, yet the one that clears the screen";
  overlay.SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &overlayCamera) << "a tag still decides";
}

TEST_F(CameraTest, TheCullingMaskHasOneBitPerLayer) {
  Camera& camera = *hearth::GameObject::Create("Eye").AddComponent<Camera>();
  EXPECT_TRUE(camera.SeesLayer(0));
  EXPECT_TRUE(camera.SeesLayer(31)) << "every layer by default";
  camera.cullingMask = 1 << 10;
  EXPECT_TRUE(camera.SeesLayer(10));
  EXPECT_FALSE(camera.SeesLayer(0));
  camera.cullingMask = ~(1 << 10);
  EXPECT_FALSE(camera.SeesLayer(10));
  EXPECT_TRUE(camera.SeesLayer(11));
  // Shifting a 32-bit one by 32 or by -1 is undefined in C++, so a layer outside 0 to 31 has to be
  // answered before the mask is tested.
  EXPECT_FALSE(camera.SeesLayer(32)) << "no layer beyond the 32";
  EXPECT_FALSE(camera.SeesLayer(-1));
}

TEST(CameraContent, EveryFieldIsReadByNameWithFlagsAsANumberANameOrAList) {
  hearth_test::TempContent content;
  content.Write("build.json", R"({ "scenes": ["eyes"] })");
  // The objects differ in how they write their flags: left out, as a list of names, as a number,
  // or as a single name. Plain sets no field, so it shows the defaults.
  content.Write("scenes/eyes.json", R"({ "name": "eyes", "objects": [
    { "name": "Plain", "components": [ { "type": "Camera" } ] },
    { "name": "Set", "components": [ { "type": "Camera", "fieldOfView": 75, "nearClipPlane": 0.1,
        "farClipPlane": 600, "renderingPath": "Forward", "depthTextureMode": ["Depth", "MotionVectors"] } ] },
    { "name": "ByNumber", "components": [ { "type": "Camera", "renderingPath": 3, "depthTextureMode": 3 } ] },
    { "name": "ByName", "components": [ { "type": "Camera", "depthTextureMode": "DepthNormals" } ] },
    { "name": "Overlay", "components": [ { "type": "Camera", "cullingMask": 1024, "clearFlags": "Depth", "depth": 1 } ] } ] })");
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  hearth::LogCapture capture;
  ASSERT_TRUE(world.LoadSceneNow("eyes"));

  Camera* plain = world.Find("Plain")->GetComponent<Camera>();
  EXPECT_EQ(plain->nearClipPlane, 0.3f);
  EXPECT_EQ(plain->farClipPlane, 1000);
  EXPECT_EQ(plain->renderingPath, hearth::RenderingPath::UsePlayerSettings);
  // -1 has all 32 bits set, which means every layer.
  EXPECT_EQ(plain->cullingMask, -1);
  EXPECT_FALSE(plain->IsOverlay());
  Camera* overlay = world.Find("Overlay")->GetComponent<Camera>();
  EXPECT_EQ(overlay->cullingMask, 1024);
  // Clearing only depth is what makes a camera an overlay; its `depth` of 1 is a separate field.
  EXPECT_TRUE(overlay->IsOverlay());
  EXPECT_EQ(overlay->depth, 1);
  EXPECT_EQ(plain->depthTextureMode, DepthTextureMode::None);

  // Read from a copy of the object, so this checks that the fields survive Instantiate as well as
  // loading.
  Camera* set = hearth::Instantiate(*world.Find("Set"))->GetComponent<Camera>();
  EXPECT_EQ(set->fieldOfView, 75);
  EXPECT_EQ(set->nearClipPlane, 0.1f);
  EXPECT_EQ(set->farClipPlane, 600);
  EXPECT_EQ(set->renderingPath, hearth::RenderingPath::Forward);
  EXPECT_EQ(set->depthTextureMode, DepthTextureMode::Depth | DepthTextureMode::MotionVectors);

  Camera* byNumber = world.Find("ByNumber")->GetComponent<Camera>();
  EXPECT_EQ(byNumber->renderingPath, hearth::RenderingPath::DeferredShading);
  // The number 3 sets the two lowest bits, the same value as Depth and DepthNormals joined.
  EXPECT_EQ(byNumber->depthTextureMode, DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
  EXPECT_EQ(world.Find("ByName")->GetComponent<Camera>()->depthTextureMode, DepthTextureMode::DepthNormals);
}

TEST(CameraContent, AnUnknownFlagNameIsAnErrorThatLoadsNothing) {
  hearth_test::TempContent content;
  content.Write("build.json", R"({ "scenes": ["eyes"] })");
  content.Write("scenes/eyes.json", R"({ "name": "eyes", "objects": [
    { "name": "Bad", "components": [ { "type": "Camera", "depthTextureMode": ["Depth", "Stencil"] } ] } ] })");
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  hearth::LogCapture capture;
  EXPECT_FALSE(world.LoadSceneNow("eyes"));
  ASSERT_EQ(world.LastContentErrors().size(), 1u);
  // The pointer counts from 0 and goes down into the list: entry 1 is "Stencil", while "Depth" at
  // entry 0 is accepted.
  EXPECT_EQ(world.LastContentErrors()[0].pointer, "/objects/0/components/0/depthTextureMode/1");
  EXPECT_NE(world.LastContentErrors()[0].message.find("Stencil"), std::string::npos);
}

}  // namespace
