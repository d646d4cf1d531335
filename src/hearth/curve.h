#pragma once
// Keyed curves: a value over time, cubic between keys, held flat outside them.
//
// In content a curve is `{"keys": [[time, value], ...]}`; a key may give its tangents as
// `[time, value, inTangent, outTangent]` (slopes in value per unit of time; "Infinity"
// makes the segment hold the left key's value). Keys without tangents get automatic ones
// that pass smoothly through the keys without overshooting them: a key between a rise and
// a fall (or next to a flat stretch) is flat, an end key follows its one segment. Key
// times must increase.

#include <initializer_list>
#include <vector>

#include "hearth/field_codec.h"

namespace hearth {

/// One key of a curve: a value at a time and the slopes on either side.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  /// Tangents are computed from the neighbouring keys instead of being given.
  bool autoTangents = true;

  constexpr Keyframe() = default;
  /// A key with automatic tangents.
  constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
  /// A key with given tangents.
  constexpr Keyframe(float time_, float value_, float in, float out)
      : time(time_), value(value_), inTangent(in), outTangent(out), autoTangents(false) {}
};

/// A value over time from keys, evaluated by cubic Hermite interpolation.
class AnimationCurve {
 public:
  HEARTH_STRUCT(AnimationCurve)

  AnimationCurve() = default;
  /// Keys in increasing time; automatic tangents are resolved here.
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// The value at `time`: the first key's value before it, the last key's after it, 0 with no keys.
  float Evaluate(float time) const;
  /// The keys with their tangents resolved.
  const std::vector<Keyframe>& Keys() const { return m_Keys; }
  /// Why the keys cannot make a curve (times not increasing); empty when they can.
  static const char* Problem(const std::vector<Keyframe>& keys);

 private:
  friend struct FieldCodec<AnimationCurve>;
  void ResolveTangents();
  std::vector<Keyframe> m_Keys;
};

/// Reads a key as `[time, value]` or `[time, value, inTangent, outTangent]`.
template <>
struct FieldCodec<Keyframe> : PlainCopy {
  static void Read(const ContentNode& node, Keyframe& value, ReadContext& context);
};

/// Reads `{"keys": [...]}`, checks the key order and resolves the automatic tangents.
template <>
struct FieldCodec<AnimationCurve> : PlainCopy {
  static void Read(const ContentNode& node, AnimationCurve& value, ReadContext& context);
};

}  // namespace hearth
