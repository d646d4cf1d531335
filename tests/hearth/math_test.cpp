// The engine's small value types: turning a direction into a rotation.

#include "hearth/math.h"

#include <gtest/gtest.h>

namespace {

TEST(Quaternion, LookRotationTurnsForwardOntoTheDirectionAndKeepsItsRightLevel) {
  const hearth::Vector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-3, 0, 1}, {0, 2, 1}, {1, -1, 1}, {0.2f, 5, 0.1f}};
  for (const hearth::Vector3 direction : directions) {
    const hearth::Quaternion turn = hearth::Quaternion::LookRotation(direction);
    const hearth::Vector3 forward = turn * hearth::Vector3::Forward();
    // Both vectors have length 1, so their dot product reaches 1 only when they point the same
    // way.
    EXPECT_NEAR(hearth::Dot(forward, direction.Normalized()), 1, 1e-5f) << direction.x << " " << direction.y;
    EXPECT_NEAR((turn * hearth::Vector3::Right()).y, 0, 1e-5f) << "no roll";
  }
  // A zero vector has no direction to turn to, so the answer is no turn at all.
  EXPECT_EQ(hearth::Quaternion::LookRotation({0, 0, 0}), hearth::Quaternion::Identity());
}

}  // namespace
