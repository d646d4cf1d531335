#pragma once
/// The main screen's jewel wallet: the one count of jewels shared by every level, its label,
/// the "Jewel" stacks that mirror it in the inventory, the map button and the locked-level tip.

#include "framework/singleton_behaviour.h"
#include "hearth/game_object.h"
#include "hearth/ui_text.h"

namespace hearth {
class PreferencesBatch;
}  // namespace hearth

namespace Emberwild {

/// One on the level map and on each level. While one lives, every "Jewel" taken out of a
/// holder lowers the count by exactly the number taken, and the new count is published.
class MainUi : public SingletonBehaviour<MainUi> {
  HEARTH_TYPE(MainUi, hearth::Behaviour)
 public:
  /// The map panel; may be empty.
  hearth::Ref<hearth::GameObject> mymap;
  /// The label that shows the count; may be empty, and then nothing is published.
  hearth::Ref<hearth::Text> Jewels;
  /// The jewel count, for every scene of the run; read from "myJewels" when a MainUi is created
  /// (a stored count below 0 reads as 0, warned of).
  inline static int myJewels = 0;
  /// True while the equipped item can be placed; the building wheel reads and clears it.
  bool isbuildObj = false;

  /// Adds a reward to `myJewels`, held at the largest int instead of overflowing; the new count.
  /// Every reward adds through it; the caller then publishes.
  static int AddJewels(int count);

  /// Publishes the count: the label, every "Jewel" stack of the inventory (one is made when
  /// there is none, outside the level map) and the stored "myJewels". Nothing without a label.
  void refleshJewels();
  /// refleshJewels with the stored count queued in `batch`, so a larger save commits it with the rest.
  void PublishJewelsInto(hearth::PreferencesBatch& batch);
  /// Bound to the map button: shows the map panel when it is hidden.
  void openMap();
  /// Bound to a locked level: tells the player how to unlock it.
  void locktips();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool ShowAndMirror();
  void MirrorInInventory();
};

}  // namespace Emberwild
