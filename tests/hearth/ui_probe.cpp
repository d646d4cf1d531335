/*
 * Registers the test components' label field and event handlers under string names, and holds the
 * journal that both components write to.
 */
#include "hearth/ui_probe.h"

namespace hearth_test {

std::vector<std::string>& UiJournal() {
  // One list for the whole process: lines stay until a caller clears them.
  static std::vector<std::string> journal;
  return journal;
}

HEARTH_REGISTER(WidgetProbe) { fields.Add("m_Label", &WidgetProbe::m_Label); }

HEARTH_REGISTER(WidgetReceiver) {
  fields.Handler("Say", &WidgetReceiver::Say);
  fields.Handler("Ping", &WidgetReceiver::Ping);
  fields.Handler("SetFlag", &WidgetReceiver::SetFlag);
  fields.Handler("SetLevel", &WidgetReceiver::SetLevel);
  fields.Handler("Pair", &WidgetReceiver::Pair);
}

}  // namespace hearth_test
