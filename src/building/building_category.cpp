/*
 * Keeps the piece buttons of one wheel category and marks one of them as highlighted. The buttons
 * are gathered once from the children, by Awake or by the first call that needs them. Select then
 * wraps an index into that list, stores it and restyles the live buttons, and stepping forwards or
 * back starts from the stored index.
 */
#include "building/building_category.h"

#include "hearth/field_codec.h"
#include "hearth/game_object.h"

namespace Emberwild::GUISystem {

namespace {
const hearth::Color kHighlight{0, 1, 0, 0.85f};
}  // namespace

HEARTH_REGISTER(BuildingCategory) {
  fields.Add("m_CategoryName", &BuildingCategory::m_CategoryName);
  fields.Add("m_DesiredOffset", &BuildingCategory::m_DesiredOffset);
  fields.Add("m_SelectionScale", &BuildingCategory::m_SelectionScale);
  fields.Add("m_Distance", &BuildingCategory::m_Distance);
  fields.Add("m_Offset", &BuildingCategory::m_Offset);
  fields.Add("m_Spacing", &BuildingCategory::m_Spacing);
  fields.Add("m_ClosestPieceAngle", &BuildingCategory::m_ClosestPieceAngle);
}

void BuildingCategory::Awake() { FindPieces(); }

// Asked again by the first operation, so a category used before it woke still knows its pieces.
void BuildingCategory::FindPieces() {
  if (m_PiecesFound) return;
  // Set before the search, so a category without pieces is not searched again.
  m_PiecesFound = true;
  for (BuildingPiece* piece : GetGameObject().GetComponentsInChildren<BuildingPiece>(true))
    m_Pieces.emplace_back(piece);
}

void BuildingCategory::SetShowPieces(bool show) {
  FindPieces();
  for (const hearth::Ref<BuildingPiece>& piece : m_Pieces)
    if (piece) piece->GetGameObject().SetActive(show);
  m_ShowPieces = show;
}

BuildingPiece* BuildingCategory::Select(int index) {
  FindPieces();
  const int count = static_cast<int>(m_Pieces.size());
  if (count == 0) {
    m_HighlightedPiece.Reset();
    return nullptr;
  }
  // The remainder keeps the sign of the index, hence the added count: with 5 pieces, -1 gives -1,
  // then 4, and 5 gives 0.
  m_CurrentIndex = ((index % count) + count) % count;
  m_HighlightedPiece = m_Pieces[static_cast<std::size_t>(m_CurrentIndex)];
  for (const hearth::Ref<BuildingPiece>& piece : m_Pieces) {
    if (!piece) continue;
    const bool highlighted = piece == m_HighlightedPiece;
    const float scale = highlighted ? m_SelectionScale : 1.0f;
    piece->GetTransform().SetLocalScale({scale, scale, scale});
    if (highlighted)
      piece->SetCustomColor(kHighlight);
    else
      piece->SetDefaultColor();
  }
  return m_HighlightedPiece.Get();
}

}  // namespace Emberwild::GUISystem
