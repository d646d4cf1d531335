/*
 * Turns an entity's hard landings into damage requests, and its losses of health into flinches and
 * hurt sounds. A fall goes through the hub's `ChangeHealth`; when its tryer writes a lower
 * `Health`, the change listener here reacts. The listeners are added once, in `Awake` or else in
 * `Start`, and taken off on destruction.
 */
#include "player/entity_vitals.h"

#include <cmath>

#include "hearth/audio.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/time.h"

namespace Emberwild {

namespace {
using LandListener = Message<float>::Listener;
using HealthListener = Value<float>::ChangeListener;
}  // namespace

HEARTH_REGISTER(EntityVitals) {
  fields.Add("m_MinFallSpeed", &EntityVitals::m_MinFallSpeed);
  fields.Add("m_MaxFallSpeed", &EntityVitals::m_MaxFallSpeed);
  fields.Add("m_HurtAudio", &EntityVitals::m_HurtAudio);
  fields.Add("m_TimeBetweenScreams", &EntityVitals::m_TimeBetweenScreams);
  fields.Add("m_FallDamageAudio", &EntityVitals::m_FallDamageAudio);
  fields.Add("m_Animator", &EntityVitals::m_Animator);
  fields.Add("m_GetHitMax", &EntityVitals::m_GetHitMax);
  fields.Add("m_NextTimeCanScream", &EntityVitals::m_NextTimeCanScream);
}

// ---------------------------------------------------------------------------------------
// Creation and first frame

void EntityVitals::Awake() {
  // Done here as well as in the base's `Start`, so a change asked for before the first frame
  // already finds its tryer.
  InstallTryer();
  Listen();
}

void EntityVitals::Start() {
  GenericVitals::Start();
  // A hub that was not there at creation (added later in a test or a tool) is taken now.
  Listen();
}

void EntityVitals::Listen() {
  EntityEventHandler* entity = Entity();
  // Without the `m_Listened` test the second call, from `Start`, would add the listeners again.
  if (entity == nullptr || m_Listened) return;
  m_Listened = entity;
  entity->Land.AddListener(LandListener::Bind<&EntityVitals::On_Landed>(this));
  entity->Health.AddChangeListener(HealthListener::Bind<&EntityVitals::OnChanged_Health>(this));
}

void EntityVitals::OnDestroy() {
  GenericVitals::OnDestroy();
  if (!m_Listened) return;
  m_Listened->Land.RemoveListener(LandListener::Bind<&EntityVitals::On_Landed>(this));
  m_Listened->Health.RemoveChangeListener(HealthListener::Bind<&EntityVitals::OnChanged_Health>(this));
}

// ---------------------------------------------------------------------------------------
// Handlers

void EntityVitals::On_Landed(float landSpeed) {
  EntityEventHandler* entity = Entity();
  // Written as a negation so that a NaN speed is turned away too.
  if (entity == nullptr || !(landSpeed >= m_MinFallSpeed)) return;
  HealthEventData fall;
  // With the default maximum of 15, landing at 7.5 asks for -50; the base rule's default
  // resistance of 0.1 then leaves -45.
  fall.Delta = -100 * landSpeed / m_MaxFallSpeed;
  entity->ChangeHealth.Try(fall);
  // Heard whether or not the fall hurt: the dead still thud.
  m_FallDamageAudio.Play(SelectionMethod::Randomly, GetComponent<hearth::AudioSource>(), 1);
}

void EntityVitals::OnChanged_Health() {
  EntityEventHandler* entity = Entity();
  if (entity == nullptr) return;
  const float delta = entity->Health.Get() - entity->Health.GetLastValue();
  if (!(delta < 0)) return;
  if (m_Animator) {
    // A loss of 15 against a maximum of 30 gives 0.5; a loss above the maximum gives more than 1.
    // The amount is set before the trigger, so the flinch starts with its own strength.
    m_Animator->SetFloat("Get Hit Amount", std::fabs(delta / m_GetHitMax));
    m_Animator->SetTrigger("Get Hit");
  }
  // A loss inside the interval still flinches but makes no sound.
  if (hearth::Time::Now() > m_NextTimeCanScream) {
    m_HurtAudio.Play(SelectionMethod::RandomlyButExcludeLast, GetComponent<hearth::AudioSource>(), 1);
    m_NextTimeCanScream = hearth::Time::Now() + m_TimeBetweenScreams;
  }
}

}  // namespace Emberwild
