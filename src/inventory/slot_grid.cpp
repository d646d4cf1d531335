/*
 * Puts the active children that have a rectangle into cells and remembers how many it placed.
 * Awake arranges once, and each LateUpdate compares a fresh count with that number. Code that
 * reorders children, or swaps one for another in the same frame, leaves the count equal and must
 * call Arrange itself.
 */
#include "inventory/slot_grid.h"

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/ui_rect_transform.h"

namespace Emberwild {

HEARTH_REGISTER(SlotGrid) {
  fields.Add("m_Columns", &SlotGrid::m_Columns);
  fields.Add("m_CellSize", &SlotGrid::m_CellSize);
  fields.Add("m_Spacing", &SlotGrid::m_Spacing);
  fields.Handler("Arrange", &SlotGrid::Arrange);
}

void SlotGrid::Awake() { Arrange(); }

void SlotGrid::LateUpdate() {
  if (CountShown() != m_Arranged) Arrange();
}

// Its test must stay the same as the one in Arrange; otherwise the two counts would differ and the
// grid would be arranged every frame.
int SlotGrid::CountShown() const {
  int shown = 0;
  for (const hearth::Transform* child : GetTransform().Children())
    if (child->GetGameObject().ActiveSelf() && child->GetGameObject().GetComponent<hearth::RectTransform>()) ++shown;
  return shown;
}

void SlotGrid::Arrange() {
  int cell = 0;
  for (const hearth::Transform* child : GetTransform().Children()) {
    hearth::RectTransform* rect = child->GetGameObject().GetComponent<hearth::RectTransform>();
    if (rect == nullptr || !child->GetGameObject().ActiveSelf()) continue;
    const int column = m_Columns > 0 ? cell % m_Columns : cell;
    const int row = m_Columns > 0 ? cell / m_Columns : 0;
    // With 6 columns, 64-unit cells and gaps of 8, cell 8 is column 2, row 1 and lands at (144,
    // -72); y is negative because rows run down from the top-left anchor.
    rect->SetAnchoredPosition({column * (m_CellSize.x + m_Spacing.x), -row * (m_CellSize.y + m_Spacing.y)});
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta(m_CellSize);
    ++cell;
  }
  m_Arranged = cell;
}

}  // namespace Emberwild
