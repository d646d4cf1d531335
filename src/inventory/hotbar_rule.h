#pragma once
/// What the hotbar refuses: the jewels that mirror the wallet and the gene boxes. Every way into
/// the hotbar asks here: an add to the "Hotbar" container, the quick transfer, a slot's check
/// of a drop or swap, and the level's restore.

#include <string_view>

namespace Emberwild {

/// The name of the hotbar's item container.
inline constexpr std::string_view kHotbarContainer = "Hotbar";
/// The tip for a refused item, in English and in Chinese.
inline constexpr std::string_view kHotbarRefusedEnglish = "Only tools and weapons are allowed here.";
inline constexpr std::string_view kHotbarRefusedChinese = "只有可使用的物品才能放入这里";

/// Whether the hotbar refuses an item of this name ("Jewel", "Gene Box").
bool HotbarRefuses(std::string_view itemName);

}  // namespace Emberwild
