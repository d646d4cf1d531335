/*
 * Holds one unowned pointer to the current observer; whoever installs one must put the previous
 * back before the installed one is destroyed.
 */
#include "items/jewel_observer.h"

namespace Emberwild {

namespace {
JewelObserver* g_Installed = nullptr;
}  // namespace

void JewelObserver::OnJewelsRemoved(ItemHolder&, int) {}

JewelObserver& CurrentJewelObserver() {
  static JewelObserver none;
  return g_Installed != nullptr ? *g_Installed : none;
}

JewelObserver* SetJewelObserver(JewelObserver* observer) {
  JewelObserver* previous = g_Installed;
  g_Installed = observer;
  return previous;
}

}  // namespace Emberwild
