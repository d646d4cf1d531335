/*
 * Computes a widget's rectangle from its anchors, pivot, position and size fields and writes the
 * outcome to its Transform, while a move made on the Transform flows back into the fields. Layout
 * works upwards, finishing stale ancestors first because Sync reads the parent's size and
 * rectangle; LayoutTree works downwards through a subtree. Both compare their stamps with one
 * change count shared by all rectangles, so a single change anywhere makes every stamp stale.
 * Placing holds that count still while Transforms are written.
 */
#include "hearth/ui_rect_transform.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/ui_canvas.h"

namespace hearth {
namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

HEARTH_REGISTER(RectTransform) {
  fields.Add("m_AnchorMin", &RectTransform::m_AnchorMin);
  fields.Add("m_AnchorMax", &RectTransform::m_AnchorMax);
  fields.Add("m_Pivot", &RectTransform::m_Pivot);
  fields.Add("m_AnchoredPosition", &RectTransform::m_AnchoredPosition);
  fields.Add("m_SizeDelta", &RectTransform::m_SizeDelta);
}

// Laid out at once, so that a copy moved to another parent right after it is made keeps its place.
void RectTransform::Awake() { Layout(); }

RectTransform* RectTransform::ParentRect() const {
  Transform* parent = GetTransform().Parent();
  return parent != nullptr ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
  Canvas* outermost = nullptr;
  // The walk goes on to the top instead of stopping at the first canvas, so the last one found is
  // the outermost.
  for (Transform* t = &GetTransform(); t != nullptr; t = t->Parent())
    if (Canvas* canvas = t->GetGameObject().GetComponent<Canvas>()) outermost = canvas;
  return outermost;
}

void RectTransform::Resolve() {
  // The canvas and parent are cached as raw pointers, good only for the change count they were
  // found at. Creating or destroying a rectangle outside a layout raises the count, which forces a
  // new lookup here.
  if (m_ResolvedAt == s_Changes) return;
  m_Canvas = GetComponent<Canvas>();
  m_IsRoot = m_Canvas != nullptr && m_Canvas->IsRootCanvas();
  m_Parent = m_IsRoot ? nullptr : ParentRect();
  // From now on a move of this Transform, or of anything a root canvas hangs from, is a change.
  Transform& transform = GetTransform();
  transform.m_Widget = true;
  if (m_IsRoot)
    for (Transform* above = transform.Parent(); above != nullptr; above = above->Parent()) above->m_Widget = true;
  m_ResolvedAt = s_Changes;
}

void RectTransform::Layout() {
  if (s_Always) MarkChanged();
  if (m_LaidOutAt == s_Changes) return;
  Placing placing;
  LayoutChain();
}

void RectTransform::LayoutChain() {
  Resolve();
  // The climb stops at the first ancestor already stamped with the current count.
  if (m_Parent != nullptr && m_Parent->m_LaidOutAt != s_Changes) m_Parent->LayoutChain();
  Sync();
}

void RectTransform::LayoutTree(GameObject& root) {
  if (s_Always) MarkChanged();
  RectTransform* top = root.GetComponent<RectTransform>();
  // Without a rectangle on the root there is nowhere to keep a stamp, so such a tree is walked on
  // every call.
  if (top != nullptr && top->m_TreeLaidOutAt == s_Changes) return;
  const auto start = std::chrono::steady_clock::now();
  {
    Placing placing;
    if (top != nullptr && top->m_LaidOutAt != s_Changes) top->LayoutChain();
    auto walk = [](auto& self, Transform& parent) -> void {
      for (Transform* child : parent.Children()) {
        RectTransform* rect = child->GetGameObject().GetComponent<RectTransform>();
        // A current rectangle is skipped but its children are still visited, since an earlier
        // query may have laid out only the chain leading to it.
        if (rect != nullptr && rect->m_LaidOutAt != s_Changes) {
          rect->Resolve();
          rect->Sync();
        }
        self(self, *child);
      }
    };
    walk(walk, root.GetTransform());
  }
  if (top != nullptr) top->m_TreeLaidOutAt = s_Changes;
  s_LayoutSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Assumes the parent is laid out already.
void RectTransform::Sync() {
  Transform& transform = GetTransform();
  if (m_IsRoot) {
    m_Size = m_Canvas->CanvasSize();
    m_Canvas->PlaceRoot(*this);
  } else {
    RectTransform* parent = m_Parent;
    Vector2 parentSize = parent != nullptr ? parent->m_Size : Vector2{};
    Rect parentRect = parent != nullptr ? parent->m_LocalRect : Rect{};
    Vector2 stretch = m_AnchorMax - m_AnchorMin;
    Vector3 local = transform.LocalPosition();
    // A field written since the last layout is what the author asked for; otherwise a moved
    // Transform is, and one moved to another parent with it keeps its size.
    const bool transformMoved = m_Synced && (local.x != m_SyncedLocal.x || local.y != m_SyncedLocal.y);
    const bool fieldsChanged = m_AnchoredPosition != m_SyncedAnchored || m_SizeDelta != m_SyncedSizeDelta ||
                               m_AnchorMin != m_SyncedAnchorMin || m_AnchorMax != m_SyncedAnchorMax;
    if (transformMoved && !fieldsChanged) {
      // Under a new parent the stretched part of the size differs, so the delta absorbs it: a
      // width of 150 with anchors 0 to 1 under a parent 400 wide gets a delta of -250, and the sum
      // below gives 150 again.
      if (m_SyncedParent != transform.Parent()) m_SizeDelta = m_Size - Mul(parentSize, stretch);
      // The anchor point is in the parent's pivot-based units. A parent 200 wide with a centred
      // pivot spans -100 to 100, so anchors at 0 put it at -100, and a local x of -70 reads back
      // as 30.
      Vector2 anchor = parentRect.Min() + Mul(parentRect.Size(), m_AnchorMin + Mul(stretch, m_Pivot));
      m_AnchoredPosition = {local.x - anchor.x, local.y - anchor.y};
    }
    m_Size = Mul(parentSize, stretch) + m_SizeDelta;
    Vector2 anchor = parentRect.Min() + Mul(parentRect.Size(), m_AnchorMin + Mul(stretch, m_Pivot));
    local.x = anchor.x + m_AnchoredPosition.x;
    local.y = anchor.y + m_AnchoredPosition.y;
    transform.SetLocalPosition(local);
  }
  // The pivot is the local origin: size 100 by 40 with pivot (0.5, 0) starts at (-50, 0).
  m_LocalRect = Rect(-m_Pivot.x * m_Size.x, -m_Pivot.y * m_Size.y, m_Size.x, m_Size.y);
  Vector3 placed = transform.LocalPosition();
  m_SyncedLocal = {placed.x, placed.y};
  m_SyncedParent = transform.Parent();
  m_SyncedAnchored = m_AnchoredPosition;
  m_SyncedSizeDelta = m_SizeDelta;
  m_SyncedAnchorMin = m_AnchorMin;
  m_SyncedAnchorMax = m_AnchorMax;
  // Until this is set a Transform's position is not taken for a move, so the fields decide the
  // first placement.
  m_Synced = true;
  m_LaidOutAt = s_Changes;
}

Vector2 RectTransform::AnchoredPosition() {
  Layout();
  return m_AnchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  // This first pass takes in a pending Transform move, with the size kept after a reparenting;
  // once a field differs from its synced copy, that move would be ignored.
  Layout();
  Write(m_AnchoredPosition, position);
  Layout();
}

Vector2 RectTransform::Size() {
  Layout();
  return m_Size;
}

void RectTransform::SetSize(Vector2 size) {
  Layout();
  // Only the delta changes, by the missing amount: with full stretch in a parent 200 wide, delta
  // -20 gives 180, and asking for 150 makes it -50.
  Write(m_SizeDelta, m_SizeDelta + size - m_Size);
  Layout();
}

Rect RectTransform::LocalRect() {
  Layout();
  return m_LocalRect;
}

Rect RectTransform::ScreenRect() {
  Layout();
  const Transform& transform = GetTransform();
  const Vector2 corners[4] = {
      m_LocalRect.Min(), {m_LocalRect.Max().x, m_LocalRect.y}, m_LocalRect.Max(), {m_LocalRect.x, m_LocalRect.Max().y}};
  Vector2 low{0, 0}, high{0, 0};
  for (int i = 0; i < 4; ++i) {
    Vector3 world = transform.TransformPoint({corners[i].x, corners[i].y, 0});
    // The first corner seeds both bounds; starting from zero would stretch the result to the
    // screen origin.
    low = i == 0 ? Vector2{world.x, world.y} : Vector2{std::min(low.x, world.x), std::min(low.y, world.y)};
    high = i == 0 ? Vector2{world.x, world.y} : Vector2{std::max(high.x, world.x), std::max(high.y, world.y)};
  }
  return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

Vector2 RectTransform::ScreenCenter() {
  Layout();
  Vector2 center = m_LocalRect.Center();
  Vector3 world = GetTransform().TransformPoint({center.x, center.y, 0});
  return {world.x, world.y};
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) {
  Layout();
  const Transform& transform = GetTransform();
  Vector3 scale = transform.LossyScale();
  // A zero scale on either axis has no inverse; local is then left as it was.
  if (scale.x == 0 || scale.y == 0) return false;
  Vector3 point = transform.InverseTransformPoint({screenPoint.x, screenPoint.y, transform.Position().z});
  local = {point.x, point.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) {
  Vector2 local;
  // The rectangle is read after the mapping, which has just laid it out.
  return ScreenPointToLocal(screenPoint, local) && m_LocalRect.Contains(local);
}

Vector3 RectTransform::ScreenPointToWorld(Vector2 screenPoint) {
  Layout();
  return {screenPoint.x, screenPoint.y, GetTransform().Position().z};
}

}  // namespace hearth
