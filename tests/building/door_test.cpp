/*
 * Swings a door in a bare world and checks its state, its collider and the hinge's rotation as
 * simulated time passes. DoorScene builds the hinge and leaf, Run advances the clock in whole
 * frames, and the tests touch the door through Interact or SetOpen. Speeds are chosen per test: 4
 * to finish quickly, 1 to catch the leaf halfway.
 */
#include "building/door.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/interpolation.h"
#include "hearth/log.h"
#include "hearth/world.h"

namespace Emberwild::Building {
namespace {

// A door whose leaf turns on a hinge, 90 degrees about Y when open.
class DoorScene {
 public:
  // The leaf stays inactive until the door's fields are set, so the component does not wake with
  // an empty model or collider. The door sits on the leaf but turns its parent, the hinge.
  explicit DoorScene(float speed = 4) {
    hearth::GameObject& piece = world.CreateGameObject("Door");
    hinge = &world.CreateGameObject("Hinge");
    hinge->GetTransform().SetParent(&piece.GetTransform(), false);
    hearth::GameObject& leaf = world.CreateGameObject("Leaf");
    leaf.GetTransform().SetParent(&hinge->GetTransform(), false);
    leaf.SetActive(false);
    collider = leaf.AddComponent<hearth::BoxCollider>();
    door = leaf.AddComponent<Door>();
    door->m_Model = &hinge->GetTransform();
    door->m_Collider = collider;
    door->m_OpenRotation = {0, 90, 0};
    door->m_AnimationSpeed = speed;
    leaf.SetActive(true);
  }
  void Run(double seconds) {
    // Rounded, not cut off: 0.55 s is 33 frames even if the product falls just below 33.
    for (int i = 0, frames = static_cast<int>(std::lround(seconds * 60)); i < frames; ++i) world.Step(1.0 / 60);
  }
  float Angle() const { return hinge->GetTransform().LocalRotation().EulerAngles().y; }
  // Measures the whole turn between the two rotations, so a tilt on another axis would count too.
  float DegreesFrom(hearth::Vector3 euler) const {
    return TurnAngle(hinge->GetTransform().LocalRotation(), hearth::Quaternion::Euler(euler));
  }

  hearth::LogCapture log;
  hearth::World world;
  hearth::GameObject* hinge = nullptr;
  hearth::BoxCollider* collider = nullptr;
  Door* door = nullptr;
};

TEST(Door, ASwingTurnsTheLeafWithItsColliderOffAndEndsWithinHalfADegree) {
  DoorScene scene;
  scene.Run(0.1);
  scene.door->Interact();
  EXPECT_TRUE(scene.door->Open()) << "the state is taken at once";
  EXPECT_TRUE(scene.door->Swinging());
  EXPECT_FALSE(scene.collider->IsEnabled());
  scene.Run(0.25);
  EXPECT_GT(scene.Angle(), 1);
  EXPECT_LT(scene.Angle(), 89);
  scene.Run(5);
  EXPECT_FALSE(scene.door->Swinging());
  EXPECT_TRUE(scene.collider->IsEnabled());
  EXPECT_LE(scene.DegreesFrom(scene.door->m_OpenRotation), 0.5f);
  EXPECT_EQ(scene.door->DescribeForPrompt().kind, PromptSubject::Kind::Door);
  EXPECT_TRUE(scene.door->DescribeForPrompt().doorOpen);
}

// The touches come 0, 0.5 and 1.05 s after the first, so the threshold must lie between the last
// two. Speed 1 keeps the leaf moving that long.
TEST(Door, TwoTouchesWithinTheThresholdSwingOnceAndALaterOneSwingsBackFromWhereItIs) {
  DoorScene scene(1);
  scene.Run(0.1);
  scene.door->Interact();
  scene.Run(0.5);
  scene.door->Interact();
  EXPECT_TRUE(scene.door->Open()) << "the second touch came within the threshold";
  scene.Run(0.55);
  const float midway = scene.Angle();
  ASSERT_GT(midway, 5);
  ASSERT_LT(midway, 85) << "still on its way after a second";
  scene.door->Interact();
  EXPECT_FALSE(scene.door->Open());
  scene.Run(0.1);
  EXPECT_LT(scene.Angle(), midway) << "back towards shut from where the leaf stood";
  scene.Run(20);
  EXPECT_LE(scene.DegreesFrom(scene.door->m_ClosedRotation), 0.5f);
  EXPECT_TRUE(scene.collider->IsEnabled());
}

// With these speeds a gradual turn would not reach its end, and the collider would stay off.
TEST(Door, ASpeedThatCouldNeverArrivePutsTheLeafThereAtOnce) {
  for (const float speed : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    DoorScene scene(speed);
    scene.Run(0.1);
    scene.door->Interact();
    scene.Run(0.1);
    EXPECT_FALSE(scene.door->Swinging()) << speed;
    EXPECT_TRUE(scene.collider->IsEnabled()) << speed;
    EXPECT_LE(scene.DegreesFrom(scene.door->m_OpenRotation), 0.5f) << speed;
  }
}

// No frame runs between SetOpen and the checks, so the leaf must be moved within the call.
TEST(Door, SetOpenStopsASwingAndPutsTheLeafAtItsEnd) {
  DoorScene scene(1);
  scene.Run(0.1);
  scene.door->Interact();
  scene.Run(0.2);
  scene.door->SetOpen(false);
  EXPECT_FALSE(scene.door->Swinging());
  EXPECT_FALSE(scene.door->Open());
  EXPECT_TRUE(scene.collider->IsEnabled());
  EXPECT_LE(scene.DegreesFrom(scene.door->m_ClosedRotation), 0.01f);
  scene.door->SetOpen(true);
  EXPECT_LE(scene.DegreesFrom(scene.door->m_OpenRotation), 0.01f);
}

}  // namespace
}  // namespace Emberwild::Building
