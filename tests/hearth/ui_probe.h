#pragma once
// Test components of the widget toolkit: one that writes down every event it receives, and
// one with handlers for widget events to call.

#include <string>
#include <vector>

#include "hearth/component.h"
#include "hearth/ui_events.h"

namespace hearth_test {

/// Lines such as "A.click", in the order the events arrived.
std::vector<std::string>& UiJournal();

/// Receives every pointer and selection event and writes "<label>.<event>".
class WidgetProbe : public hearth::Behaviour,
                    public hearth::PointerEnterHandler,
                    public hearth::PointerExitHandler,
                    public hearth::PointerDownHandler,
                    public hearth::PointerUpHandler,
                    public hearth::PointerClickHandler,
                    public hearth::BeginDragHandler,
                    public hearth::DragHandler,
                    public hearth::EndDragHandler,
                    public hearth::DropHandler,
                    public hearth::SelectHandler,
                    public hearth::DeselectHandler {
  HEARTH_TYPE(WidgetProbe, hearth::Behaviour)
 public:
  std::string m_Label;
  /// The object under the pointer when the last drag ended.
  hearth::Ref<hearth::GameObject> endDragUnder;

  void OnPointerEnter(hearth::PointerEventData&) override { Note("enter"); }
  void OnPointerExit(hearth::PointerEventData&) override { Note("exit"); }
  void OnPointerDown(hearth::PointerEventData&) override { Note("down"); }
  void OnPointerUp(hearth::PointerEventData&) override { Note("up"); }
  void OnPointerClick(hearth::PointerEventData&) override { Note("click"); }
  void OnBeginDrag(hearth::PointerEventData&) override { Note("beginDrag"); }
  void OnDrag(hearth::PointerEventData&) override { Note("drag"); }
  void OnEndDrag(hearth::PointerEventData& data) override {
    endDragUnder = data.pointerCurrentRaycast.gameObject;
    Note("endDrag");
  }
  void OnDrop(hearth::PointerEventData&) override { Note("drop"); }
  void OnSelect(hearth::BaseEventData&) override { Note("select"); }
  void OnDeselect(hearth::BaseEventData&) override { Note("deselect"); }

 private:
  void Note(const char* what) { UiJournal().push_back(m_Label + "." + what); }
};

/// Handlers for widget events; each writes "<handler>(<argument>)".
class WidgetReceiver : public hearth::Behaviour {
  HEARTH_TYPE(WidgetReceiver, hearth::Behaviour)
 public:
  void Say(const std::string& text) { UiJournal().push_back("Say(" + text + ")"); }
  void Ping() { UiJournal().push_back("Ping()"); }
  void SetFlag(bool flag) { UiJournal().push_back(std::string("SetFlag(") + (flag ? "true" : "false") + ")"); }
  void SetLevel(float level) { UiJournal().push_back("SetLevel(" + std::to_string(level).substr(0, 4) + ")"); }
  void Pair(int, int) {}
};

}  // namespace hearth_test
