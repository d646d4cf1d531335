#pragma once
/// The player's death: noticed at a health of exactly 0, shown (sound, message, the view laid
/// on the ground), and undone after a fixed timeline at the sleeping place or a spawn point.

#include <string>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/ragdoll.h"
#include "framework/sound_player.h"
#include "hearth/audio.h"
#include "hearth/collider.h"
#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/routine.h"

namespace Emberwild {

class PlayerEventHandler;

/// Where the player stands in the death timeline.
enum class DeathPhase {
  Alive,     ///< health above 0
  Fallen,    ///< dead, the ad not yet asked for
  Waiting,   ///< the ad asked for, the move to come
  Returned,  ///< at the respawn place, blocked until the revival
};
const char* ToString(DeathPhase phase);

/// Which kind of place the last respawn chose.
enum class RespawnPlace { None, SleepPosition, SpawnPoint };
const char* ToString(RespawnPlace place);

/// On the player's root object, beside the player's hub.
class PlayerDeathHandler : public hearth::Behaviour {
  HEARTH_TYPE(PlayerDeathHandler, hearth::Behaviour)
 public:
  /// The objects that mark a respawn place carry this tag.
  static constexpr const char* kSpawnPointTag = "Spawn Point";
  /// Shown at every death, in every language.
  static constexpr const char* kDeathMessage = "你不幸的挂掉了。。。";
  /// Seconds from the death to the ad.
  static constexpr float kAdDelay = 2;

  /// The first-person camera holder, laid on the ground at death.
  hearth::Ref<hearth::GameObject> m_Camera;
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  SoundPlayer m_DeathAudio;
  std::vector<hearth::Ref<hearth::GameObject>> m_ObjectsToDisable;
  std::vector<hearth::Ref<hearth::Behaviour>> m_BehavioursToDisable;
  std::vector<hearth::Ref<hearth::Collider>> m_CollidersToDisable;
  bool m_EnableRagdoll = false;
  hearth::Ref<Ragdoll> m_Ragdoll;
  bool m_AutoRespawn = true;
  /// Seconds from the ad to the move to the respawn place.
  float m_RespawnDuration = 10;
  /// Seconds from the move to the revival.
  float m_RespawnBlockTime = 3;
  /// The camera holder's local place, recorded at creation.
  hearth::Vector3 m_CamStartPos{0, 0, 0};
  hearth::Quaternion m_CamStartRot = hearth::Quaternion::Identity();
  /// The death screen's ad offer panel; hidden when its video is watched to the end.
  hearth::Ref<hearth::GameObject> deathAdsui;
  /// Set when the death screen's video was watched to the end; cleared at the end of a respawn.
  bool isPlayDeathAds = false;

  /// The step of the timeline; `Alive` between deaths.
  DeathPhase Phase() const { return m_Phase; }
  /// Game clock of the last death; 0 before the first.
  double TimeOfDeath() const { return m_TimeOfDeath; }
  /// Game clock at which the last death's revival is due (or was made); 0 before the first death.
  double ReturnTime() const;
  /// The kind of place the last respawn chose, and the place; `None` before the first move.
  RespawnPlace ChosenPlace() const { return m_ChosenPlace; }
  hearth::Vector3 ChosenPosition() const { return m_ChosenPosition; }
  /// The name of the spawn point chosen last; empty for any other place.
  const std::string& ChosenSpawnPoint() const { return m_ChosenSpawnPoint; }

  /// Sent two seconds after a death for the scene's ad script, which shows its plain video;
  /// served from the program's start by the rewards folder.
  static Message<PlayerDeathHandler&>& AdDue();
  /// Sent at the revival, after the vitals are full and before the hub's `Respawn`: a level's
  /// gene boxes come back; served from the program's start by the world folder.
  static Message<PlayerDeathHandler&>& Reviving();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnChanged_Health();
  void Die();
  void LayCameraOnGround();
  void SetDisabledParts(bool enabled);
  void MoveToRespawnPlace();
  hearth::Routine C_Respawn();

  hearth::Ref<PlayerEventHandler> m_Player;
  DeathPhase m_Phase = DeathPhase::Alive;
  double m_TimeOfDeath = 0;
  RespawnPlace m_ChosenPlace = RespawnPlace::None;
  hearth::Vector3 m_ChosenPosition{0, 0, 0};
  std::string m_ChosenSpawnPoint;
  hearth::RoutineHandle m_Respawn;
};

}  // namespace Emberwild
