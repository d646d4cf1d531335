#include "player/generic_vitals.h"

#include <algorithm>

#include "hearth/field_codec.h"
#include "hearth/time.h"

namespace Emberwild {

namespace {
constexpr float kMinHealth = 0;
constexpr float kMaxHealth = 100;
}  // namespace

HEARTH_STRUCT_FIELDS(StatRegenData) {
  fields.Add("m_Enabled", &StatRegenData::m_Enabled);
  fields.Add("m_Pause", &StatRegenData::m_Pause);
  fields.Add("m_Speed", &StatRegenData::m_Speed);
  fields.Add("m_NextRegenTime", &StatRegenData::m_NextRegenTime);
}

bool StatRegenData::CanRegenerate() const { return m_Enabled && hearth::Time::Now() >= m_NextRegenTime; }

float StatRegenData::RegenDelta() const { return m_Speed * hearth::Time::DeltaTime(); }

void StatRegenData::Pause() { m_NextRegenTime = hearth::Time::Now() + m_Pause; }

float ScaleByDefense(float delta, int defense) { return delta * (1 - static_cast<float>(defense) / 100); }

HEARTH_REGISTER(GenericVitals) {
  fields.Add("m_HealthRegeneration", &GenericVitals::m_HealthRegeneration);
  fields.Add("m_Resistance", &GenericVitals::m_Resistance);
}

// ---------------------------------------------------------------------------------------
// First frame

void GenericVitals::Start() {
  EntityEventHandler* entity = Entity();
  if (entity == nullptr) return;
  // Bound through the virtual, so a derived vitals' override is the one the hub calls.
  entity->ChangeHealth.SetTryer(Callback<bool(HealthEventData)>::Bind<&GenericVitals::Try_ChangeHealth>(this));
}

// ---------------------------------------------------------------------------------------
// Every frame

void GenericVitals::Update() {
  EntityEventHandler* entity = Entity();
  if (entity == nullptr || !m_HealthRegeneration.CanRegenerate()) return;
  const float health = entity->Health.Get();
  if (health <= kMinHealth || health >= kMaxHealth) return;
  HealthEventData regeneration;
  regeneration.Delta = m_HealthRegeneration.RegenDelta();
  entity->ChangeHealth.Try(regeneration);
}

// ---------------------------------------------------------------------------------------
// Tryer

bool GenericVitals::Try_ChangeHealth(const HealthEventData& data) {
  EntityEventHandler* entity = Entity();
  if (entity == nullptr) return false;
  const float health = entity->Health.Get();
  // The dead stay dead until the respawn sets health directly.
  if (health <= kMinHealth) return false;
  if (data.Delta > 0 && health >= kMaxHealth) return false;

  float delta = data.Delta;
  if (delta < 0) delta *= 1 - m_Resistance;
  entity->Health.Set(std::clamp(health + delta, kMinHealth, kMaxHealth));
  if (delta < 0) m_HealthRegeneration.Pause();
  return true;
}

}  // namespace Emberwild
