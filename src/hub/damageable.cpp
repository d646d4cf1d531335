#include "hub/damageable.h"

#include "hearth/component.h"
#include "hearth/game_object.h"

std::span<const std::pair<const char*, int>> hearth::EnumNames<Emberwild::ToolPurpose>::Get() {
  static constexpr std::pair<const char*, int> names[] = {{"CutWood", 0}, {"BreakRocks", 1}};
  return names;
}

namespace Emberwild {

template <class T>
T* FindOnObject(const hearth::GameObject* object) {
  if (object == nullptr) return nullptr;
  for (const auto& component : object->Components()) {
    auto* behaviour = dynamic_cast<hearth::Behaviour*>(component.get());
    // A disabled hit box or a felled tree waiting for the end of the frame takes nothing.
    if (behaviour != nullptr && !behaviour->IsEnabled()) continue;
    if (auto* found = dynamic_cast<T*>(component.get())) return found;
  }
  return nullptr;
}

template IDamageable* FindOnObject<IDamageable>(const hearth::GameObject*);
template IToolTarget* FindOnObject<IToolTarget>(const hearth::GameObject*);

}  // namespace Emberwild
