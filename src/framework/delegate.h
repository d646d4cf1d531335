#pragma once
/// Callbacks that can be removed by identity, and the multicast lists the event primitives use.
///
/// A `Callback<R(Args...)>` is one of three things:
/// - an object and a member function: `Callback<void()>::Bind<&Foo::On_Death>(this)` or
///   `Callback<void()>::Bind(this, &Foo::On_Death)`; both forms make equal callbacks;
/// - a free function: `Callback<void()>(&OnQuit)` or `Callback<void()>::Bind<&OnQuit>()`;
/// - any functor or lambda, stored by value on the heap and shared by the copies.
/// Two callbacks are equal when they call the same function on the same object; a functor
/// callback is equal only to its own copies, so keep it to remove it later.
///
/// A `CallbackList` is copy-on-write: its callbacks sit in one shared block. A notification pins
/// the block and walks it; an add or remove made while a block is pinned writes a fresh copy, so
/// the walk keeps seeing the list as it stood when the notification began. Without concurrent
/// changes a notification allocates nothing and copies nothing. The block's count is not atomic:
/// these lists belong to the main loop, like everything else the game's events touch.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Emberwild {

template <class Signature>
class Callback;

template <class Signature>
class CallbackList;

namespace detail {

/// How a notification hands an argument to each callback: small scalars by value, everything
/// else by const reference, so that one listener can neither move from nor change what the
/// next one receives.
template <class A>
struct CallArgOf {
  using type = const A&;
};
template <class A>
requires std::is_scalar_v<A>
struct CallArgOf<A> {
  using type = A;
};
template <class A>
struct CallArgOf<A&> {
  using type = A&;
};

template <class A>
using CallArg = typename CallArgOf<A>::type;

template <class M>
struct MemberClassOf;
template <class M, class C>
struct MemberClassOf<M C::*> {
  using type = C;
};

template <class T>
inline constexpr bool kIsCallback = false;
template <class S>
inline constexpr bool kIsCallback<Callback<S>> = true;

template <class F>
concept FunctionPointer = std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>;

template <class F, class R, class... A>
concept FunctionPointerFor = FunctionPointer<F> && std::is_invocable_r_v<R, F, CallArg<A>...>;

template <class F, class R, class... A>
concept FunctorFor = !kIsCallback<std::remove_cvref_t<F>> && !FunctionPointer<std::decay_t<F>> &&
                     std::is_invocable_r_v<R, std::decay_t<F>&, CallArg<A>...>;

template <class M, class C, class R, class... A>
concept MethodFor = std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, C*, CallArg<A>...>;

template <class R, class F, class... A>
R InvokeAs(F&& f, A&&... args) {
  if constexpr (std::is_void_v<R>) {
    std::invoke(std::forward<F>(f), std::forward<A>(args)...);
  } else {
    return std::invoke(std::forward<F>(f), std::forward<A>(args)...);
  }
}

}  // namespace detail

/// A callable with identity: made from an object and a member function, a free function, or a functor.
template <class R, class... Args>
class Callback<R(Args...)> {
  static_assert((!std::is_rvalue_reference_v<Args> && ...),
                "a callback of a multicast list cannot take rvalue references");

 public:
  /// An empty callback; lists ignore it, and a filter or tryer set to it is removed.
  Callback() noexcept = default;
  /// An empty callback.
  Callback(std::nullptr_t) noexcept {}

  /// A free function (or any function pointer that accepts these arguments). A null pointer gives an empty callback.
  template <detail::FunctionPointerFor<R, Args...> F>
  Callback(F function) noexcept {
    if (function == nullptr) return;
    SetStored(function);
    m_Invoke = &InvokeStoredFunction<F>;
  }

  /// A functor or lambda, stored by value; its copies share it and compare equal to each other.
  template <detail::FunctorFor<R, Args...> F>
  Callback(F&& functor) {
    using Functor = std::decay_t<F>;
    auto owner = std::make_shared<Functor>(std::forward<F>(functor));
    m_Object = owner.get();
    m_Owner = std::move(owner);
    m_Invoke = &InvokeFunctor<Functor>;
  }

  /// `Method` called on `object`; the call is resolved at compile time.
  template <auto Method, class C>
  static Callback Bind(C* object) noexcept {
    static_assert(detail::MethodFor<decltype(Method), C, R, Args...>, "the method does not fit this callback");
    return MakeBound(object, Method, &InvokeFixedMethod<Method>);
  }

  /// `method` called on `object`; equal to the compile-time form for the same pair.
  template <class C, class M>
  static Callback Bind(C* object, M method) noexcept {
    static_assert(detail::MethodFor<M, C, R, Args...>, "the method does not fit this callback");
    return MakeBound(object, method, &InvokeStoredMethod<M>);
  }

  /// The free function `Function`; equal to a callback made from its pointer.
  template <auto Function>
  static Callback Bind() noexcept {
    static_assert(detail::FunctionPointerFor<decltype(Function), R, Args...>,
                  "the function does not fit this callback");
    return Callback(Function);
  }

  /// Calls the target; the callback must not be empty.
  R operator()(Args... args) const { return Invoke(args...); }

  /// Calls the target with the arguments as a notification passes them.
  R Invoke(detail::CallArg<Args>... args) const {
    assert(m_Invoke != nullptr && "calling an empty callback");
    return m_Invoke(*this, args...);
  }

  explicit operator bool() const noexcept { return m_Invoke != nullptr; }

