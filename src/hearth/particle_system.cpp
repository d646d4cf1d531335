/*
 * Keeps the playing state of an emitter and the time it last began; no particle is made here.
 * Play, Stop and OnEnable all go through SetPlaying, which refuses to start an inactive or
 * disabled emitter, while OnDisable clears the state directly. The registered fields are settings
 * only: playing state and start time are not among them.
 */
#include "hearth/particle_system.h"

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(ParticleSystem) {
  fields.Add("m_PlayOnAwake", &ParticleSystem::m_PlayOnAwake);
  fields.Add("m_Loop", &ParticleSystem::m_Loop);
  fields.Add("m_EmissionRate", &ParticleSystem::m_EmissionRate);
  fields.Add("m_StartLifetime", &ParticleSystem::m_StartLifetime);
  fields.Add("m_StartSize", &ParticleSystem::m_StartSize);
  fields.Add("m_StartColor", &ParticleSystem::m_StartColor);
}

void ParticleSystem::OnEnable() {
  if (m_PlayOnAwake) SetPlaying(true);
}

// As a sound source stops with its object, so does an emitter: turning it back on needs a Play.
void ParticleSystem::OnDisable() { m_Playing = false; }

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren) {
    SetPlaying(true);
    return;
  }
  for (ParticleSystem* system : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) system->SetPlaying(true);
}

void ParticleSystem::Stop(bool withChildren) {
  if (!withChildren) {
    SetPlaying(false);
    return;
  }
  for (ParticleSystem* system : GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
    system->SetPlaying(false);
}

bool ParticleSystem::IsPlaying() const { return m_Playing && IsActiveAndEnabled(); }

void ParticleSystem::SetPlaying(bool playing) {
  if (playing && !IsActiveAndEnabled()) return;
  // The clock is read only on the change from stopped to playing, so a second Play on a running
  // emitter keeps the first start time.
  if (playing && !m_Playing) m_StartedAt = GetWorld().GetClock().now;
  m_Playing = playing;
}

}  // namespace hearth
