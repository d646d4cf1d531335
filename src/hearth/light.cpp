/*
 * Registers Light with the engine, pairing each of its data members with the field name it is
 * known by.
 */
#include "hearth/light.h"

#include "hearth/field_codec.h"

namespace hearth {

HEARTH_REGISTER(Light) {
  fields.Add("m_Type", &Light::m_Type);
  fields.Add("m_Color", &Light::m_Color);
  fields.Add("m_Intensity", &Light::m_Intensity);
  fields.Add("m_Range", &Light::m_Range);
  fields.Add("m_SpotAngle", &Light::m_SpotAngle);
  fields.Add("m_ShadowStrength", &Light::m_ShadowStrength);
}

}  // namespace hearth
