/*
 * Keeps the journal that all recorders share and registers their fields by name.
 */
#include "hearth/recorder.h"

namespace hearth_test {

// Created on first use; lines stay until a test clears them.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

HEARTH_REGISTER(Recorder) {
  fields.Add("m_Label", &Recorder::m_Label);
  fields.Add("m_Count", &Recorder::m_Count);
  fields.Add("m_Target", &Recorder::m_Target);
  fields.Add("m_Friend", &Recorder::m_Friend);
}

HEARTH_REGISTER(WeatherAsset) { fields.Add("m_Rain", &WeatherAsset::m_Rain); }

}  // namespace hearth_test
