#pragma once
// A test behaviour that writes every lifecycle call into a shared journal.

#include <filesystem>
#include <string>
#include <vector>

#include "hearth/resources.h"
#include "hearth/world.h"

namespace hearth_test {

/// Lines such as "eyes.Awake", in call order.
std::vector<std::string>& Journal();

class Recorder : public hearth::Behaviour {
  HEARTH_TYPE(Recorder, hearth::Behaviour)
 public:
  std::string m_Label;
  int m_Count = 0;
  hearth::Ref<Recorder> m_Target;
  hearth::Ref<hearth::GameObject> m_Friend;
  int updates = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) { Journal().push_back(m_Label + "." + what); }
};

class WeatherAsset : public hearth::DataAsset {
  HEARTH_TYPE(WeatherAsset, hearth::DataAsset)
 public:
  float m_Rain = 0;
};

/// The content folder of the engine tests.
inline std::string TestContent() {
  return (std::filesystem::path(EMBERWILD_SOURCE_DIR) / "tests" / "hearth" / "content").string();
}

}  // namespace hearth_test
