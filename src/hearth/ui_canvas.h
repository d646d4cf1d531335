#pragma once
// The root of a widget tree: it covers the screen and scales its widgets to the screen size.

#include <vector>

#include "hearth/component.h"
#include "hearth/math.h"

namespace hearth {

class RectTransform;

/// A screen canvas. A root canvas (one with no canvas above it) owns its Transform: it sits
/// on the screen so that world units below it are pixels, scaled from the reference
/// resolution. A canvas inside another lays out as a plain rectangle but sorts by its own order.
class Canvas : public Behaviour {
  HEARTH_TYPE(Canvas, Behaviour)
 public:
  /// The screen size the layout was made for; zero in either axis turns scaling off.
  Vector2 m_ReferenceResolution{1280, 720};
  /// 0 scales by the width ratio, 1 by the height ratio, between them geometrically.
  float m_MatchWidthOrHeight = 0.5f;
  /// Higher orders draw on top and receive the pointer first.
  int m_SortingOrder = 0;

  /// Screen pixels per canvas unit.
  float ScaleFactor() const;
  /// The canvas's size in its own units: the screen over the scale factor.
  Vector2 CanvasSize() const;
  /// No canvas on any object above this one.
  bool IsRootCanvas() const;
  /// The active and enabled root canvases, in creation order.
  static std::vector<Canvas*> RootCanvases();

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  friend class RectTransform;
  void PlaceRoot(RectTransform& rect);
};

}  // namespace hearth
