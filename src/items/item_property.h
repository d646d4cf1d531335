#pragma once
/// Typed, named property values of items: the kinds, the value structures, their text forms,
/// and the value class that tells its listeners when it is set.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "framework/event_primitives.h"
#include "hearth/audio.h"
#include "hearth/field_codec.h"
#include "hearth/object.h"
#include "hearth/type_registry.h"

namespace hearth {
class Rng;
}  // namespace hearth

namespace Emberwild::ItemProperty {

/// Which member of a property value is meaningful.
enum class Type : std::int32_t {
  None = 0,
  Bool = 1,
  Int = 2,
  IntRange = 3,
  RandomInt = 4,
  Float = 5,
  FloatRange = 6,
  RandomFloat = 7,
  String = 8,
  Sound = 9,
};

/// The kind's name as content files write it ("Float"); "" for a number outside the enumeration.
const char* TypeName(ItemProperty::Type type);
/// Whether `type` is one of the ten kinds (content may carry any number).
bool IsKnownType(ItemProperty::Type type);

/// A float in general number format with up to 7 significant digits ("0.1", "1E+07", "NaN").
std::string FormatFloat(float value);

/// A property name and kind offered to item authors.
struct Definition {
  HEARTH_STRUCT(Definition)
  std::string m_Name;
  ItemProperty::Type m_Type = ItemProperty::Type::None;

  const std::string& Name() const { return m_Name; }
  ItemProperty::Type Type() const { return m_Type; }
  bool operator==(const Definition&) const = default;
};

/// A whole number with a default; `Ratio` is how much of the default is left.
struct Int {
  HEARTH_STRUCT(Int)
  Int() = default;
  Int(int current, int defaultValue) : m_Current(current), m_Default(defaultValue) {}

  int Current() const { return m_Current; }
  /// Stored unchanged.
  void SetCurrent(int current) { m_Current = current; }
  int Default() const { return m_Default; }
  /// Current / Default; 0 when the default is 0.
  float Ratio() const;
  /// Current as a decimal integer.
  std::string ToString() const;
  bool operator==(const Int&) const = default;

 private:
  int m_Current = 0;
  int m_Default = 0;
};

/// A whole number kept between a minimum and a maximum when written.
struct IntRange {
  HEARTH_STRUCT(IntRange)
  IntRange() = default;
  IntRange(int current, int min, int max) : m_Current(current), m_Min(min), m_Max(max) {}

  int Current() const { return m_Current; }
  /// Stores `current` clamped to Min..Max.
  void SetCurrent(int current);
  int Min() const { return m_Min; }
  void SetMin(int min) { m_Min = min; }
  int Max() const { return m_Max; }
  void SetMax(int max) { m_Max = max; }
  /// Current / Max; 0 when the maximum is 0.
  float Ratio() const;
  /// "{Current} / {Max}".
  std::string ToString() const;
  bool operator==(const IntRange&) const = default;

 private:
  int m_Current = 0;
  int m_Min = 0;
  int m_Max = 0;
};

/// A source of random whole numbers from Min (included) to Max (excluded).
struct RandomInt {
  HEARTH_STRUCT(RandomInt)
  RandomInt() = default;
  RandomInt(int min, int max) : m_Min(min), m_Max(max) {}

  int Min() const { return m_Min; }
  int Max() const { return m_Max; }
  /// A fresh number from the current world's generator; Min when Max <= Min.
  int RandomValue() const;
  /// The same from a given generator.
  int RandomValue(hearth::Rng& rng) const;
  /// "{Min} - {Max}".
  std::string ToString() const;
  bool operator==(const RandomInt&) const = default;

 private:
  int m_Min = 0;
  int m_Max = 0;
};

/// A float with a default: durability and fuel clocks.
struct Float {
  HEARTH_STRUCT(Float)
  Float() = default;
  Float(float current, float defaultValue) : m_Current(current), m_Default(defaultValue) {}

  float Current() const { return m_Current; }
  /// Stored unchanged.
  void SetCurrent(float current) { m_Current = current; }
  float Default() const { return m_Default; }
  /// Current / Default, the share left; 0 when the default is 0.
  float Ratio() const;
  /// Current in general format.
  std::string ToString() const;
  bool operator==(const Float&) const = default;

 private:
  float m_Current = 0;
  float m_Default = 0;
};

/// A float kept between a minimum and a maximum when written.
struct FloatRange {
  HEARTH_STRUCT(FloatRange)
  FloatRange() = default;
  FloatRange(float current, float min, float max) : m_Current(current), m_Min(min), m_Max(max) {}

