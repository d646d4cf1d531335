/*
 * Each frame adds its time to the object's age, then either destroys the object at the end of its
 * life or moves it forward.
 */
#include "weapons/short_lived_effect.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace Emberwild {

HEARTH_REGISTER(ShortLivedEffect) {
  fields.Add("m_Lifetime", &ShortLivedEffect::m_Lifetime);
  fields.Add("m_Speed", &ShortLivedEffect::m_Speed);
}

namespace {
constexpr float kLongestLife = 60;
}

void ShortLivedEffect::Update() {
  const float dt = static_cast<float>(GetWorld().GetClock().delta);
  m_Age += dt;
  const float lifetime = std::isfinite(m_Lifetime) ? std::min(m_Lifetime, kLongestLife) : kLongestLife;
  // Tested before the move, so the final frame does not shift it, and a lifetime of 0 or less ends
  // it on its first update.
  if (m_Age >= lifetime) {
    hearth::Destroy(&GetGameObject());
    return;
  }
  if (std::isfinite(m_Speed) && m_Speed != 0) {
    hearth::Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + transform.Forward() * (m_Speed * dt));
  }
}

}  // namespace Emberwild
