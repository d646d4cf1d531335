/*
 * Registers the fog, ambient and sky fields by name and finds the component that holds them for a
 * world, adding a new object when there is none.
 */
#include "hearth/render_settings.h"

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(RenderSettings) {
  fields.Add("m_Fog", &RenderSettings::m_Fog);
  fields.Add("m_FogMode", &RenderSettings::m_FogMode);
  fields.Add("m_FogDensity", &RenderSettings::m_FogDensity);
  fields.Add("m_FogColor", &RenderSettings::m_FogColor);
  fields.Add("m_FogStartDistance", &RenderSettings::m_FogStartDistance);
  fields.Add("m_FogEndDistance", &RenderSettings::m_FogEndDistance);
  fields.Add("m_AmbientLight", &RenderSettings::m_AmbientLight);
  fields.Add("m_AmbientIntensity", &RenderSettings::m_AmbientIntensity);
  fields.Add("m_Skybox", &RenderSettings::m_Skybox);
}

RenderSettings& RenderSettings::Active(World& world) {
  // An inactive holder still holds the scene's settings: they are data, not behaviour.
  if (Component* found = world.FindObjectOfType(StaticType(), true)) return *static_cast<RenderSettings*>(found);
  // The new component keeps the defaults of its member initialisers. This changes the world, so a
  // caller that only wants to read a setting may still add an object.
  return *world.CreateGameObject("Render Settings").AddComponent<RenderSettings>();
}

RenderSettings& RenderSettings::Active() { return Active(World::Current()); }

}  // namespace hearth
