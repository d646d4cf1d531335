#pragma once
/// When an on-screen button of the touch controls applies, so that it shows only then.

#include "hearth/component.h"
#include "hearth/field_codec.h"

namespace Emberwild {

/// The states of the game a button can wait for.
enum class ButtonWhen {
  Always,
  InventoryOpen,    ///< the inventory controller's state is not `Closed`
  InventoryClosed,  ///< it is `Closed` (or there is no inventory)
  Building,         ///< the hub's `SelectBuildable` is active
  Placing,          ///< the hub has a chosen piece to place
  GameTaskShown,    ///< the input handler's task panel is shown
  GameTaskHidden,   ///< it is set and hidden
  SettingShown,
  SettingHidden,
  GuideShown,       ///< the guide panel (`zhiyin`)
  GuideHidden,
  ViewFree,         ///< the inventory is closed and the view is not locked (no window or wheel takes the screen)
};

}  // namespace Emberwild

namespace hearth {
/// Content names a condition by its name.
template <>
struct EnumNames<Emberwild::ButtonWhen> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {
        {"Always", 0},        {"InventoryOpen", 1}, {"InventoryClosed", 2}, {"Building", 3},
        {"Placing", 4},       {"GameTaskShown", 5}, {"GameTaskHidden", 6},  {"SettingShown", 7},
        {"SettingHidden", 8}, {"GuideShown", 9},    {"GuideHidden", 10},     {"ViewFree", 11}};
    return names;
  }
};
}  // namespace hearth

namespace Emberwild {

/// Data on a button under `PlayerInputButtons`, which shows and hides the button every frame.
class ButtonCondition : public hearth::Behaviour {
  HEARTH_TYPE(ButtonCondition, hearth::Behaviour)
 public:
  ButtonWhen m_ShowWhen = ButtonWhen::Always;
};

}  // namespace Emberwild
