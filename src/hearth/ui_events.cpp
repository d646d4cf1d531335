/*
 * Maps pointer buttons to text and back in two separate spellings, capitalised names paired with
 * numbers and lower-case names for the parser, and decides whether a component may get events.
 */
#include "hearth/ui_events.h"

#include <array>

namespace hearth {
namespace {
constexpr std::array<std::pair<const char*, int>, 3> kButtons{{{"Left", 0}, {"Right", 1}, {"Middle", 2}}};
}  // namespace

std::span<const std::pair<const char*, int>> EnumNames<PointerButton>::Get() { return kButtons; }

const char* PointerButtonName(PointerButton button) {
  switch (button) {
    case PointerButton::Left:
      return "left";
    case PointerButton::Right:
      return "right";
    case PointerButton::Middle:
      return "middle";
  }
  return "left";
}

// The match is exact and case-sensitive; on failure the caller's button keeps its value.
bool ParsePointerButton(std::string_view text, PointerButton& button) {
  for (PointerButton candidate : {PointerButton::Left, PointerButton::Right, PointerButton::Middle}) {
    if (text == PointerButtonName(candidate)) {
      button = candidate;
      return true;
    }
  }
  return false;
}

namespace events {
bool CanReceive(const Component& component) {
  if (!component.IsAlive() || !component.GetGameObject().ActiveInHierarchy()) return false;
  // A component that is not a Behaviour has no enable flag to ask, so the failed cast counts as
  // enabled.
  const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
  return behaviour == nullptr || behaviour->IsEnabled();
}
}  // namespace events

}  // namespace hearth
