#pragma once
/// The keys the item screens read, held until hearth's input offers key states: the window
/// front end and the headless driver set them, the screens only read them.

namespace Emberwild {

/// Class-wide key flags of the item screens; tests and the driver reset them with `Reset`.
struct InventoryKeys {
  /// The left shift key: a press on a slot moves its item to the other collection.
  inline static bool LeftShift = false;
  /// The split key: a drag lifts half of the stack.
  inline static bool Split = false;

  /// Releases every key.
  static void Reset() {
    LeftShift = false;
    Split = false;
  }
};

}  // namespace Emberwild
