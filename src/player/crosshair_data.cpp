/*
 * Gives a crosshair entry the same operations whichever way it is drawn: a simple one works
 * through its image, a dynamic one through its lines object. An entry whose target is not set
 * ignores writes, counts as inactive and reports its normal colour. Visibility and tint are not
 * stored here; both are read back from the image or the lines, so simple entries that share an
 * image also share that state.
 */
#include "player/crosshair_data.h"

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/ui_rect_transform.h"
#include "items/item_database.h"
#include "player/dynamic_crosshair.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(CrosshairData) {
  fields.Add("m_ItemName", &CrosshairData::m_ItemName).Names(kItemNames);
  fields.Add("m_HideWhenAiming", &CrosshairData::m_HideWhenAiming);
  fields.Add("m_NormalColor", &CrosshairData::m_NormalColor);
  fields.Add("m_OnEntityColor", &CrosshairData::m_OnEntityColor);
  fields.Add("m_Type", &CrosshairData::m_Type);
  fields.Add("m_Image", &CrosshairData::m_Image);
  fields.Add("m_Sprite", &CrosshairData::m_Sprite);
  fields.Add("m_Size", &CrosshairData::m_Size);
  fields.Add("m_Crosshair", &CrosshairData::m_Crosshair);
  fields.Add("m_IdleDistance", &CrosshairData::m_IdleDistance);
  fields.Add("m_CrouchDistance", &CrosshairData::m_CrouchDistance);
  fields.Add("m_WalkDistance", &CrosshairData::m_WalkDistance);
  fields.Add("m_RunDistance", &CrosshairData::m_RunDistance);
  fields.Add("m_JumpDistance", &CrosshairData::m_JumpDistance);
}

void CrosshairData::SetActive(bool show) const {
  if (m_Type == CrosshairType::Dynamic) {
    if (m_Crosshair) m_Crosshair->GetGameObject().SetActive(show);
    return;
  }
  if (!m_Image) return;
  // Written only when showing, since a shared image may still carry another entry's sprite; hiding
  // leaves the picture alone.
  if (show && !m_Sprite.texture.empty()) m_Image->m_Sprite = m_Sprite;
  if (show && (m_Size.x > 0 || m_Size.y > 0))
    if (auto* rect = m_Image->GetComponent<hearth::RectTransform>()) rect->SetSize(m_Size);
  m_Image->SetEnabled(show);
}

bool CrosshairData::IsActive() const {
  if (m_Type == CrosshairType::Dynamic) return m_Crosshair && m_Crosshair->GetGameObject().ActiveSelf();
  return m_Image && m_Image->IsEnabled();
}

void CrosshairData::SetColor(hearth::Color color) const {
  if (m_Type == CrosshairType::Dynamic) {
    if (m_Crosshair) m_Crosshair->SetColor(color);
    return;
  }
  if (m_Image) m_Image->m_Color = color;
}

hearth::Color CrosshairData::Color() const {
  if (m_Type == CrosshairType::Dynamic) {
    // The first line stands for the whole set; a missing crosshair, no lines or an empty first
    // line falls back to the normal colour.
    if (!m_Crosshair || m_Crosshair->m_Lines.empty() || !m_Crosshair->m_Lines.front()) return m_NormalColor;
    const auto* image = m_Crosshair->m_Lines.front()->GetComponent<hearth::Image>();
    return image != nullptr ? image->m_Color : m_NormalColor;
  }
  return m_Image ? m_Image->m_Color : m_NormalColor;
}

}  // namespace Emberwild
