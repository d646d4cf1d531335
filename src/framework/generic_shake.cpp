/*
 * Records shake requests without moving anything: each call raises the count, so a reader can tell
 * two equal requests apart.
 */
#include "framework/generic_shake.h"

#include "hearth/field_codec.h"
#include "hearth/time.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(GenericShake) {
  fields.Add("m_Duration", &GenericShake::m_Duration);
  fields.Add("m_PositionAmplitude", &GenericShake::m_PositionAmplitude);
}

void GenericShake::Shake(float strength) {
  ++m_Count;
  m_LastStrength = strength;
  m_LastTime = hearth::Time::Now();
}

}  // namespace Emberwild