  float Current() const { return m_Current; }
  /// Stores `current` clamped to Min..Max.
  void SetCurrent(float current);
  float Min() const { return m_Min; }
  void SetMin(float min) { m_Min = min; }
  float Max() const { return m_Max; }
  void SetMax(float max) { m_Max = max; }
  /// Current / Max; 0 when the maximum is 0.
  float Ratio() const;
  /// "{Current} / {Max}".
  std::string ToString() const;
  bool operator==(const FloatRange&) const = default;

 private:
  float m_Current = 0;
  float m_Min = 0;
  float m_Max = 0;
};

/// A source of random floats between Min and Max, both included.
struct RandomFloat {
  HEARTH_STRUCT(RandomFloat)
  RandomFloat() = default;
  RandomFloat(float min, float max) : m_Min(min), m_Max(max) {}

  float Min() const { return m_Min; }
  float Max() const { return m_Max; }
  /// A fresh float from the current world's generator.
  float RandomValue() const;
  /// The same from a given generator.
  float RandomValue(hearth::Rng& rng) const;
  /// "{Min} - {Max}".
  std::string ToString() const;
  bool operator==(const RandomFloat&) const = default;

 private:
  float m_Min = 0;
  float m_Max = 0;
};

/// A sound clip held by a property.
using SoundClip = hearth::Ref<hearth::AudioClip>;

/// Anything `SetValue` can store; the alternative must fit the kind it is stored as.
using Payload =
    std::variant<std::monostate, bool, ItemProperty::Int, ItemProperty::IntRange, ItemProperty::RandomInt,
                 ItemProperty::Float, ItemProperty::FloatRange, ItemProperty::RandomFloat, std::string, SoundClip>;

/// One named, typed property of one item. Copies are clones: same name, kind and members,
/// with a `Changed` message of their own that nobody listens to yet.
class Value {
 public:
  /// Sent with the value itself by `SetValue`.
  Message<Value&> Changed;

  Value() = default;
  /// A value whose member of kind `type` holds `payload` (the member's default when empty).
  Value(std::string name, ItemProperty::Type type, const Payload& payload = {});
  Value(const Value& other);
  /// Copies name, kind and members; this value keeps its own listeners.
  Value& operator=(const Value& other);

  const std::string& Name() const { return m_Name; }
  ItemProperty::Type Type() const { return m_Type; }
  bool Bool() const { return m_Bool; }
  ItemProperty::Int Int() const { return m_Int; }
  ItemProperty::IntRange IntRange() const { return m_IntRange; }
  ItemProperty::RandomInt RandomInt() const { return m_RandomInt; }
  ItemProperty::Float Float() const { return m_Float; }
  ItemProperty::FloatRange FloatRange() const { return m_FloatRange; }
  ItemProperty::RandomFloat RandomFloat() const { return m_RandomFloat; }
  const std::string& String() const { return m_String; }
  const SoundClip& Sound() const { return m_Sound; }

  /// Stores `value` into the member that `type` selects (which need not be this value's own
  /// kind) and sends `Changed`. `None` stores and sends nothing; `Sound` stores nothing but
  /// sends. A payload of another kind than `type` is a programming error: it is logged, nothing
  /// is stored or sent, and the answer is false.
  bool SetValue(ItemProperty::Type type, const Payload& value);
  bool SetValue(ItemProperty::Type type, const char* text) { return SetValue(type, Payload(std::string(text))); }

  /// A new value with the same name, kind and members and an empty `Changed`.
  Value GetClone() const { return Value(*this); }

  /// The text form of this value's own kind; `None` and `Sound` give the name.
  std::string ToString() const;

  /// Same name, kind and members (listeners are not compared).
  bool SameContent(const Value& other) const;

 private:
  void CopyMembers(const Value& other);
  // Fills the member `type` selects, without a message; false for a payload of another kind.
  bool Store(ItemProperty::Type type, const Payload& value);

  std::string m_Name;
  ItemProperty::Type m_Type = ItemProperty::Type::None;
  bool m_Bool = false;
  ItemProperty::Int m_Int;
  ItemProperty::IntRange m_IntRange;
  ItemProperty::RandomInt m_RandomInt;
  ItemProperty::Float m_Float;
  ItemProperty::FloatRange m_FloatRange;
  ItemProperty::RandomFloat m_RandomFloat;
  std::string m_String;
  SoundClip m_Sound;
};

}  // namespace Emberwild::ItemProperty

namespace hearth {
/// Content files name the kinds ("Float") or give their numbers.
template <>
struct EnumNames<Emberwild::ItemProperty::Type> {
  static std::span<const std::pair<const char*, int>> Get();
};
}  // namespace hearth
