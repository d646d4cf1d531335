#pragma once
/// The preview logic of the player's builder: snapping, free placement, collision tests, the
/// green and red tint with its pulse, and putting the real piece down.

#include <vector>

#include "building/alpha_pulse.h"
#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/ray.h"
#include "hearth/transform.h"
#include "hearth/type_registry.h"

namespace hearth {
class AudioSource;
}  // namespace hearth

namespace Emberwild {
class PlayerEventHandler;
}  // namespace Emberwild

namespace Emberwild::Building {

class BuildingPiece;
class Socket;

/// Layer of building pieces in the shipped content.
inline constexpr int kBuildingLayer = 11;

/// A plain part of `PlayerBuilder`, set in content as one of its fields.
struct BuildingHelpers {
  HEARTH_STRUCT(BuildingHelpers)
  /// Layers of piece colliders.
  int m_BuildingPieceMask = 1 << kBuildingLayer;
  /// Layers that free previews rest on and collide with.
  int m_FreePlacementMask = 1 | (1 << kBuildingLayer);
  int m_BuildRange = 5;
  bool m_UsePulseEffect = true;
  bool m_PulseWhenSnapped = true;
  float m_PulseEffectDuration = 2;
  float m_PulseMin = 0.4f;
  float m_PulseMax = 0.9f;

  hearth::Ref<BuildingPiece> m_CurrentPreviewPiece;
  hearth::Ref<hearth::GameObject> m_CurrentPreview;
  hearth::Ref<Socket> m_LastValidSocket;
  bool m_HasSocket = false;
  bool m_PlacementAllowed = true;
  hearth::Color m_PreviewColor{0, 1, 0, 0.5f};
  /// Degrees the player turned the preview.
  float m_RotationOffset = 0;
  hearth::Ref<hearth::Transform> m_Transform;
  AlphaPulse m_Pulse;
  /// The template piece being previewed.
  hearth::Ref<BuildingPiece> m_CurrentPrefab;

  /// Keeps the player's transform and makes the pulse from the preview colour.
  void Initialize(hearth::Transform& transform, PlayerEventHandler& player, hearth::AudioSource* audioSource);

  /// Makes a preview of a template piece far away, in the preview state.
  void SpawnPreview(BuildingPiece& templatePiece);
  /// Destroys the preview, if any, and clears both references.
  void ClearPreview();
  bool HasPreview() const { return static_cast<bool>(m_CurrentPreviewPiece); }

  /// Shows the preview as the hub allows and moves it to a socket or free ground.
  void LookForSnaps();
  /// The nearest fitting socket in the view within 35 degrees; falls back to free placement.
  void HandleSnapPreview(const std::vector<hearth::Collider*>& colliders);
  /// The preview where the view ray meets what free previews rest on; false on a miss.
  bool RaycastAndPlace();
  /// The preview in front of the player at the ground's (or a held) height.
  void HandleFreePreview();
  /// Collision, pulse and colour of the preview.
  void ManagePreview();
  /// Decides `m_PlacementAllowed` and the preview's green or red.
  void ManageCollision();
  void ApplyPulse();
  /// Puts a real piece where the preview is; returns it (null without a preview).
  BuildingPiece* PlacePiece();

  /// The ray through the centre of the view, from the world camera.
  bool ViewRay(hearth::Ray& ray) const;
  /// Whether the preview collides with anything that blocks it, as the collision test counts.
  bool HasCollision() const;

 private:
  hearth::Quaternion FreeRotation() const;
  void UpdatePreviewColor();
  void ApplyPreviewColor();

  hearth::Ref<PlayerEventHandler> m_Player;
};

}  // namespace Emberwild::Building
