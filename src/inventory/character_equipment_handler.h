#pragma once
/// The equipment screen's end of the worn clothes: every change of an equipment place shown
/// under it becomes the inventory controller's `EquipmentChanged`, with an equip sound.

#include <memory>
#include <vector>

#include "framework/sound_player.h"
#include "hearth/audio.h"
#include "hearth/component.h"
#include "items/item_holder.h"

namespace Emberwild {

/// Listens, from its first frame, to the holders of the slots among its descendants (bound by
/// the inventory controller at creation), so it belongs on the object that groups the
/// equipment places only.
class CharacterEquipmentHandler : public hearth::Behaviour {
  HEARTH_TYPE(CharacterEquipmentHandler, hearth::Behaviour)
 public:
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  SoundPlayer m_EquipAudio;

  /// Sends `EquipmentChanged` with the holder; plays the equip sound when it now holds an item.
  void On_ItemHolder_Updated(ItemHolder& holder);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<std::shared_ptr<ItemHolder>> m_Holders;
};

}  // namespace Emberwild
