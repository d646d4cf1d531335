#pragma once
// Pictures for images: a texture of the content folder and the part of it to show.
//
// In content a sprite is its texture path, `"m_Sprite": "Icons/Stone Hatchet"`
// (content/textures/Icons/Stone Hatchet.png), or an object with the part of the texture,
// `{"texture": "Atlas/GUI", "rect": [0, 64, 32, 32]}` (pixels from the lower-left corner).

#include <string>

#include "hearth/field_codec.h"
#include "hearth/rect.h"

namespace hearth {

/// A picture by value: two sprites are the same picture when their texture and part are equal.
struct Sprite {
  /// Path under content/textures/ without ".png"; empty: no picture.
  std::string texture;
  /// Pixels of the texture to show; a zero size shows the whole texture.
  Rect rect;

  explicit operator bool() const { return !texture.empty(); }
  bool operator==(const Sprite&) const = default;
};

/// Reads a sprite from its path or from `{"texture", "rect"}`; `null` or "" is no picture.
template <>
struct FieldCodec<Sprite> : PlainCopy {
  static void Read(const ContentNode& node, Sprite& value, ReadContext& context);
};

}  // namespace hearth
