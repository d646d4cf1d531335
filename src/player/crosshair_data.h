#pragma once
/// One crosshair of the screen: the item it belongs to, its colours and its picture.

#include <span>
#include <string>
#include <utility>

#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/sprite.h"
#include "hearth/type_registry.h"
#include "hearth/ui_image.h"

namespace Emberwild {

class DynamicCrosshair;

/// A still picture, or lines that spread with movement.
enum class CrosshairType { Simple = 0, Dynamic = 1 };

/// Set in content, one per crosshair; several simple ones may share one image, each
/// putting its own sprite and size on it when shown.
struct CrosshairData {
  HEARTH_STRUCT(CrosshairData)

  /// The item in hand that picks this crosshair (exact name); empty for the default.
  std::string m_ItemName;
  bool m_HideWhenAiming = false;
  hearth::Color m_NormalColor = hearth::Color::White();
  /// While the ray points at a creature.
  hearth::Color m_OnEntityColor{1, 0, 0, 1};
  CrosshairType m_Type = CrosshairType::Simple;
  /// Simple: the image that shows it.
  hearth::Ref<hearth::Image> m_Image;
  /// Simple: the picture put on the image; none keeps the image's own.
  hearth::Sprite m_Sprite;
  /// Simple: the image's size; zero keeps the image's own.
  hearth::Vector2 m_Size;
  /// Dynamic: the lines.
  hearth::Ref<DynamicCrosshair> m_Crosshair;
  /// Dynamic: the spread in each movement state, screen units.
  float m_IdleDistance = 8;
  float m_CrouchDistance = 6;
  float m_WalkDistance = 14;
  float m_RunDistance = 22;
  float m_JumpDistance = 28;

  /// Shows or hides the image (simple) or the lines (dynamic).
  void SetActive(bool show) const;
  /// Shown now.
  bool IsActive() const;
  /// Tints what shows it.
  void SetColor(hearth::Color color) const;
  /// The colour it shows now.
  hearth::Color Color() const;
};

}  // namespace Emberwild

template <>
struct hearth::EnumNames<Emberwild::CrosshairType> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Simple", 0}, {"Dynamic", 1}};
    return names;
  }
};
