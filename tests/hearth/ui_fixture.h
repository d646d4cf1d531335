#pragma once
// A screen-sized canvas with an event system, and widgets placed by their screen rectangle.

#include <string>

#include "hearth/screen.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_event_system.h"
#include "hearth/ui_image.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"

namespace hearth_test {

/// A 1280 x 720 screen; restored for the next test.
struct ScreenSize {
  ScreenSize(int width = 1280, int height = 720) { hearth::Screen::SetSize(width, height); }
  ~ScreenSize() {
    hearth::Screen::SetSize(1280, 720);
    hearth::Screen::SetDpi(0);
    hearth::Screen::SetSafeInsets(0, 0, 0, 0);
  }
};

/// A world with one canvas at scale 1 and one event system.
class UiScene {
 public:
  UiScene() {
    canvasObject = &hearth::GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<hearth::Canvas>();
    hearth::GameObject& systemObject = hearth::GameObject::Create("EventSystem");
    events = systemObject.AddComponent<hearth::EventSystem>();
  }

  /// A widget whose rectangle covers [x, x + width) x [y, y + height) of its parent (the canvas
  /// by default), with an Image unless told otherwise.
  hearth::GameObject& Widget(const std::string& name, float x, float y, float width, float height,
                             hearth::GameObject* parent = nullptr, bool image = true) {
    hearth::GameObject& object = hearth::GameObject::Create(name);
    object.GetTransform().SetParent(&(parent != nullptr ? *parent : *canvasObject).GetTransform(), false);
    auto* rect = object.AddComponent<hearth::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({x, y});
    rect->SetSizeDelta({width, height});
    if (image) object.AddComponent<hearth::Image>();
    return object;
  }

  template <class T>
  T& Add(hearth::GameObject& object) {
    return *object.AddComponent<T>();
  }

  ScreenSize screen;
  hearth::World world;
  hearth::GameObject* canvasObject = nullptr;
  hearth::Canvas* canvas = nullptr;
  hearth::EventSystem* events = nullptr;
};

}  // namespace hearth_test
