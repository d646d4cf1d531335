#pragma once
// Registered types: their names, bases, factories, editor-set fields and bound handlers.

#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "hearth/content_node.h"
#include "hearth/object.h"

namespace hearth {

/// One editor-set field: read from content, copied when a live object is cloned.
struct FieldInfo {
  std::string name;
  std::function<void(void* owner, const ContentNode& node, ReadContext& context)> read;
  std::function<void(const void* source, void* target, const CloneMap& clones)> copy;
};

/// One public handler that buttons and the driver can call by name.
struct HandlerInfo {
  std::string name;
  std::vector<std::string> parameterTypes;
  /// Calls the handler with arguments in text form; false with `error` set on a bad argument.
  std::function<bool(void* owner, const std::vector<std::string>& args, std::string& error)> invoke;
};

/// The record of one registered type.
class TypeInfo {
 public:
  const std::string& Name() const { return m_Name; }
  const TypeInfo* Base() const { return m_Base; }
  /// Dense number of the type, for per-type tables.
  int Id() const { return m_Id; }
  /// This type is `other` or derives from it; constant time.
  bool IsA(const TypeInfo& other) const {
    return other.m_Depth < m_Ancestors.size() && m_Ancestors[other.m_Depth] == &other;
  }
  bool IsAbstract() const { return m_Create == nullptr; }
  /// A new default instance; null for abstract types.
  Object* Create() const { return m_Create ? m_Create() : nullptr; }
  /// The object as a pointer to this type's own class, for field access.
  void* Cast(Object* object) const { return m_Cast(object); }
  const void* Cast(const Object* object) const { return m_Cast(const_cast<Object*>(object)); }

  /// Field of this type or of a base, with the type that declares it.
  const FieldInfo* FindField(std::string_view name, const TypeInfo** owner = nullptr) const;
  const HandlerInfo* FindHandler(std::string_view name, const TypeInfo** owner = nullptr) const;
  const std::vector<FieldInfo>& OwnFields() const { return m_Fields; }
  const std::vector<HandlerInfo>& OwnHandlers() const { return m_Handlers; }
  /// This type and every registered type derived from it.
  const std::vector<const TypeInfo*>& Subtypes() const;

 private:
  friend class TypeRegistry;
  template <class T>
  friend class FieldList;
  std::string m_Name;
  const TypeInfo* m_Base = nullptr;
  std::size_t m_Depth = 0;
  std::vector<const TypeInfo*> m_Ancestors;  // the root first, this type last
  int m_Id = 0;
  Object* (*m_Create)() = nullptr;
  void* (*m_Cast)(Object*) = nullptr;
  std::vector<FieldInfo> m_Fields;
  std::vector<HandlerInfo> m_Handlers;
  mutable std::vector<const TypeInfo*> m_Subtypes;
  mutable std::size_t m_SubtypesGeneration = 0;
};

/// Every registered type, by name.
class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const std::vector<TypeInfo*>& All();
  static std::size_t Generation();

  template <class T>
  static TypeInfo& Define(std::string_view name);

 private:
  friend class Object;
  static TypeInfo& Add(std::string_view name, const TypeInfo* base);
};

template <class T>
bool Object::Is() const {
  return GetType().IsA(T::StaticType());
}

template <class T>
struct FieldCodec;

namespace detail {
template <class T>
T ParseArgument(const std::string& text, bool& ok);
template <class T>
const char* ArgumentTypeName();
}  // namespace detail

/// Registers the fields and handlers of `T` (a registered object type or a plain struct).
template <class T>
class FieldList {
 public:
  explicit FieldList(std::vector<FieldInfo>& fields, std::vector<HandlerInfo>* handlers = nullptr)
      : m_Fields(fields), m_Handlers(handlers) {}

  template <class M>
  FieldList& Add(std::string name, M T::*member) {
    FieldInfo field;
    field.name = std::move(name);
    field.read = [member](void* owner, const ContentNode& node, ReadContext& context) {
      FieldCodec<M>::Read(node, static_cast<T*>(owner)->*member, context);
    };
    field.copy = [member](const void* source, void* target, const CloneMap& clones) {
      FieldCodec<M>::Copy(static_cast<const T*>(source)->*member, static_cast<T*>(target)->*member, clones);
    };
    m_Fields.push_back(std::move(field));
    return *this;
  }

