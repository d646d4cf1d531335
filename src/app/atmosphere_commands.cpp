// The time of day's driver command, time, and its state section "timeOfDay"; fog, which turns
// the level's fog areas or its global fog off and on again for a picture with and without.
#include "app/atmosphere_commands.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/state.h"
#include "app/state_json.h"
#include "atmosphere/fog.h"
#include "atmosphere/time_of_day.h"
#include "hearth/world.h"

namespace app {
namespace {

const char* FogModeName(hearth::FogMode mode) {
  switch (mode) {
    case hearth::FogMode::Linear:
      return "Linear";
    case hearth::FogMode::Exponential:
      return "Exponential";
    case hearth::FogMode::ExponentialSquared:
      return "ExponentialSquared";
  }
  return "unknown";
}

Emberwild::TimeOfDay* Find(hearth::World& world) {
  return static_cast<Emberwild::TimeOfDay*>(world.FindObjectOfType(Emberwild::TimeOfDay::StaticType()));
}

nlohmann::json LightState(const hearth::Light& light) {
  return {{"enabled", light.IsEnabled()},
          {"intensity", light.m_Intensity},
          {"color", Json(light.m_Color)},
          {"shadowStrength", light.m_ShadowStrength}};
}

void WriteTimeOfDay(hearth::World& world, nlohmann::json& section) {
  Emberwild::TimeOfDay* clock = Find(world);
  section["present"] = clock != nullptr;
  if (clock == nullptr) return;
  section["enabled"] = clock->IsEnabled();
  section["hour"] = clock->CurrentHour();
  section["normalizedTime"] = clock->NormalizedTime();
  section["state"] = Emberwild::ToString(clock->State.Get());
  section["stopTime"] = clock->m_StopTime;
  section["dayDuration"] = clock->m_DayDuration;
  section["clock"] = clock->ClockText();
  section["sun"] = clock->m_Sun ? LightState(*clock->m_Sun) : nullptr;
  section["moon"] = clock->m_Moon ? LightState(*clock->m_Moon) : nullptr;
  section["skyboxBlend"] = clock->m_Skybox ? nlohmann::json(clock->m_Skybox->GetFloat("_Blend")) : nullptr;
  // Read without making one: printing the state must not add an object to the scene.
  auto* settings =
      static_cast<hearth::RenderSettings*>(world.FindObjectOfType(hearth::RenderSettings::StaticType(), true));
  if (settings == nullptr) return;
  section["fog"] = {{"enabled", settings->m_Fog},
                    {"mode", FogModeName(settings->m_FogMode)},
                    {"density", settings->m_FogDensity},
                    {"color", Json(settings->m_FogColor)},
                    {"start", settings->m_FogStartDistance},
                    {"end", settings->m_FogEndDistance}};
  section["ambient"] = {{"color", Json(settings->m_AmbientLight)}, {"intensity", settings->m_AmbientIntensity}};
}

StateSection timeOfDay("timeOfDay", WriteTimeOfDay);

}  // namespace

bool SetTimeOfDayHour(hearth::World& world, double hour, std::string& error) {
  if (!std::isfinite(hour)) {
    error = "the hour must be a number";
    return false;
  }
  Emberwild::TimeOfDay* clock = Find(world);
  if (clock == nullptr) {
    error = "the scene has no TimeOfDay";
    return false;
  }
  // The wrap happens in double first, so a huge hour keeps its place in the day in float.
  clock->SetNormalizedTime(static_cast<float>(hour / 24.0 - std::floor(hour / 24.0)));
  return true;
}

namespace {

// A context command: setting the clock destroys nothing, so nothing is flushed after it.
bool TimeCommand(CommandContext& context, const CommandArgs& args, std::string& error) {
  double hour = 0;
  if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "now")) {
    error = "usage: time HOUR [now] (0 to 24; 24 wraps to 0)";
    return false;
  }
  if (!ReadFloat(args[0], hour, error)) return false;
  if (!SetTimeOfDayHour(context.World(), hour, error)) return false;
  // With `now` a step of no time shows the hour at once, day or night included, so what
  // starts in the next frame (a creature group filling at its start) meets that hour.
  if (args.size() == 2) Find(context.World())->Step(0);
  return true;
}

// fog areas|global on|off: the areas' objects are switched off and on (an area's material stays
// on its renderer), the global fog's components disabled (its keyword then "DOD_FOG_NONE") and
// enabled again.
bool FogCommand(hearth::World& world, const CommandArgs& args, std::string& error) {
  const bool areas = args.size() == 2 && args[0] == "areas", global = args.size() == 2 && args[0] == "global";
  if ((!areas && !global) || (args[1] != "on" && args[1] != "off")) {
    error = "usage: fog areas|global on|off";
    return false;
  }
  const bool on = args[1] == "on";
  int found = 0;
  for (hearth::Component* component :
       world.FindObjectsOfType(areas ? NimboFogArea::StaticType() : DodGlobalFog::StaticType(), true)) {
    ++found;
    if (areas)
      component->GetGameObject().SetActive(on);
    else
      static_cast<DodGlobalFog*>(component)->SetEnabled(on);
  }
  if (found > 0) return true;
  error = std::string("the scene has no ") + (areas ? "NimboFogArea" : "DodGlobalFog");
  return false;
}

const CommandEntry s_Time("time", TimeCommand);
const CommandEntry s_Fog("fog", FogCommand);

}  // namespace
}  // namespace app
