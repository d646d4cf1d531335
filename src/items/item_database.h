#pragma once
/// The item database asset. A placeholder: the item model fills it in.

#include "hearth/resources.h"

namespace Emberwild {

/// Every item definition of the game, authored as one data asset.
class ItemDatabase : public hearth::DataAsset {
  HEARTH_TYPE(ItemDatabase, hearth::DataAsset)
};

}  // namespace Emberwild
