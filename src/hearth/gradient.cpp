/*
 * Samples colour and alpha as two independent key tracks through one shared search, and reads
 * gradients from content. Reading passes from the struct codec through the key codecs to a check
 * of the times, and the target is replaced only after all of it succeeds. The search needs sorted
 * times, which the codec enforces and the constructor asserts.
 */
#include "hearth/gradient.h"

#include <algorithm>
#include <cassert>

namespace hearth {

HEARTH_STRUCT_FIELDS(Gradient) {
  fields.Add("mode", &Gradient::m_Mode);
  fields.Add("colorKeys", &Gradient::m_ColorKeys);
  fields.Add("alphaKeys", &Gradient::m_AlphaKeys);
}

namespace {

template <class Key>
bool TimesAreValid(const std::vector<Key>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Written as a negated range test so that a NaN time fails too. Equal neighbouring times pass,
    // since they form a hard edge.
    if (!(keys[i].time >= 0 && keys[i].time <= 1)) return false;
    if (i > 0 && keys[i].time < keys[i - 1].time) return false;
  }
  return true;
}

float Lerp(float a, float b, float s) { return a + (b - a) * s; }

// Calls `blend(a, b, s)` for the two keys around `time`, or `hold(key)` where one key decides.
template <class Key, class Hold, class Blend>
auto Sample(const std::vector<Key>& keys, float time, GradientMode mode, Hold hold, Blend blend) {
  // `keys` must not be empty; Evaluate checks that before each call.
  if (!(time > keys.front().time)) return hold(keys.front());  // NaN reads as the start
  if (time >= keys.back().time) return hold(keys.back());
  // The returns above leave front < time < back, so the search finds neither the first key nor the
  // end, and `after - 1` below is valid.
  const auto after =
      std::lower_bound(keys.begin(), keys.end(), time, [](const Key& key, float t) { return key.time < t; });
  // With Fixed keys at 0, 0.5 and 1, time 0.3 gives the key at 0.5. Of two keys at exactly `time`,
  // the earlier in the list decides.
  if (mode == GradientMode::Fixed || after->time == time) return hold(*after);
  const Key& a = *(after - 1);
  // Here a.time < time < after->time, so the divisor is above zero. Keys at 0.2 and 0.6 with time
  // 0.3 give s = 0.1 / 0.4 = 0.25.
  return blend(a, *after, (time - a.time) / (after->time - a.time));
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, GradientMode mode)
    : m_Mode(mode), m_ColorKeys(std::move(colorKeys)), m_AlphaKeys(std::move(alphaKeys)) {
  assert(TimesAreValid(m_ColorKeys) && TimesAreValid(m_AlphaKeys) && "gradient key times");
}

Color Gradient::Evaluate(float time) const {
  Color result = Color::White();
  if (!m_ColorKeys.empty()) {
    result = Sample(
        m_ColorKeys, time, m_Mode, [](const GradientColorKey& key) { return key.color; },
        [](const GradientColorKey& a, const GradientColorKey& b, float s) {
          return Color(Lerp(a.color.r, b.color.r, s), Lerp(a.color.g, b.color.g, s), Lerp(a.color.b, b.color.b, s));
        });
  }
  // A held colour key returns its whole colour, so its own alpha is overwritten here; opacity
  // comes from the alpha keys alone.
  result.a = 1;
  if (!m_AlphaKeys.empty()) {
    result.a = Sample(
        m_AlphaKeys, time, m_Mode, [](const GradientAlphaKey& key) { return key.alpha; },
        [](const GradientAlphaKey& a, const GradientAlphaKey& b, float s) { return Lerp(a.alpha, b.alpha, s); });
  }
  return result;
}

namespace {
// Reads `count` numbers of an array of exactly that size; false (with the error) otherwise.
bool ReadNumbers(const ContentNode& node, float* numbers, std::size_t count, const char* shape, ReadContext& context) {
  if (!node.IsArray() || node.Size() != count) {
    context.Fail(node, std::string("expected ") + shape);
    return false;
  }
  // A failed element shows up as a longer error list, so comparing counts covers the whole loop.
  const std::size_t errorsBefore = context.Errors().size();
  for (std::size_t i = 0; i < count; ++i) FieldCodec<float>::Read(node.At(i), numbers[i], context);
  return context.Errors().size() == errorsBefore;
}
}  // namespace

void FieldCodec<GradientColorKey>::Read(const ContentNode& node, GradientColorKey& value, ReadContext& context) {
  float n[4];
  if (ReadNumbers(node, n, 4, "[time, r, g, b]", context)) value = {n[0], Color(n[1], n[2], n[3])};
}

void FieldCodec<GradientAlphaKey>::Read(const ContentNode& node, GradientAlphaKey& value, ReadContext& context) {
  float n[2];
  if (ReadNumbers(node, n, 2, "[time, alpha]", context)) value = {n[0], n[1]};
}

void FieldCodec<Gradient>::Read(const ContentNode& node, Gradient& value, ReadContext& context) {
  Gradient read;
  const std::size_t errorsBefore = context.Errors().size();
  detail::ReadStruct(node, &read, StructFields<Gradient>(), context);
  // The errors are already recorded, and `value` keeps its former content.
  if (context.Errors().size() != errorsBefore) return;
  const char* problem = "key times must lie in 0..1 and must not decrease";
  if (!TimesAreValid(read.m_ColorKeys)) return context.Fail(node.Get("colorKeys"), problem);
  if (!TimesAreValid(read.m_AlphaKeys)) return context.Fail(node.Get("alphaKeys"), problem);
  value = std::move(read);
}

}  // namespace hearth
