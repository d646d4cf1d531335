#pragma once
// One walk over the widget trees for drawing and for the pointer, so that what is drawn on
// top is what takes the pointer.

#include <functional>

namespace hearth {

class GameObject;
class Graphic;
class World;

/// A graphic met by the walk, with what orders it: its canvas's sorting order, then its place in the walk.
struct WalkedGraphic {
  GameObject& object;
  Graphic& graphic;
  int sortingOrder = 0;
  /// Counts every graphic met so far, hidden ones included: a higher depth draws later, on top.
  int depth = 0;
};

/// Lays out each active root canvas of `world`, in creation order, and visits its enabled
/// graphics, parents before children. An inactive object or a disabled nested canvas hides
/// its whole subtree; a nested canvas sorts its subtree by its own order.
void WalkGraphics(World& world, const std::function<void(const WalkedGraphic&)>& visit);

}  // namespace hearth
