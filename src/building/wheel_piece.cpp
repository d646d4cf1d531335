#include "building/wheel_piece.h"

#include "building/building_piece.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"

namespace Emberwild::GUISystem {

// Content names it "GUISystem.BuildingPiece": "BuildingPiece" is the placed piece's.
const ::hearth::TypeInfo& BuildingPiece::StaticType() {
  static const ::hearth::TypeInfo& info = ::hearth::TypeRegistry::Define<BuildingPiece>("GUISystem.BuildingPiece");
  return info;
}
[[maybe_unused]] static const ::hearth::TypeInfo& s_Registered = BuildingPiece::StaticType();

void BuildingPiece::RegisterFields(::hearth::FieldList<BuildingPiece>& fields) {
  fields.Add("m_PieceName", &BuildingPiece::m_PieceName);
  fields.Add("m_DesiredOffset", &BuildingPiece::m_DesiredOffset);
  fields.Add("m_BuildableObject", &BuildingPiece::m_BuildableObject);
}

void BuildingPiece::Awake() { Prepare(); }

// Also asked by the colour setters: a hidden button may be highlighted before it first wakes.
void BuildingPiece::Prepare() {
  if (m_Prepared) return;
  m_Prepared = true;
  m_Image = GetComponent<hearth::Image>();
  if (m_Image) m_DefaultColor = m_Image->m_Color;
}

Building::BuildingPiece* BuildingPiece::Buildable() const {
  return m_BuildableObject ? Building::BuildingPiece::TemplatePiece(*m_BuildableObject) : nullptr;
}

void BuildingPiece::SetCustomColor(hearth::Color color) {
  Prepare();
  if (m_Image) m_Image->m_Color = color;
}

void BuildingPiece::SetDefaultColor() {
  Prepare();
  SetCustomColor(m_DefaultColor);
}

}  // namespace Emberwild::GUISystem