  /// Marks the field just added as holding names of `kind` (a text or a list of texts, such
  /// as "item"): reading it notes them, so the content check can look each one up.
  FieldList& Names(const char* kind) {
    FieldInfo& field = m_Fields.back();
    field.read = [read = std::move(field.read), kind](void* owner, const ContentNode& node, ReadContext& context) {
      read(owner, node, context);
      context.NoteNames(kind, node);
    };
    return *this;
  }

  /// A public handler bound by name; arguments may be int, float, bool or text.
  template <class R, class... Args>
  FieldList& Handler(std::string name, R (T::*method)(Args...)) {
    HandlerInfo handler;
    handler.name = std::move(name);
    handler.parameterTypes = {detail::ArgumentTypeName<std::decay_t<Args>>()...};
    handler.invoke = [method](void* owner, const std::vector<std::string>& args, std::string& error) {
      if (args.size() != sizeof...(Args)) {
        error = "expects " + std::to_string(sizeof...(Args)) + " argument(s), got " + std::to_string(args.size());
        return false;
      }
      return Invoke(static_cast<T*>(owner), method, args, error, std::index_sequence_for<Args...>{});
    };
    m_Handlers->push_back(std::move(handler));
    return *this;
  }

 private:
  template <class R, class... Args, std::size_t... I>
  static bool Invoke(T* owner, R (T::*method)(Args...), const std::vector<std::string>& args, std::string& error,
                     std::index_sequence<I...>) {
    bool ok = true;
    std::tuple<std::decay_t<Args>...> values{detail::ParseArgument<std::decay_t<Args>>(args[I], ok)...};
    if (!ok) {
      error = "bad argument";
      return false;
    }
    (owner->*method)(std::get<I>(values)...);
    return true;
  }

  std::vector<FieldInfo>& m_Fields;
  std::vector<HandlerInfo>* m_Handlers;
};

template <class T>
TypeInfo& TypeRegistry::Define(std::string_view name) {
  TypeInfo& info = Add(name, &T::RegisteredBase::StaticType());
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.m_Create = []() -> Object* { return new T(); };
  }
  info.m_Cast = [](Object* object) -> void* { return static_cast<T*>(object); };
  FieldList<T> fields(info.m_Fields, &info.m_Handlers);
  T::RegisterFields(fields);
  return info;
}

/// Defines the type record of a class declared with HEARTH_TYPE and opens its field list:
/// `HEARTH_REGISTER(Tipsys) { fields.Add("tipText", &Tipsys::tipText); }`
#define HEARTH_REGISTER(Type)                                                              \
  const ::hearth::TypeInfo& Type::StaticType() {                                           \
    static const ::hearth::TypeInfo& info = ::hearth::TypeRegistry::Define<Type>(#Type);   \
    return info;                                                                           \
  }                                                                                        \
  [[maybe_unused]] static const ::hearth::TypeInfo& hearth_registered_##Type = Type::StaticType(); \
  void Type::RegisterFields([[maybe_unused]] ::hearth::FieldList<Type>& fields)

/// Declares the field list of a plain struct used as a field type (a sound list, a curve).
#define HEARTH_STRUCT(Type) static void RegisterFields(::hearth::FieldList<Type>& fields);
/// Opens the field list of a struct declared with HEARTH_STRUCT.
#define HEARTH_STRUCT_FIELDS(Type) void Type::RegisterFields([[maybe_unused]] ::hearth::FieldList<Type>& fields)

namespace detail {
template <class T>
T ParseArgument(const std::string& text, bool& ok) {
  if constexpr (std::is_same_v<T, std::string>) {
    return text;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (text == "true" || text == "1") return true;
    if (text != "false" && text != "0") ok = false;
    return false;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(ParseArgument<int>(text, ok));
  } else {
    static_assert(std::is_arithmetic_v<T>, "handler arguments are int, float, bool or text");
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) ok = false;
    return value;
  }
}
template <class T>
const char* ArgumentTypeName() {
  if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_floating_point_v<T>) return "float";
  else return "int";
}
}  // namespace detail

}  // namespace hearth
