#pragma once
// The root of everything the world owns, and the handle that cannot dangle.

#include <memory>
#include <string>

namespace hearth {

class TypeInfo;

/// Declares a registered type inside its class: its type record and its field list.
/// `Base` is the nearest registered base class. Pair it with HEARTH_REGISTER in the .cpp.
#define HEARTH_TYPE(Type, Base)                                                   \
 public:                                                                          \
  using RegisteredBase = Base;                                                    \
  static const ::hearth::TypeInfo& StaticType();                                  \
  const ::hearth::TypeInfo& GetType() const override { return StaticType(); }     \
  static void RegisterFields(::hearth::FieldList<Type>& fields);

template <class T>
class FieldList;

/// Base of scene objects, components and data assets: an identifier and a life token.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// The registered type of this object.
  virtual const TypeInfo& GetType() const;
  static const TypeInfo& StaticType();

  /// Deterministic identifier: the same scene object has the same one on every load.
  int GetInstanceID() const { return m_InstanceId; }
  /// False once the object has been destroyed.
  bool IsAlive() const { return *m_Alive; }
  /// True when this object's type is `T` or derives from it.
  template <class T>
  bool Is() const;

  /// The shared flag that handles read; false once the object is destroyed.
  const std::shared_ptr<bool>& LifeToken() const { return m_Alive; }

 private:
  friend class World;
  friend class ContentLoader;
  std::shared_ptr<bool> m_Alive;
  int m_InstanceId = 0;
};

/// A handle to an object that reads as null once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : m_Ptr(object) {
    if (object != nullptr) m_Alive = object->LifeToken();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The object, or null when it was never set or has been destroyed.
  T* Get() const { return m_Alive && *m_Alive ? m_Ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// Handles compare by the object they refer to; all dead or empty handles are equal.
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { *this = Ref(); }

 private:
  T* m_Ptr = nullptr;
  std::shared_ptr<bool> m_Alive;
};

}  // namespace hearth
