/*
 * Turns a list of keys into a smooth curve and reads such curves from content. Both ways in, the
 * constructors and the codec, check the key times with Problem before ResolveTangents fills in the
 * automatic slopes, because slopes divide by the time between keys. Evaluate then relies on
 * ordered keys and finished tangents, and changes nothing.
 */
#include "hearth/curve.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace hearth {

HEARTH_STRUCT_FIELDS(AnimationCurve) { fields.Add("keys", &AnimationCurve::m_Keys); }

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
  assert(*Problem(m_Keys) == '\0' && "key times must increase");
  ResolveTangents();
}

// Equal times are refused as well, which keeps the time steps that Slope and Evaluate divide by
// above zero. A list of no key or one key passes, as there is no pair to compare.
const char* AnimationCurve::Problem(const std::vector<Keyframe>& keys) {
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // Written so that a NaN time is refused too.
    if (!(keys[i].time > keys[i - 1].time)) return "key times must increase";
  }
  return "";
}

namespace {
float Slope(const Keyframe& a, const Keyframe& b) { return (b.value - a.value) / (b.time - a.time); }
}  // namespace

// Reads only the times and values of the neighbours, not their tangents, so the order in which
// keys are resolved does not matter. Keys with given tangents stay as they are.
void AnimationCurve::ResolveTangents() {
  const std::size_t count = m_Keys.size();
  for (std::size_t i = 0; i < count; ++i) {
    Keyframe& key = m_Keys[i];
    if (!key.autoTangents) continue;
    float tangent = 0;
    if (count >= 2 && i == 0) {
      tangent = Slope(m_Keys[0], m_Keys[1]);
    } else if (count >= 2 && i == count - 1) {
      tangent = Slope(m_Keys[i - 1], m_Keys[i]);
    } else if (count >= 3) {
      const float before = Slope(m_Keys[i - 1], key);
      const float after = Slope(key, m_Keys[i + 1]);
      // A peak, a trough or the edge of a flat stretch stays flat, so the curve never
      // swings past its keys; elsewhere the limit of three times the gentler side keeps
      // both neighbouring segments monotonic.
      if (before * after > 0) {
        // For keys (0, 0), (1, 1), (2, 10) the sides slope 1 and 9, so the limit is 3 and the
        // slope across, 5, is cut to 3.
        const float limit = 3 * std::min(std::abs(before), std::abs(after));
        tangent = std::clamp(Slope(m_Keys[i - 1], m_Keys[i + 1]), -limit, limit);
      }
    }
    key.inTangent = tangent;
    key.outTangent = tangent;
  }
}

float AnimationCurve::Evaluate(float time) const {
  if (m_Keys.empty()) return 0;
  if (!(time > m_Keys.front().time)) return m_Keys.front().value;  // NaN reads as the start
  if (time >= m_Keys.back().time) return m_Keys.back().value;
  // The ends are handled above, so the key found has one before it. A time equal to a key's time
  // makes that key `a`.
  const auto after =
      std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& a = *(after - 1);
  const Keyframe& b = *after;
  const float m0 = a.outTangent;
  const float m1 = b.inTangent;
  // Must come before the polynomial, where infinity times zero would give NaN.
  if (std::isinf(m0) || std::isinf(m1)) return a.value;
  const float dt = b.time - a.time;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * m0 + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * dt * m1;
}

void FieldCodec<Keyframe>::Read(const ContentNode& node, Keyframe& value, ReadContext& context) {
  if (!node.IsArray() || (node.Size() != 2 && node.Size() != 4))
    return context.Fail(node, "expected [time, value] or [time, value, inTangent, outTangent]");
  float numbers[4] = {0, 0, 0, 0};
  // The context may already hold errors from elsewhere in the file, so the count is compared
  // instead of asking Failed().
  const std::size_t errorsBefore = context.Errors().size();
  for (std::size_t i = 0; i < node.Size(); ++i) FieldCodec<float>::Read(node.At(i), numbers[i], context);
  if (context.Errors().size() != errorsBefore) return;
  value =
      node.Size() == 2 ? Keyframe(numbers[0], numbers[1]) : Keyframe(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void FieldCodec<AnimationCurve>::Read(const ContentNode& node, AnimationCurve& value, ReadContext& context) {
  // Reads into a local curve, so a failure leaves `value` as it was.
  AnimationCurve read;
  const std::size_t errorsBefore = context.Errors().size();
  detail::ReadStruct(node, &read, StructFields<AnimationCurve>(), context);
  if (context.Errors().size() != errorsBefore) return;
  if (const char* problem = AnimationCurve::Problem(read.m_Keys); *problem != '\0')
    return context.Fail(node.Has("keys") ? node.Get("keys") : node, problem);
  read.ResolveTangents();
  value = std::move(read);
}

}  // namespace hearth
