#include "player/generic_vitals.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/time.h"

namespace Emberwild {

namespace {
constexpr float kMinHealth = 0;
constexpr float kMaxHealth = 100;

using HealthTryer = Attempt<HealthEventData>::EditingTryerDelegate;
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

float ScaleByDefense(float delta, int defense) {
  // Past 100 the factor would turn negative and armour would make hits heal.
  return delta * std::max(1 - static_cast<float>(defense) / 100, 0.0f);
}

HEARTH_REGISTER(GenericVitals) {
  fields.Add("m_HealthRegeneration", &GenericVitals::m_HealthRegeneration);
  fields.Add("m_Resistance", &GenericVitals::m_Resistance);
}

// ---------------------------------------------------------------------------------------
// First frame

void GenericVitals::Start() { InstallTryer(); }

void GenericVitals::InstallTryer() {
  EntityEventHandler* entity = Entity();
  if (entity == nullptr) return;
  // Bound through the virtual, so a derived vitals' override is the one the hub calls; an
  // editing tryer, so the listeners hear the change as the vitals reshaped it.
  entity->ChangeHealth.SetEditingTryer(HealthTryer::Bind<&GenericVitals::Try_ChangeHealthInPlace>(this));
}

void GenericVitals::OnDestroy() {
  // The hub may outlive a vitals that sits below it; it must not call into a freed one.
  if (EntityEventHandler* entity = Entity()) entity->ChangeHealth.SetTryer({});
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

bool GenericVitals::Try_ChangeHealthInPlace(HealthEventData& data) { return Try_ChangeHealth(data); }

bool GenericVitals::Try_ChangeHealth(const HealthEventData& data) {
  EntityEventHandler* entity = Entity();
  if (entity == nullptr) return false;
  // A change that is not a number would leave health one for good.
  if (!std::isfinite(data.Delta)) return false;
  const float health = entity->Health.Get();
  // The dead stay dead until the respawn sets health directly.
  if (health <= kMinHealth) return false;
  if (data.Delta > 0 && health >= kMaxHealth) return false;

  float delta = data.Delta;
  // An absorbed share outside 0..1 would turn hits into heals or worse.
  if (delta < 0) delta *= 1 - std::clamp(m_Resistance, 0.0f, 1.0f);
  entity->Health.Set(std::clamp(health + delta, kMinHealth, kMaxHealth));
  if (delta < 0) m_HealthRegeneration.Pause();
  return true;
}

}  // namespace Emberwild
