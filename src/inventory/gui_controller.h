#pragma once
/// The owner of the item screens: it knows every item container under it by name, the local
/// player, and the rectangles that keep a slot's selection while the pointer is over them.

#include <string_view>
#include <vector>

#include "framework/singleton_behaviour.h"
#include "hearth/object.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_rect_transform.h"

namespace Emberwild {

class ItemContainer;
class PlayerEventHandler;

/// The scene's one GUI controller.
class GUIController : public SingletonBehaviour<GUIController> {
  HEARTH_TYPE(GUIController, hearth::Behaviour)
 public:
  /// Rectangles over which a slot holding an item keeps its selection while the inventory is open.
  std::vector<hearth::Ref<hearth::RectTransform>> m_SelectionBlockers;

  /// The local player's hub, taken from the game controller when this component is created.
  PlayerEventHandler* Player();
  /// Every item container under this object, inactive ones included, gathered once: when this
  /// component is created or on first use, whichever comes first.
  const std::vector<hearth::Ref<ItemContainer>>& Containers();
  /// The first container named exactly `name`; null after a log warning when there is none.
  ItemContainer* GetContainer(std::string_view name);
  /// The first container named `name`, without a warning; null when there is none.
  ItemContainer* FindContainer(std::string_view name);
  /// The pointer lies inside an active selection blocker.
  bool MouseOverSelectionKeeper() const;
  /// The canvas the screens are drawn on: the one on this object or above it.
  hearth::Canvas* Canvas() const;

 protected:
  void Awake() override;

 private:
  hearth::Ref<PlayerEventHandler> m_Player;
  std::vector<hearth::Ref<ItemContainer>> m_Containers;
  bool m_Gathered = false;
};

}  // namespace Emberwild
