#pragma once
// Where a widget sits: a rectangle placed by anchors inside its parent's rectangle.
//
// The object's Transform holds the position of the rectangle's pivot, in the parent's units;
// a root Canvas places its own Transform so that world units are screen pixels. The fields
// and the Transform are kept in step each time the rectangle is laid out: fields written
// since the last layout win; otherwise a Transform moved since then (SetParent keeping the
// world pose, a local position set by hand) becomes the new anchored position, and when it
// moved to another parent that way the rectangle keeps its size.
//
// Layout runs only after something changed: every change that can move a rectangle (its
// fields through their setters, a widget's Transform, a reparenting, a new or gone
// rectangle or canvas, the screen size, a canvas's scaling) raises one change count, and a
// rectangle or a whole canvas tree laid out at the current count is left alone.

#include <cstdint>

#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/rect.h"

namespace hearth {

class Canvas;

/// The rectangle of a widget, beside its Transform. The enable flag means nothing here.
class RectTransform : public Behaviour {
  HEARTH_TYPE(RectTransform, Behaviour)
 public:
  RectTransform() { MarkChanged(); }
  ~RectTransform() override { MarkChanged(); }

  /// Corners of the anchor rectangle, as fractions of the parent's rectangle.
  Vector2 AnchorMin() const { return m_AnchorMin; }
  Vector2 AnchorMax() const { return m_AnchorMax; }
  void SetAnchorMin(Vector2 anchor) { Write(m_AnchorMin, anchor); }
  void SetAnchorMax(Vector2 anchor) { Write(m_AnchorMax, anchor); }
  /// The point of this rectangle that its position places, as a fraction of its size.
  Vector2 Pivot() const { return m_Pivot; }
  void SetPivot(Vector2 pivot) { Write(m_Pivot, pivot); }
  /// Size beyond the anchor rectangle; with point anchors, the size itself.
  Vector2 SizeDelta() const { return m_SizeDelta; }
  void SetSizeDelta(Vector2 sizeDelta) { Write(m_SizeDelta, sizeDelta); }

  /// Says that something a layout reads has changed; ignored while a layout places widgets.
  static void MarkChanged() {
    if (s_Placing == 0) ++s_Changes;
  }
  /// Raised by every change that can move a rectangle; a layout at the same count does nothing.
  static std::uint64_t Changes() { return s_Changes; }
  /// Lays out at every query and every tree walk, changed or not: the way it was done before
  /// changes were counted, kept so that a test can show both ways end alike.
  static void LayoutEveryTime(bool always) { s_Always = always; }

  /// Lays out this rectangle and those above it; every query below does so first.
  void Layout();
  /// Lays out every rectangle in an object's subtree, parents first.
  static void LayoutTree(GameObject& root);
  /// Seconds the program has spent in LayoutTree, for the frame budget report.
  static double LayoutSeconds() { return s_LayoutSeconds; }

  /// Offset of the pivot from the anchor point, in the parent's units.
  Vector2 AnchoredPosition();
  void SetAnchoredPosition(Vector2 position);
  /// Size in its own units.
  Vector2 Size();
  /// Sets the size under the current anchors.
  void SetSize(Vector2 size);
  /// The rectangle around the pivot, in its own units.
  Rect LocalRect();
  /// The smallest screen rectangle that holds it, in pixels.
  Rect ScreenRect();
  /// The centre of the rectangle on the screen.
  Vector2 ScreenCenter();
  /// Whether a screen point falls inside it (rotation and scale included).
  bool ContainsScreenPoint(Vector2 screenPoint);
  /// A screen point in its own units, relative to the pivot; false when it cannot be mapped.
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local);
  /// A screen point on the plane of this rectangle, in world units.
  Vector3 ScreenPointToWorld(Vector2 screenPoint);

  /// The RectTransform of the parent object, or null at the top of a widget tree.
  RectTransform* ParentRect() const;
  /// The outermost Canvas on this object or above it; null outside any canvas.
  Canvas* RootCanvas() const;

 protected:
  void Awake() override;

 private:
  friend class Canvas;
  inline static double s_LayoutSeconds = 0;
  inline static std::uint64_t s_Changes = 1;
  inline static int s_Placing = 0;
  inline static bool s_Always = false;
  /// Held while a layout writes Transforms, so that its own writes are not new changes.
  struct Placing {
    Placing() { ++s_Placing; }
    ~Placing() { --s_Placing; }
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;
  };
  void Write(Vector2& field, Vector2 value) {
    if (field == value) return;
    field = value;
    MarkChanged();
  }
  /// Finds the canvas and parent rectangle again when the change count moved on.
  void Resolve();
  void LayoutChain();
  void Sync();

  Vector2 m_AnchorMin{0.5f, 0.5f};
  Vector2 m_AnchorMax{0.5f, 0.5f};
  Vector2 m_Pivot{0.5f, 0.5f};
  Vector2 m_AnchoredPosition;
  Vector2 m_SizeDelta{100, 100};
  std::uint64_t m_LaidOutAt = 0;
  std::uint64_t m_TreeLaidOutAt = 0;
  std::uint64_t m_ResolvedAt = 0;
  Canvas* m_Canvas = nullptr;
  RectTransform* m_Parent = nullptr;
  bool m_IsRoot = false;

  Vector2 m_Size;
  Rect m_LocalRect;
  bool m_Synced = false;
  Vector2 m_SyncedLocal;
  const Transform* m_SyncedParent = nullptr;
  Vector2 m_SyncedAnchored;
  Vector2 m_SyncedSizeDelta;
  Vector2 m_SyncedAnchorMin;
  Vector2 m_SyncedAnchorMax;
};

}  // namespace hearth
