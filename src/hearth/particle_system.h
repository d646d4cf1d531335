#pragma once
// Particle effects: what an emitter is set to emit and whether it emits now. Drawing the
// particles is the renderer's business; the game only starts and stops emitters.

#include "hearth/component.h"
#include "hearth/math.h"

namespace hearth {

/// An emitter at its object's transform. It emits only while playing and active.
class ParticleSystem : public Behaviour {
  HEARTH_TYPE(ParticleSystem, Behaviour)
 public:
  /// Starts emitting whenever it becomes active and enabled.
  bool m_PlayOnAwake = false;
  bool m_Loop = true;
  /// Particles a second while playing.
  float m_EmissionRate = 10;
  /// Seconds each particle lives.
  float m_StartLifetime = 1;
  /// Size of a new particle, units.
  float m_StartSize = 0.2f;
  Color m_StartColor = Color::White();

  /// Starts emitting, on this emitter and (when asked) every emitter below its object; an
  /// emitter that is inactive or disabled stays still.
  void Play(bool withChildren = true);
  /// Stops emitting, on this emitter and (when asked) every emitter below its object.
  void Stop(bool withChildren = true);
  /// Playing and on an active object with the component enabled.
  bool IsPlaying() const;
  /// Game clock when it last started playing.
  double PlayStartedAt() const { return m_StartedAt; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetPlaying(bool playing);

  bool m_Playing = false;
  double m_StartedAt = 0;
};

}  // namespace hearth
