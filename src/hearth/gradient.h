#pragma once
// Colour gradients: a colour over 0..1 from colour keys and alpha keys.
//
// In content a gradient is `{"mode": "Blend", "colorKeys": [[time, r, g, b], ...],
// "alphaKeys": [[time, alpha], ...]}`. Key times lie in 0..1 and do not decrease (two keys
// at one time make a hard edge). "Blend" interpolates linearly between keys; "Fixed" gives
// each key's colour up to and including its time. Outside the keys the nearest key holds;
// without colour keys the colour is white, without alpha keys the alpha is 1.

#include <span>
#include <utility>
#include <vector>

#include "hearth/field_codec.h"
#include "hearth/math.h"

namespace hearth {

/// How a gradient goes from one key to the next.
enum class GradientMode { Blend = 0, Fixed = 1 };

template <>
struct EnumNames<GradientMode> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Blend", 0}, {"Fixed", 1}};
    return names;
  }
};

/// A colour (red, green, blue) at a time of the gradient.
struct GradientColorKey {
  float time = 0;
  Color color = Color::White();
};

/// An opacity at a time of the gradient.
struct GradientAlphaKey {
  float time = 0;
  float alpha = 1;
};

/// A colour over 0..1, with colour and alpha keyed separately.
class Gradient {
 public:
  HEARTH_STRUCT(Gradient)

  Gradient() = default;
  /// Keys in non-decreasing time within 0..1.
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
           GradientMode mode = GradientMode::Blend);

  /// The colour at `time`.
  Color Evaluate(float time) const;
  /// How it goes from key to key.
  GradientMode Mode() const { return m_Mode; }
  /// The colour keys, in time order.
  const std::vector<GradientColorKey>& ColorKeys() const { return m_ColorKeys; }
  /// The alpha keys, in time order.
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return m_AlphaKeys; }

 private:
  friend struct FieldCodec<Gradient>;
  GradientMode m_Mode = GradientMode::Blend;
  std::vector<GradientColorKey> m_ColorKeys;
  std::vector<GradientAlphaKey> m_AlphaKeys;
};

/// Reads a colour key as `[time, r, g, b]`.
template <>
struct FieldCodec<GradientColorKey> : PlainCopy {
  static void Read(const ContentNode& node, GradientColorKey& value, ReadContext& context);
};

/// Reads an alpha key as `[time, alpha]`.
template <>
struct FieldCodec<GradientAlphaKey> : PlainCopy {
  static void Read(const ContentNode& node, GradientAlphaKey& value, ReadContext& context);
};

/// Reads `{"mode", "colorKeys", "alphaKeys"}` and checks the key times.
template <>
struct FieldCodec<Gradient> : PlainCopy {
  static void Read(const ContentNode& node, Gradient& value, ReadContext& context);
};

}  // namespace hearth