  // The stored function or method pointer is compared by its bytes: unused bytes stay zero, and
  // the compile-time and run-time bindings of one method store the same pointer.
  friend bool operator==(const Callback& a, const Callback& b) noexcept {
    return a.m_Object == b.m_Object && std::memcmp(a.m_Stored, b.m_Stored, sizeof a.m_Stored) == 0;
  }

 private:
  using Invoker = R (*)(const Callback&, detail::CallArg<Args>...);
  static constexpr std::size_t kStoredSize = 2 * sizeof(void*);

  template <class P>
  void SetStored(P pointer) noexcept {
    static_assert(sizeof(P) <= kStoredSize && std::is_trivially_copyable_v<P>);
    std::memcpy(m_Stored, &pointer, sizeof pointer);
  }

  template <class P>
  P Stored() const noexcept {
    P pointer;
    std::memcpy(&pointer, m_Stored, sizeof pointer);
    return pointer;
  }

  // The object is kept as the class that declares the method, so that binding through a
  // derived pointer and through a base pointer gives the same identity.
  template <class C, class M>
  static Callback MakeBound(C* object, M method, Invoker invoke) noexcept {
    using Owner = typename detail::MemberClassOf<M>::type;
    Callback callback;
    if (object == nullptr || method == nullptr) return callback;
    const Owner* asOwner = object;
    callback.m_Object = const_cast<Owner*>(asOwner);
    callback.SetStored(method);
    callback.m_Invoke = invoke;
    return callback;
  }

  template <class M>
  static auto* ObjectOf(const Callback& self) noexcept {
    return static_cast<typename detail::MemberClassOf<M>::type*>(self.m_Object);
  }

  template <class F>
  static R InvokeStoredFunction(const Callback& self, detail::CallArg<Args>... args) {
    return detail::InvokeAs<R>(self.template Stored<F>(), args...);
  }

  template <class F>
  static R InvokeFunctor(const Callback& self, detail::CallArg<Args>... args) {
    return detail::InvokeAs<R>(*static_cast<F*>(self.m_Object), args...);
  }

  template <auto Method>
  static R InvokeFixedMethod(const Callback& self, detail::CallArg<Args>... args) {
    return detail::InvokeAs<R>(Method, ObjectOf<decltype(Method)>(self), args...);
  }

  template <class M>
  static R InvokeStoredMethod(const Callback& self, detail::CallArg<Args>... args) {
    return detail::InvokeAs<R>(self.template Stored<M>(), ObjectOf<M>(self), args...);
  }

  Invoker m_Invoke = nullptr;
  void* m_Object = nullptr;
  alignas(void*) unsigned char m_Stored[kStoredSize] = {};
  std::shared_ptr<void> m_Owner;
};

/// An ordered multicast list of callbacks with the notification rules of the game's events.
template <class R, class... Args>
class CallbackList<R(Args...)> {
 public:
  using Item = Callback<R(Args...)>;

  CallbackList() noexcept = default;
  CallbackList(const CallbackList& other) noexcept : m_Block(Pin(other.m_Block)) {}
  CallbackList(CallbackList&& other) noexcept : m_Block(std::exchange(other.m_Block, nullptr)) {}
  CallbackList& operator=(CallbackList other) noexcept {
    std::swap(m_Block, other.m_Block);
    return *this;
  }
  ~CallbackList() { Release(m_Block); }

  /// Appends a callback; one added twice is called twice. Empty callbacks are ignored.
  void Add(Item callback) {
    if (!callback) return;
    Writable().push_back(std::move(callback));
  }

  /// Takes away the most recently added occurrence of `callback`; answers whether there was one.
  bool Remove(const Item& callback) {
    if (m_Block == nullptr) return false;
    const auto& items = m_Block->items;
    for (std::size_t i = items.size(); i-- > 0;) {
      if (items[i] == callback) {
        auto& writable = Writable();
        writable.erase(writable.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }

  /// How many callbacks the list holds, duplicates counted.
  int Count() const noexcept { return m_Block == nullptr ? 0 : static_cast<int>(m_Block->items.size()); }
  bool Empty() const noexcept { return Count() == 0; }

  /// Calls every callback in the order of addition, over the list as it stands now.
  void Send(detail::CallArg<Args>... args) const {
    if (Empty()) return;
    const Pinned pinned(m_Block);
    for (const Item& callback : pinned.block->items) callback.Invoke(args...);
  }

  /// Asks the callbacks in order until one answers false; true when all agree (or there are none).
  bool AllAgree(detail::CallArg<Args>... args) const requires std::is_same_v<R, bool> {
    if (Empty()) return true;
    const Pinned pinned(m_Block);
    for (const Item& callback : pinned.block->items) {
      if (!callback.Invoke(args...)) return false;
    }
    return true;
  }

 private:
  struct Block {
    std::uint32_t refs = 1;
    std::vector<Item> items;
  };

  struct Pinned {
    explicit Pinned(Block* b) noexcept : block(Pin(b)) {}
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
    ~Pinned() { Release(block); }
    Block* block;
  };

  static Block* Pin(Block* block) noexcept {
    if (block != nullptr) ++block->refs;
    return block;
  }

  static void Release(Block* block) noexcept {
    if (block != nullptr && --block->refs == 0) delete block;
  }

  // The items to change in place: a block that anyone else still holds is copied first.
  std::vector<Item>& Writable() {
    if (m_Block == nullptr) {
      m_Block = new Block;
    } else if (m_Block->refs > 1) {
      Block* copy = new Block{1, m_Block->items};
      Release(m_Block);
      m_Block = copy;
    }
    return m_Block->items;
  }

  Block* m_Block = nullptr;
};

}  // namespace Emberwild
