#pragma once
/// What the crosshair asks of the things the player can use: which of them open a screen of
/// the inventory, and what a prompt needs to say about the others. Interfaces, so that the
/// screen below reads objects of the folders above it without naming their types.

#include <string>

namespace Emberwild {

/// Marks an interactable that opens a screen of the inventory: loot containers, stations.
class IInventoryTrigger {
 public:
  virtual ~IInventoryTrigger() = default;
};

/// The facts the interaction prompt is written from.
struct PromptSubject {
  /// The kinds the prompt knows, in the order it looks for them on one object.
  enum class Kind { None = 0, Pickup, Door, SleepingBag, Lamp };
  Kind kind = Kind::None;
  /// Pickup: the item's display name and the stack's count.
  std::string itemName;
  int count = 0;
  /// Door: it stands open.
  bool doorOpen = false;
  /// Sleeping bag: the time of day is night.
  bool night = false;
  /// Lamp: it burns.
  bool lampOn = false;
};

/// An interactable that the prompt can describe.
class IPromptSubject {
 public:
  virtual ~IPromptSubject() = default;
  /// The facts as they stand now; `Kind::None` when there is nothing to say (an empty pick-up).
  virtual PromptSubject DescribeForPrompt() const = 0;
};

}  // namespace Emberwild
