#pragma once
/// Lays out the slots under a container's slots parent in rows, so copies made by a set-up
/// land in their own cells.

#include "hearth/component.h"
#include "hearth/math.h"

namespace Emberwild {

/// On a slots parent: its active children with a rectangle sit in a grid from the top-left
/// corner, row by row, in child order; hidden children take no cell.
class SlotGrid : public hearth::Behaviour {
  HEARTH_TYPE(SlotGrid, hearth::Behaviour)
 public:
  /// Cells per row; 0 or less puts every cell in one row.
  int m_Columns = 6;
  hearth::Vector2 m_CellSize{64, 64};
  hearth::Vector2 m_Spacing{8, 8};

  /// Places every active child now.
  void Arrange();

 protected:
  void Awake() override;
  /// Arranges again when the children shown changed since the last arrangement.
  void LateUpdate() override;

 private:
  int CountShown() const;
  int m_Arranged = -1;
};

}  // namespace Emberwild
