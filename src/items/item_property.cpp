/*
 * Turns typed item properties into stored members, ratios, random draws and text. A value carries
 * one member for each storable kind plus a kind tag: the tag decides which member is shown as
 * text, while a write names its own kind and may fill another member. Writes from the constructor
 * and from SetValue meet in Store, which checks the payload before touching anything; only
 * SetValue then tells the listeners. The kind names exist in two tables here, and both must stay
 * in step with the enumeration.
 */
#include "items/item_property.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "hearth/log.h"
#include "hearth/random.h"

namespace Emberwild::ItemProperty {

namespace {

// Indexed by the enumeration's number, so the order matters; the array's size is also the upper
// bound that IsKnownType tests.
constexpr std::array<const char*, 10> kTypeNames = {"None",  "Bool",       "Int",         "IntRange", "RandomInt",
                                                    "Float", "FloatRange", "RandomFloat", "String",   "Sound"};

float Divide(float numerator, float denominator) { return denominator == 0 ? 0.0f : numerator / denominator; }

// Below the minimum wins over above the maximum, so a reversed range still gives one answer.
template <class T>
T Clamp(T value, T min, T max) {
  // For example, with the reversed range 10..0, 5 gives 10 and 12 gives 0. A NaN fails both
  // comparisons and comes back unchanged.
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

template <class T>
bool Holds(const Payload& payload) {
  return std::holds_alternative<T>(payload);
}

}  // namespace

const char* TypeName(ItemProperty::Type type) {
  // The check must come before the lookup, because the number may come from content and lie
  // outside the array.
  return IsKnownType(type) ? kTypeNames[static_cast<std::size_t>(type)] : "";
}

bool IsKnownType(ItemProperty::Type type) {
  return static_cast<std::int32_t>(type) >= 0 && static_cast<std::size_t>(type) < kTypeNames.size();
}

std::string FormatFloat(float value) {
  // NaN and the infinities are handled first because %G would write them as "NAN" and "INF".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // also for -0
  char buffer[32];
  // Seven digits hide the float's rounding error: 0.1f widens to about 0.1000000015 and prints as
  // "0.1". An exponent of 7 or more switches the form, so 10000000 prints as "1E+07".
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  return buffer;
}

// ---- value structures ----

float Int::Ratio() const { return Divide(static_cast<float>(m_Current), static_cast<float>(m_Default)); }
std::string Int::ToString() const { return std::to_string(m_Current); }

// Clamps against the bounds of this moment. The constructor, SetMin and SetMax do not clamp, so
// set the bounds before the current value.
void IntRange::SetCurrent(int current) { m_Current = Clamp(current, m_Min, m_Max); }
// Measured from zero, not from the minimum: current 5 in 5..10 gives 0.5.
float IntRange::Ratio() const { return Divide(static_cast<float>(m_Current), static_cast<float>(m_Max)); }
std::string IntRange::ToString() const { return std::to_string(m_Current) + " / " + std::to_string(m_Max); }

int RandomInt::RandomValue() const { return hearth::Random::Range(m_Min, m_Max); }
int RandomInt::RandomValue(hearth::Rng& rng) const { return rng.Range(m_Min, m_Max); }
std::string RandomInt::ToString() const { return std::to_string(m_Min) + " - " + std::to_string(m_Max); }

float Float::Ratio() const { return Divide(m_Current, m_Default); }
std::string Float::ToString() const { return FormatFloat(m_Current); }

void FloatRange::SetCurrent(float current) { m_Current = Clamp(current, m_Min, m_Max); }
float FloatRange::Ratio() const { return Divide(m_Current, m_Max); }
std::string FloatRange::ToString() const { return FormatFloat(m_Current) + " / " + FormatFloat(m_Max); }

float RandomFloat::RandomValue() const { return hearth::Random::Range(m_Min, m_Max); }
float RandomFloat::RandomValue(hearth::Rng& rng) const { return rng.Range(m_Min, m_Max); }
std::string RandomFloat::ToString() const { return FormatFloat(m_Min) + " - " + FormatFloat(m_Max); }

// ---- Value ----

Value::Value(std::string name, ItemProperty::Type type, const Payload& payload)
    : m_Name(std::move(name)), m_Type(type) {
  // An empty payload returns here with the members at their defaults; passed on to Store, it would
  // be logged as a mismatch.
  if (std::holds_alternative<std::monostate>(payload) || type == ItemProperty::Type::None) return;
  // Unlike SetValue, making a sound value keeps its clip.
  if (type == ItemProperty::Type::Sound && std::holds_alternative<SoundClip>(payload)) {
    // Set directly, since Store refuses the Sound kind whatever the payload.
    m_Sound = std::get<SoundClip>(payload);
    return;
  }
  // The result is dropped: after a mismatch the value still has its name and kind, with that
  // kind's member at its default.
  Store(type, payload);
}

// Changed is not copied, so listeners of the source never hear from the copy.
Value::Value(const Value& other) { CopyMembers(other); }

Value& Value::operator=(const Value& other) {
  if (this != &other) CopyMembers(other);
  return *this;
}

void Value::CopyMembers(const Value& other) {
  // Written out by hand because Changed must stay behind. A new member has to be added here and in
  // SameContent.
  m_Name = other.m_Name;
  m_Type = other.m_Type;
  m_Bool = other.m_Bool;
  m_Int = other.m_Int;
  m_IntRange = other.m_IntRange;
  m_RandomInt = other.m_RandomInt;
  m_Float = other.m_Float;
  m_FloatRange = other.m_FloatRange;
  m_RandomFloat = other.m_RandomFloat;
  m_String = other.m_String;
  m_Sound = other.m_Sound;
}

bool Value::SetValue(ItemProperty::Type type, const Payload& value) {
  if (type == ItemProperty::Type::None) return true;
  // Sound skips Store, which would refuse it, and goes straight to the message.
  if (type != ItemProperty::Type::Sound && !Store(type, value)) return false;
  // Sent after the write, so listeners read the new content. It goes out even if the stored
  // content equals the old.
  Changed.Send(*this);
  return true;
}

bool Value::Store(ItemProperty::Type type, const Payload& value) {
  using enum ItemProperty::Type;
  // The first switch only tests the payload and the second writes, so a mismatch leaves the
  // members untouched and std::get cannot throw. Inside this function the bare names are
  // enumerators, which is why the structures are written with ItemProperty:: in front.
  bool fits = false;
  switch (type) {
    case Bool:
      fits = Holds<bool>(value);
      break;
    case Int:
      fits = Holds<ItemProperty::Int>(value);
      break;
    case IntRange:
      fits = Holds<ItemProperty::IntRange>(value);
      break;
    case RandomInt:
      fits = Holds<ItemProperty::RandomInt>(value);
      break;
    case Float:
      fits = Holds<ItemProperty::Float>(value);
      break;
    case FloatRange:
      fits = Holds<ItemProperty::FloatRange>(value);
      break;
    case RandomFloat:
      fits = Holds<ItemProperty::RandomFloat>(value);
      break;
    case String:
      fits = Holds<std::string>(value);
      break;
    // Neither kind can be stored here, so fits stays false and the call ends in the error below.
    case None:
    case Sound:
      break;
  }
  if (!fits) {
    hearth::Log::Error("[ItemProperty.Value] - SetValue(" + std::string(TypeName(type)) + ") on '" + m_Name +
                       "' was given a value of another kind; nothing was stored.");
    return false;
  }
  // Only the selected member changes, never m_Type: storing a Float in a value of kind Int fills
  // m_Float, and ToString still prints m_Int.
  switch (type) {
    case Bool:
      m_Bool = std::get<bool>(value);
      break;
    case Int:
      m_Int = std::get<ItemProperty::Int>(value);
      break;
    case IntRange:
      m_IntRange = std::get<ItemProperty::IntRange>(value);
      break;
    case RandomInt:
      m_RandomInt = std::get<ItemProperty::RandomInt>(value);
      break;
    case Float:
      m_Float = std::get<ItemProperty::Float>(value);
      break;
    case FloatRange:
      m_FloatRange = std::get<ItemProperty::FloatRange>(value);
      break;
    case RandomFloat:
      m_RandomFloat = std::get<ItemProperty::RandomFloat>(value);
      break;
    case String:
      m_String = std::get<std::string>(value);
      break;
    case None:
    case Sound:
      break;
  }
  return true;
}

std::string Value::ToString() const {
  using enum ItemProperty::Type;
  switch (m_Type) {
    case Bool:
      return m_Bool ? "True" : "False";
    case Int:
      return m_Int.ToString();
    case IntRange:
      return m_IntRange.ToString();
    case RandomInt:
      return m_RandomInt.ToString();
    case Float:
      return m_Float.ToString();
    case FloatRange:
      return m_FloatRange.ToString();
    case RandomFloat:
      return m_RandomFloat.ToString();
    case String:
      return m_String;
    case None:
    case Sound:
      break;
  }
  // Also reached by a kind number outside the enumeration, which matches no case.
  return m_Name;
}

bool Value::SameContent(const Value& other) const {
  // Compares the members of other kinds too, so a leftover write to one of them makes two values
  // differ. A NaN in a float member makes the answer false, even against the value itself.
  return m_Name == other.m_Name && m_Type == other.m_Type && m_Bool == other.m_Bool && m_Int == other.m_Int &&
         m_IntRange == other.m_IntRange && m_RandomInt == other.m_RandomInt && m_Float == other.m_Float &&
         m_FloatRange == other.m_FloatRange && m_RandomFloat == other.m_RandomFloat && m_String == other.m_String &&
         m_Sound == other.m_Sound;
}

}  // namespace Emberwild::ItemProperty

namespace hearth {
std::span<const std::pair<const char*, int>> EnumNames<Emberwild::ItemProperty::Type>::Get() {
  // Static because the returned span only points at the array, which must outlive the call.
  static const std::pair<const char*, int> names[] = {
      {"None", 0},  {"Bool", 1},       {"Int", 2},         {"IntRange", 3}, {"RandomInt", 4},
      {"Float", 5}, {"FloatRange", 6}, {"RandomFloat", 7}, {"String", 8},   {"Sound", 9}};
  return names;
}
}  // namespace hearth
