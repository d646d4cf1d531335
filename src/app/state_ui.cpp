// State section of the widgets: the selection, the pointer, and the buttons, toggles,
// sliders and windows of the active objects.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "framework/window.h"
#include "hearth/ui_button.h"
#include "hearth/ui_event_system.h"
#include "hearth/ui_slider.h"
#include "hearth/ui_toggle.h"
#include "hearth/world.h"

namespace app {
namespace {

nlohmann::json PathOrNull(const hearth::GameObject* object) {
  return object != nullptr ? nlohmann::json(object->Path()) : nlohmann::json(nullptr);
}

// The fields shared by buttons, toggles and sliders. WriteUi adds isOn or value to the returned
// object, so a new common field belongs here and a field of one kind belongs in its own loop.
nlohmann::json Widget(const hearth::Selectable& widget) {
  return {{"path", widget.GetGameObject().Path()},
          {"interactable", widget.IsInteractable()},
          {"state", hearth::SelectionStateName(widget.VisualState())}};
}

// The first five keys are written with or without an event system: "eventSystem" is then false,
// "pointer" is null, and so are "selected" and "under". A reader can rely on the keys being there.
void WriteUi(hearth::World&, nlohmann::json& section) {
  hearth::EventSystem* system = hearth::EventSystem::Current();
  section["eventSystem"] = system != nullptr;
  section["selected"] = PathOrNull(system != nullptr ? system->CurrentSelectedGameObject() : nullptr);
  const bool hasPointer = system != nullptr && system->HasPointer();
  // The position is read only after HasPointer, so a missing pointer shows as null and not as some
  // coordinate. A pointer at 120, 45 is written as the array [120, 45].
  section["pointer"] =
      hasPointer ? nlohmann::json{system->PointerPosition().x, system->PointerPosition().y} : nlohmann::json(nullptr);
  section["under"] = PathOrNull(system != nullptr ? system->ObjectUnderPointer() : nullptr);

  // Starting from an explicit array makes a scene without buttons give [] here; a default json
  // value would stay null. The lists below start the same way.
  nlohmann::json buttons = nlohmann::json::array();
  for (hearth::Button* button : hearth::FindObjectsOfType<hearth::Button>()) buttons.push_back(Widget(*button));
  section["buttons"] = buttons;

  nlohmann::json toggles = nlohmann::json::array();
  for (hearth::Toggle* toggle : hearth::FindObjectsOfType<hearth::Toggle>()) {
    nlohmann::json entry = Widget(*toggle);
    entry["isOn"] = toggle->IsOn();
    toggles.push_back(entry);
  }
  section["toggles"] = toggles;

  nlohmann::json sliders = nlohmann::json::array();
  for (hearth::Slider* slider : hearth::FindObjectsOfType<hearth::Slider>()) {
    nlohmann::json entry = Widget(*slider);
    entry["value"] = slider->Value();
    sliders.push_back(entry);
  }
  section["sliders"] = sliders;

  nlohmann::json windows = nlohmann::json::array();
  for (Emberwild::Window* window : hearth::FindObjectsOfType<Emberwild::Window>()) {
    // A window counts as interactable only while its group has both flags set. With m_Interactable
    // true and m_BlocksRaycasts false the entry says false.
    windows.push_back({{"path", window->GetGameObject().Path()},
                       {"isOpen", window->IsOpen()},
                       {"interactable", window->Group().m_Interactable && window->Group().m_BlocksRaycasts}});
  }
  section["windows"] = windows;
}

StateSection ui("ui", WriteUi);

}  // namespace
}  // namespace app
