#pragma once
/// A craft order: what the crafting screen asks the crafting queue to make.

namespace Emberwild {

struct ItemData;

/// The item to craft and how many units.
struct CraftData {
  const ItemData* Result = nullptr;
  int Amount = 0;
};

}  // namespace Emberwild
