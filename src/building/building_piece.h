#pragma once
/// A building piece: what it costs, the space it needs and fills, its boxes, its preview look
/// and its stability on the piece it rests on.

#include <string>
#include <utility>
#include <vector>

#include "building/building_space.h"
#include "building/local_box.h"
#include "framework/event_primitives.h"
#include "framework/sound_player.h"
#include "hearth/collider.h"
#include "hearth/component.h"
#include "hearth/material.h"
#include "hearth/mesh_renderer.h"
#include "hearth/object.h"
#include "hearth/resources.h"
#include "items/item_data.h"

namespace Emberwild {
class EntityEventHandler;
}  // namespace Emberwild

namespace Emberwild::Building {

class BuildingHolder;
class Socket;

/// On every piece template and placed piece.
class BuildingPiece : public hearth::Behaviour {
  HEARTH_TYPE(BuildingPiece, hearth::Behaviour)
 public:
  /// The building it belongs to once placed.
  hearth::Ref<BuildingHolder> Building;
  /// The piece it rests on, or none.
  hearth::Ref<BuildingPiece> AttachedOn;

  /// The name sockets know it by ("Wall", "Roof (Wood)").
  std::string m_PieceName;
  /// The materials one piece costs.
  std::vector<RequiredItem> m_RequiredItems;
  /// The axis the player's rotation input turns the preview about.
  hearth::Vector3 m_RotationAxis = hearth::Vector3::Forward();
  bool m_ShowBounds = false;
  /// The box of the collision tests, in the piece's space.
  LocalBox m_Bounds;
  /// The first mesh filter among the children when not set.
  hearth::Ref<hearth::MeshFilter> m_MainMesh;
  /// Parts neither tinted nor collision-tested.
  std::vector<hearth::Ref<hearth::MeshRenderer>> m_IgnoredRenderers;
  std::vector<hearth::Ref<hearth::Collider>> m_IgnoredColliders;
  /// The space this piece needs in a socket.
  BuildingSpace m_NeededSpace = BuildingSpace::None;
  /// The spaces it fills in the sockets around it once placed.
  std::vector<BuildingSpace> m_SpacesToOccupy;
  /// May only be placed snapped to a socket.
  bool m_RequiresSockets = false;
  /// How far a free preview may rise above or sink below the player; 0 keeps it on the ground.
  float m_OutOfGroundHeight = 0;
  bool m_AllowUnderTerrainMovement = false;
  bool m_CheckStability = true;
  int m_StabilityCheckMask = ~0;
  bool m_ShowStabilityBox = false;
  LocalBox m_StabilityBox;
  /// Whether the terrain may not protrude into `m_TPBox`.
  bool m_EnableTP = false;
  bool m_ShowTP = false;
  LocalBox m_TPBox;
  SoundPlayer m_BuildAudio;
  /// Instantiated where a piece is placed.
  hearth::TemplateRef m_PlacementFX;
  /// The material of every renderer while previewing.
  hearth::Ref<hearth::Material> m_PreviewMat;

  ~BuildingPiece() override;

  PieceState State() const { return m_State; }
  /// Preview: the preview material, colliders off, sockets hidden. Placed: the materials back,
  /// colliders on, sockets shown, and (with stability) death with the piece it rests on.
  void SetState(PieceState state);
  /// Renderers, colliders and sockets collected once; at creation or on the first SetState.
  void Initialize();
  const std::vector<hearth::Ref<Socket>>& Sockets() const { return m_Sockets; }
  const std::vector<hearth::Ref<hearth::Collider>>& Colliders() const { return m_Colliders; }
  const std::vector<hearth::Ref<hearth::MeshRenderer>>& Renderers() const { return m_Renderers; }

  /// Tints every renderer that is not ignored; the preview's green or red with its pulse.
  void SetTint(hearth::Color tint);
  /// The colour of the first renderer before its tint; white without renderers.
  hearth::Color FirstRendererColor() const;

  /// Whether any terrain collider lies inside the terrain-protrusion box (when enabled).
  bool IsBlockedByTerrain() const;
  /// A non-trigger collider of another piece inside the stability box; that piece in `support`.
  bool HasSupport(BuildingPiece*& support) const;
  /// The sockets of other pieces overlapping this piece's bounds that support it record its
  /// spaces; this piece's own sockets learn those of pieces standing where they would put one.
  void OccupyNeighbours();
  /// The entity hub on the piece's object, or null.
  EntityEventHandler* Entity() const;
  /// The colliders inside the bounds box, as the collision test sees them.
  std::vector<hearth::Collider*> OverlapBounds(int layerMask, bool withTriggers) const;

  /// The piece of a template, parked under an inactive object far away and made once per
  /// world; what the hub's `SelectedBuildable` holds for that template. Null without a piece.
  static BuildingPiece* TemplatePiece(const hearth::ObjectTemplate& objectTemplate);
  /// A new active copy of a template piece at a world pose, named like a template instance
  /// ("Wall(Clone)"); null when it cannot be made.
  static BuildingPiece* SpawnCopy(const BuildingPiece& templatePiece, hearth::Vector3 position,
                                  hearth::Quaternion rotation);
  /// The name of a piece object without "(Clone)" and what follows, as the world save stores it.
  static std::string TemplateName(const std::string& objectName);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetStationsInPlay(bool inPlay);
  void ListenToSupport();
  void StopListeningToSupport();
  void On_SupportDeath();
  void ListenToOwnDeath();
  void StopListeningToOwnDeath();
  void On_Death();

  std::vector<std::pair<hearth::Ref<hearth::MeshRenderer>, hearth::Ref<hearth::Material>>> m_InitialMaterials;
  std::vector<hearth::Ref<Socket>> m_Sockets;
  PieceState m_State = PieceState::Preview;
  std::vector<hearth::Ref<hearth::Collider>> m_Colliders;
  std::vector<hearth::Ref<hearth::MeshRenderer>> m_Renderers;
  bool m_Initialized = false;
  hearth::Ref<BuildingPiece> m_ListenedSupport;
  Callback<void()> m_SupportDeathListener;
  hearth::Ref<EntityEventHandler> m_ListenedEntity;
};

}  // namespace Emberwild::Building
