/*
 * Drives a light's intensity and range between dark and the configured values, and makes the
 * intensity flicker while the fire burns steadily. Toggle records the target and starts a routine
 * that steps both values once a frame, then ReachTarget sets them exactly. While m_IsInTransition
 * is true Update leaves the light alone, so flicker and fade never write the intensity in the same
 * frame.
 */
#include "crafting/firelight.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/noise.h"
#include "hearth/time.h"
#include "hearth/world.h"

namespace Emberwild {

HEARTH_REGISTER(Firelight) {
  fields.Add("m_ToggleDuration", &Firelight::m_ToggleDuration);
  fields.Add("m_LightIntensity", &Firelight::m_LightIntensity);
  fields.Add("m_LightRange", &Firelight::m_LightRange);
  fields.Add("m_IntensityNoise", &Firelight::m_IntensityNoise);
}

namespace {
// Never overshoots: from 0.9 towards 1 with a step of 0.2 it returns 1. The step must not be
// negative, hence the absolute values at the calls.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Creation and every frame

void Firelight::Awake() { m_Light = GetComponent<hearth::Light>(); }

void Firelight::Update() {
  if (m_IsInTransition || !m_TargetState) return;
  hearth::Light* light = FindLight();
  if (light == nullptr) return;
  const float t = hearth::Time::Now();
  // Perlin noise changes smoothly with time, so neighbouring frames get similar brightness. The
  // range does not flicker.
  light->m_Intensity = m_LightIntensity + hearth::PerlinNoise(t, t + 3) * m_IntensityNoise;
}

// The routine ends with the object; the light should not be left halfway.
void Firelight::OnDisable() {
  if (!m_IsInTransition) return;
  if (m_Transition) StopRoutine(m_Transition);
  ReachTarget();
}

// ---------------------------------------------------------------------------------------
// Fades

void Firelight::Toggle(bool on) {
  m_TargetState = on;
  if (m_Transition) StopRoutine(m_Transition);
  m_Transition = {};
  // A duration of zero would be a divisor in MoveTowardsTarget, and an inactive object cannot
  // carry the routine, so both cases jump straight to the end values.
  if (!(m_ToggleDuration > 0) || !GetGameObject().ActiveInHierarchy()) {
    ReachTarget();
    return;
  }
  m_Transition = StartRoutine(C_Transition());
}

hearth::Routine Firelight::C_Transition() {
  m_IsInTransition = true;
  hearth::World& world = GetWorld();
  const double end = world.GetClock().now + m_ToggleDuration;
  while (world.GetClock().now < end) {
    MoveTowardsTarget(hearth::Time::DeltaTime());
    co_await hearth::NextFrame();
  }
  ReachTarget();
}

void Firelight::MoveTowardsTarget(float seconds) {
  hearth::Light* light = FindLight();
  if (light == nullptr) return;
  // With intensity 1, duration 0.5 and a frame of 0.02 s the step is 0.04. It is based on the full
  // value, so a fade reversed halfway arrives early and holds until the routine ends.
  const float intensityStep = m_LightIntensity / m_ToggleDuration * seconds;
  const float rangeStep = m_LightRange / m_ToggleDuration * seconds;
  light->m_Intensity = MoveTowards(light->m_Intensity, m_TargetState ? m_LightIntensity : 0, std::fabs(intensityStep));
  light->m_Range = MoveTowards(light->m_Range, m_TargetState ? m_LightRange : 0, std::fabs(rangeStep));
}

// A light that flickered above its intensity would otherwise end a fade out still glowing.
void Firelight::ReachTarget() {
  m_IsInTransition = false;
  m_Transition = {};
  hearth::Light* light = FindLight();
  if (light == nullptr) return;
  light->m_Intensity = m_TargetState ? m_LightIntensity : 0;
  light->m_Range = m_TargetState ? m_LightRange : 0;
}

hearth::Light* Firelight::FindLight() {
  // Looks again if the light was absent at creation or has since gone; callers must still handle
  // null.
  if (!m_Light) m_Light = GetComponent<hearth::Light>();
  return m_Light.Get();
}

}  // namespace Emberwild
