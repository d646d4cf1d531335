#pragma once
/// Class-wide access to the local player, its camera, the item database and the sound helpers.

#include "hearth/camera.h"
#include "hearth/component.h"
#include "hearth/object.h"
#include "hub/hit_record.h"

namespace Emberwild {

class AudioUtils;
class ItemDatabase;
class PlayerEventHandler;
class SurfaceDatabase;

/// One per scene; what it holds is reached class-wide. Input arrives with the input system.
class GameController : public hearth::Behaviour {
  HEARTH_TYPE(GameController, hearth::Behaviour)
 public:
  /// The local player's hub: the stored one, or else the first found in the loaded scenes.
  static PlayerEventHandler* LocalPlayer();
  /// The camera on the local player's descendant named "World Camera"; null when there is none.
  static hearth::Camera* WorldCamera();
  /// The item database of the game controller last created; null before one exists.
  static Emberwild::ItemDatabase* ItemDatabase();
  /// The sound helpers among the game controller's descendants; null when there are none.
  static AudioUtils* Audio();
  /// The surface database of the current game controller; null when it has none.
  static Emberwild::SurfaceDatabase* SurfaceDatabase();
  /// The hits reported in the current game controller's scene; null without one.
  static HitLog* Hits();

  /// The time of day's normalised time (0 midnight, up to 1), mirrored by it every frame.
  inline static float NormalizedTime = 0;

  /// The item database asset, set in the editor.
  hearth::Ref<Emberwild::ItemDatabase> m_ItemDatabase;
  /// The surface database asset, set in the editor; a level may go without one.
  hearth::Ref<Emberwild::SurfaceDatabase> m_SurfaceDatabase;

 protected:
  void Awake() override;

 private:
  HitLog m_Hits;
  inline static hearth::Ref<GameController> s_Current;
  inline static hearth::Ref<PlayerEventHandler> s_LocalPlayer;
  inline static hearth::Ref<hearth::Camera> s_WorldCamera;
  inline static hearth::Ref<Emberwild::ItemDatabase> s_ItemDatabase;
  inline static hearth::Ref<AudioUtils> s_Audio;
};

}  // namespace Emberwild
