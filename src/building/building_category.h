#pragma once
/// One category of the building wheel's ring, with its piece buttons as children.

#include <string>
#include <vector>

#include "building/wheel_piece.h"
#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/object.h"

namespace Emberwild::GUISystem {

/// A category of the ring; the name "None" marks the empty category.
class BuildingCategory : public hearth::Behaviour {
  HEARTH_TYPE(BuildingCategory, hearth::Behaviour)
 public:
  /// The name that marks the empty category.
  static constexpr const char* kNoneName = "None";

  /// Shown in the wheel's category label.
  std::string m_CategoryName;
  hearth::Vector2 m_DesiredOffset;
  /// Scale of the highlighted piece.
  float m_SelectionScale = 1.1f;
  float m_Distance = 211.7f;
  float m_Offset = 0;
  float m_Spacing = 0;
  float m_ClosestPieceAngle = 0;

  /// The piece buttons among the children, in child order, found at creation.
  const std::vector<hearth::Ref<BuildingPiece>>& Pieces() const { return m_Pieces; }
  bool IsNone() const { return m_CategoryName == kNoneName; }

  bool ShowPieces() const { return m_ShowPieces; }
  /// Shows or hides every piece button's object and stores the flag.
  void SetShowPieces(bool show);

  /// Highlights the piece at `index` wrapped into the pieces (-1 is the last); null without pieces.
  BuildingPiece* Select(int index);
  BuildingPiece* SelectFirst() { return Select(0); }
  BuildingPiece* SelectNext() { return Select(m_CurrentIndex + 1); }
  BuildingPiece* SelectPrevious() { return Select(m_CurrentIndex - 1); }
  BuildingPiece* selectPiece(int index) { return Select(index); }

  BuildingPiece* HighlightedPiece() const { return m_HighlightedPiece.Get(); }
  int CurrentIndex() const { return m_CurrentIndex; }

 protected:
  void Awake() override;

 private:
  void FindPieces();

  std::vector<hearth::Ref<BuildingPiece>> m_Pieces;
  bool m_PiecesFound = false;
  bool m_ShowPieces = false;
  hearth::Ref<BuildingPiece> m_HighlightedPiece;
  int m_CurrentIndex = 0;
};

}  // namespace Emberwild::GUISystem
