#pragma once
/// How the jewel wallet follows "Jewel" items leaving holders. Every holder removal of jewels
/// reports the exact number taken, whether part of a stack or all of it; the wallet lowers its
/// count by that number and nothing else lowers it for a spend (see docs/items.md).

#include <string_view>

namespace Emberwild {

class ItemHolder;

/// The item name whose stacks mirror the jewel wallet.
inline constexpr std::string_view kJewelItemName = "Jewel";

/// Hears of "Jewel" items taken out of holders. The default does nothing.
class JewelObserver {
 public:
  virtual ~JewelObserver() = default;
  /// `count` (above 0) "Jewel" items were just removed from `holder` by a holder removal.
  virtual void OnJewelsRemoved(ItemHolder& holder, int count);
};

/// The observer every holder tells: the installed one, else a default that does nothing.
JewelObserver& CurrentJewelObserver();
/// Installs `observer` (null: the default) and returns the one it replaces (null for the default).
JewelObserver* SetJewelObserver(JewelObserver* observer);

/// Installs an observer for its own lifetime and then puts the previous one back.
class ScopedJewelObserver {
 public:
  explicit ScopedJewelObserver(JewelObserver& observer) : m_Previous(SetJewelObserver(&observer)) {}
  ~ScopedJewelObserver() { SetJewelObserver(m_Previous); }
  ScopedJewelObserver(const ScopedJewelObserver&) = delete;
  ScopedJewelObserver& operator=(const ScopedJewelObserver&) = delete;

 private:
  JewelObserver* m_Previous;
};

}  // namespace Emberwild
