#pragma once
// The bow and spear tests' scene: a player whose eye looks down +Z at a creature-sized wall, with a
// bow and a spear under the eye as the first-person view holds them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hearth/camera.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "weapons/fp_bow.h"
#include "weapons/fp_spear.h"
#include "weapons/recording_vitals.h"
#include "weapons/shafted_projectile.h"

namespace weapons_test {

/// The game's own arrow and spear templates; frames of 1/60 s.
class LauncherScene {
 public:
  static constexpr double kFrame = 1.0 / 60;

  LauncherScene();

  /// Draws the weapon with a new item of that name, its durability set when given.
  void Draw(Emberwild::FPObject& weapon, const std::string& item, std::optional<float> durability = {});
  float Durability(const Emberwild::FPObject& weapon) const;
  std::vector<Emberwild::ShaftedProjectile*> Projectiles() const;
  double Now() { return world.GetClock().now; }
  void Step(int frames = 1);
  void StepUntil(double time);

  hearth::LogCapture log;
  hearth::World world{hearth::WorldOptions{.fixedDeltaTime = 0.02}};
  Emberwild::PlayerEventHandler* hub = nullptr;
  hearth::Camera* camera = nullptr;
  Emberwild::FPBow* bow = nullptr;
  Emberwild::FPSpear* spear = nullptr;
  /// The wall's vitals: its face is 20 units ahead of the eye.
  Emberwild::RecordingVitals* target = nullptr;
};

}  // namespace weapons_test
