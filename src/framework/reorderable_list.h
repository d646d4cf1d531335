#pragma once
/// Editor-set lists: a component declares one as a field and its content file fills it,
/// either with a plain array or as `{ "m_List": [...] }`.

#include <cassert>
#include <string>
#include <type_traits>
#include <vector>

#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/transform.h"

namespace Emberwild {

/// A list of T set in the editor; everything is forwarded to the underlying `List()`.
template <class T>
class ReorderableGenericList {
 public:
  using value_type = T;
  using Container = std::vector<T>;

  /// Starts empty; the content file provides the elements.
  ReorderableGenericList() = default;

  typename Container::reference operator[](int index) {
    assert(index >= 0 && index < Count());
    return m_List[static_cast<typename Container::size_type>(index)];
  }
  typename Container::const_reference operator[](int index) const {
    assert(index >= 0 && index < Count());
    return m_List[static_cast<typename Container::size_type>(index)];
  }

  int Count() const noexcept { return static_cast<int>(m_List.size()); }

  /// The underlying list itself.
  Container& List() noexcept { return m_List; }
  const Container& List() const noexcept { return m_List; }

  auto begin() noexcept { return m_List.begin(); }
  auto end() noexcept { return m_List.end(); }
  auto begin() const noexcept { return m_List.begin(); }
  auto end() const noexcept { return m_List.end(); }

 private:
  Container m_List;
};

/// Editor-set flags.
class ReorderableBoolList final : public ReorderableGenericList<bool> {};
/// Editor-set integers.
class ReorderableIntList final : public ReorderableGenericList<int> {};
/// Editor-set numbers.
class ReorderableFloatList final : public ReorderableGenericList<float> {};
/// Editor-set texts, such as collection names and required categories.
class ReorderableStringList final : public ReorderableGenericList<std::string> {};
/// Editor-set 2D vectors.
class ReorderableVector2List final : public ReorderableGenericList<hearth::Vector2> {};
/// Editor-set 3D vectors.
class ReorderableVector3List final : public ReorderableGenericList<hearth::Vector3> {};
/// Editor-set rotations.
class ReorderableQuaternionList final : public ReorderableGenericList<hearth::Quaternion> {};
/// Editor-set references to scene transforms.
class ReorderableTransformList final : public ReorderableGenericList<hearth::Ref<hearth::Transform>> {};

// ReorderableItemToAddList (the starting items) goes here once the item model exists.

}  // namespace Emberwild

namespace hearth {

/// Reads and clones an editor-set list as the vector it wraps.
template <class L>
requires std::is_base_of_v<Emberwild::ReorderableGenericList<typename L::value_type>, L>
struct FieldCodec<L> {
  using Elements = FieldCodec<std::vector<typename L::value_type>>;

  static void Read(const ContentNode& node, L& value, ReadContext& context) {
    if (node.IsObject() && node.Has("m_List")) {
      Elements::Read(node.Get("m_List"), value.List(), context);
      return;
    }
    Elements::Read(node, value.List(), context);
  }
  static void Copy(const L& source, L& target, const CloneMap& clones) {
    Elements::Copy(source.List(), target.List(), clones);
  }
};

}  // namespace hearth
