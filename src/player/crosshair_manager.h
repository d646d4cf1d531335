#pragma once
/// The centre of the screen: the crosshair of the item in hand, and under it what
/// interacting with the object ahead would do.

#include <memory>
#include <string>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/object.h"
#include "hearth/ui_text.h"
#include "inventory/gui_behaviour.h"
#include "player/crosshair_data.h"
#include "player/message_for_player.h"

namespace Emberwild {

class InventoryController;

/// Shows one crosshair while the inventory is closed, the prompt for the interactable ahead
/// and the hint over objects that open a screen of the inventory.
class CrosshairManager : public GUIBehaviour {
  HEARTH_TYPE(CrosshairManager, GUIBehaviour)
 public:
  /// Shown while the ray points at an object that opens a screen of the inventory.
  hearth::Ref<hearth::GameObject> m_OpenMessage;
  /// Optional label of the open hint, written in the player's language on the first frame.
  hearth::Ref<hearth::Text> m_OpenMessageText;
  /// The prompt line.
  hearth::Ref<MessageForPlayer> m_GrabMessage;
  CrosshairData m_DefaultCrosshair;
  std::vector<CrosshairData> m_CustomCrosshairs;
  /// Not used by the crosshair's rules.
  float m_OpenGraphicHideTime = 0.5f;

  /// The open hint in each language.
  static constexpr const char* kOpenHintEnglish = "Interact to open";
  static constexpr const char* kOpenHintChinese = "互动打开";

  /// The crosshair in use, or null.
  const CrosshairData* CurrentCrosshair() const { return m_CurrentCrosshair; }
  /// The first custom crosshair for the item name, else the default.
  const CrosshairData& CrosshairFor(const std::string& itemName) const;

  void OnChanged_EquippedItem();
  void OnStart_Aim();
  void OnStop_Aim();
  void OnChanged_RaycastObject();
  void OnChanged_InventoryState();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool InventoryOpen() const;
  void SelectCrosshair();
  void ShowOpenMessage(bool show);
  void UpdateSpread(PlayerEventHandler& player, const CrosshairData& crosshair);

  const CrosshairData* m_CurrentCrosshair = nullptr;
  hearth::Ref<PlayerEventHandler> m_Listened;
  hearth::Ref<InventoryController> m_Inventory;
};

}  // namespace Emberwild
