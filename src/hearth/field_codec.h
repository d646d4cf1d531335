/*
 * Picks, at compile time, how a field's type is read and copied, through specialisations of
 * FieldCodec. Read takes a node's value into the field and leaves problems in the ReadContext;
 * Copy carries a value from an original to its clone, with the CloneMap to redirect references.
 * Lists and structs hand each element or field on to its own codec, so nested types work by
 * recursion and references inside them are reached too.
 */
#pragma once
// How each kind of editor-set field is read from a content file and copied into a clone.
// A new field type gets a FieldCodec specialisation with Read and Copy.

#include <array>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "hearth/math.h"
#include "hearth/type_registry.h"

namespace hearth {

/// Plain values are copied as they are.
struct PlainCopy {
  // The clone map is ignored, so a type that holds a Ref needs its own Copy; otherwise the clone
  // would still point at the original's objects.
  template <class T>
  static void Copy(const T& source, T& target, const CloneMap&) {
    target = source;
  }
};

template <>
struct FieldCodec<bool> : PlainCopy {
  static void Read(const ContentNode& node, bool& value, ReadContext& context);
};
template <>
struct FieldCodec<int> : PlainCopy {
  static void Read(const ContentNode& node, int& value, ReadContext& context);
};
template <>
struct FieldCodec<float> : PlainCopy {
  static void Read(const ContentNode& node, float& value, ReadContext& context);
};
template <>
struct FieldCodec<double> : PlainCopy {
  static void Read(const ContentNode& node, double& value, ReadContext& context);
};
template <>
struct FieldCodec<std::string> : PlainCopy {
  static void Read(const ContentNode& node, std::string& value, ReadContext& context);
};
template <>
struct FieldCodec<Vector2> : PlainCopy {
  static void Read(const ContentNode& node, Vector2& value, ReadContext& context);
};
template <>
struct FieldCodec<Vector3> : PlainCopy {
  static void Read(const ContentNode& node, Vector3& value, ReadContext& context);
};
template <>
struct FieldCodec<Quaternion> : PlainCopy {
  static void Read(const ContentNode& node, Quaternion& value, ReadContext& context);
};
template <>
struct FieldCodec<Color> : PlainCopy {
  static void Read(const ContentNode& node, Color& value, ReadContext& context);
};

/// Names of an enumeration's values, for content files; specialise to allow names.
template <class E>
struct EnumNames {
  // An enumeration without a specialisation hands ReadEnum an empty list of names.
  static std::span<const std::pair<const char*, int>> Get() { return {}; }
};

namespace detail {
bool ReadEnum(const ContentNode& node, int& value, std::span<const std::pair<const char*, int>> names,
              ReadContext& context);
void ReadReference(const ContentNode& node, const TypeInfo& expected, ReadContext& context,
                   std::function<void(Object*)> assign);
}  // namespace detail

template <class E>
  requires std::is_enum_v<E>
struct FieldCodec<E> : PlainCopy {
  static void Read(const ContentNode& node, E& value, ReadContext& context) {
    // Starts from the current value, which stays in place unless ReadEnum returns true.
    int raw = static_cast<int>(value);
    if (detail::ReadEnum(node, raw, EnumNames<E>::Get(), context)) value = static_cast<E>(raw);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const ContentNode& node, std::vector<T>& value, ReadContext& context);
  static void Copy(const std::vector<T>& source, std::vector<T>& target, const CloneMap& clones) {
    target.resize(source.size());
    // `std::vector<bool>` packs its elements and gives out proxies, so no `bool&` can bind to one;
    // the whole list is assigned instead.
    if constexpr (std::is_same_v<T, bool>) {
      target = source;
    } else {
      for (std::size_t i = 0; i < source.size(); ++i) FieldCodec<T>::Copy(source[i], target[i], clones);
    }
  }
};

namespace detail {
void ExpectArray(const ContentNode& node, ReadContext& context, bool& ok);
}

template <class T>
void FieldCodec<std::vector<T>>::Read(const ContentNode& node, std::vector<T>& value, ReadContext& context) {
  bool ok = true;
  detail::ExpectArray(node, context, ok);
  if (!ok) return;
  // Elements are built in place first so deferred references can bind to their final address.
  value.clear();
  // The list must not be resized after this: a Ref element's callback keeps the address of its
  // slot, and a reallocation would leave it dangling.
  value.resize(node.Size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if constexpr (std::is_same_v<T, bool>) {
      bool element = false;
      FieldCodec<bool>::Read(node.At(i), element, context);
      value[i] = element;
    } else {
      FieldCodec<T>::Read(node.At(i), value[i], context);
    }
  }
}

/// References to other objects and components of the same file, or to data assets by path.
template <class T>
struct FieldCodec<Ref<T>> {
  // `value` is captured by reference, and the assignment may run after this returns, so the field
  // must keep its address until the references are resolved.
  static void Read(const ContentNode& node, Ref<T>& value, ReadContext& context) {
    detail::ReadReference(node, T::StaticType(), context,
                          [&value](Object* object) { value = Ref<T>(static_cast<T*>(object)); });
  }
  static void Copy(const Ref<T>& source, Ref<T>& target, const CloneMap& clones) {
    // A target cloned in the same copy is replaced by its clone; anything else, such as an object
    // outside the copied tree, stays shared with the original.
    auto found = clones.find(source.Get());
    target = found != clones.end() ? Ref<T>(static_cast<T*>(found->second)) : source;
  }
};

/// Field list of a plain struct declared with HEARTH_STRUCT.
template <class S>
const std::vector<FieldInfo>& StructFields() {
  // Built on the first call and shared by later ones.
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> list;
    FieldList<S> builder(list);
    S::RegisterFields(builder);
    return list;
  }();
  return fields;
}

namespace detail {
void ReadStruct(const ContentNode& node, void* value, const std::vector<FieldInfo>& fields, ReadContext& context);
}

template <class S>
concept ContentStruct = requires(FieldList<S>& list) { S::RegisterFields(list); } && !std::is_base_of_v<Object, S>;

template <ContentStruct S>
struct FieldCodec<S> {
  static void Read(const ContentNode& node, S& value, ReadContext& context) {
    detail::ReadStruct(node, &value, StructFields<S>(), context);
  }
  static void Copy(const S& source, S& target, const CloneMap& clones) {
    // Only registered fields are copied; the target keeps its own values in the others.
    for (const FieldInfo& field : StructFields<S>()) field.copy(&source, &target, clones);
  }
};

}  // namespace hearth
