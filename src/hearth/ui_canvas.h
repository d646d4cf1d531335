#pragma once
// The root of a widget tree: it covers the screen and scales its widgets to the screen size.

#include <vector>

#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/rect.h"

namespace hearth {

class RectTransform;

/// How a root canvas turns the screen size into its scale.
enum class ScreenMatchMode {
  /// Between the width's and the height's ratio, by m_MatchWidthOrHeight.
  MatchWidthOrHeight,
  /// The smaller ratio: the canvas is never smaller than its reference in either axis, so a
  /// layout that fits the reference size fits every screen.
  Expand,
  /// The larger ratio: the canvas is never larger than its reference.
  Shrink,
};

template <>
struct EnumNames<ScreenMatchMode> {
  static std::span<const std::pair<const char*, int>> Get();
};

/// A screen canvas. A root canvas (one with no canvas above it) owns its Transform: it sits
/// on the screen so that world units below it are pixels, scaled from the reference
/// resolution. A canvas inside another lays out as a plain rectangle but sorts by its own order.
class Canvas : public Behaviour {
  HEARTH_TYPE(Canvas, Behaviour)
 public:
  Canvas();
  ~Canvas() override;

  // What scales a canvas is written through setters, so that its widgets are laid out again.
  /// The screen size the layout was made for; zero in either axis turns scaling off.
  Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
  void SetReferenceResolution(Vector2 resolution) { Write(m_ReferenceResolution, resolution); }
  ScreenMatchMode GetScreenMatchMode() const { return m_ScreenMatchMode; }
  void SetScreenMatchMode(ScreenMatchMode mode) { Write(m_ScreenMatchMode, mode); }
  /// With MatchWidthOrHeight: 0 scales by the width ratio, 1 by the height ratio, between them geometrically.
  float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
  void SetMatchWidthOrHeight(float match) { Write(m_MatchWidthOrHeight, match); }
  /// When the display's DPI is known, a canvas unit is drawn no larger than one pixel of a
  /// screen of this many dots per inch, so a large high-resolution monitor gets widgets of a
  /// sensible size rather than ones blown up with its pixel count; it only ever lowers the
  /// scale. 0 turns it off.
  float ReferenceDpi() const { return m_ReferenceDpi; }
  void SetReferenceDpi(float dotsPerInch) { Write(m_ReferenceDpi, dotsPerInch); }
  /// A root canvas covers only the screen's safe area (clear of notches and system bars).
  bool FitSafeArea() const { return m_FitSafeArea; }
  void SetFitSafeArea(bool fit) { Write(m_FitSafeArea, fit); }
  /// Higher orders draw on top and receive the pointer first.
  int m_SortingOrder = 0;

  /// Screen pixels per canvas unit.
  float ScaleFactor() const;
  /// The canvas's size in its own units: the screen (or its safe area) over the scale factor.
  Vector2 CanvasSize() const;
  /// The screen rectangle a root canvas covers: the safe area when it fits it, else the screen.
  Rect ScreenArea() const;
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
  template <class T>
  void Write(T& field, T value) {
    if (field == value) return;
    field = value;
    WidgetsChanged();
  }
  static void WidgetsChanged();

  Vector2 m_ReferenceResolution{1280, 720};
  ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float m_MatchWidthOrHeight = 0.5f;
  float m_ReferenceDpi = 0;
  bool m_FitSafeArea = false;
};

}  // namespace hearth
