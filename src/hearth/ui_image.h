#pragma once
// An image of the widget toolkit: a sprite tinted by a colour, possibly only partly filled.

#include "hearth/field_codec.h"
#include "hearth/sprite.h"
#include "hearth/ui_graphic.h"

namespace hearth {

/// How an image covers its rectangle.
enum class ImageType { Simple, Sliced, Tiled, Filled };
/// Which way a Filled image grows with its fill amount.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<ImageType> {
  static std::span<const std::pair<const char*, int>> Get();
};
template <>
struct EnumNames<FillMethod> {
  static std::span<const std::pair<const char*, int>> Get();
};

/// A picture on a rectangle. Hidden by its enable flag; without a sprite it draws its colour.
class Image : public Graphic {
  HEARTH_TYPE(Image, Graphic)
 public:
  Sprite m_Sprite;
  ImageType m_Type = ImageType::Simple;
  FillMethod m_FillMethod = FillMethod::Horizontal;
  /// The edge or corner the fill starts from, counted anticlockwise from the left or the bottom.
  int m_FillOrigin = 0;

  /// The filled part, 0..1; only a Filled image shows it.
  float FillAmount() const;
  /// Clamps to 0..1; anything that is not a number counts as 0.
  void SetFillAmount(float amount);

 private:
  static float Clamp01(float amount);
  float m_FillAmount = 1;
};

}  // namespace hearth
