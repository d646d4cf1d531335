#include "levels/scene_cofig.h"

#include <fmt/format.h>

#include "hearth/log.h"
#include "hearth/resources.h"
#include "hearth/world.h"

HEARTH_REGISTER(SceneCofig) {
  fields.Add("loadui", &SceneCofig::loadui);
  fields.Add("loadprogress", &SceneCofig::loadprogress);
  fields.Add("percentText", &SceneCofig::percentText);
  fields.Handler("loadstartscene", &SceneCofig::loadstartscene);
  fields.Handler("loadSelectScene", &SceneCofig::loadSelectScene);
  fields.Handler("loadForestScene", &SceneCofig::loadForestScene);
  fields.Handler("loadSnowScene", &SceneCofig::loadSnowScene);
}

namespace {
constexpr int kMapBuildIndex = 1;
// A load held back from taking over reports this once it is ready.
constexpr float kReadyProgress = 0.9f;
}  // namespace

// ---------------------------------------------------------------- handlers

void SceneCofig::loadstartscene() { hearth::SceneManager::LoadScene(kMapBuildIndex); }

void SceneCofig::loadSelectScene() {
  // The load frees this component with its scene: what follows may use only the world.
  hearth::World& world = GetWorld();
  if (hearth::SceneManager::LoadScene(kMapBuildIndex)) world.GetResources().ReleaseUnused(false);
}

void SceneCofig::loadForestScene() { LoadInBackground("forest2"); }

void SceneCofig::loadSnowScene() { LoadInBackground("snow"); }

float SceneCofig::Progress() const { return m_Operation != nullptr ? m_Operation->progress : 0.0f; }

// A second press while the loading screen is up would start a second load of the whole level
// behind the first; it is ignored.
void SceneCofig::LoadInBackground(const std::string& scene) {
  if (m_Loading) return;
  std::shared_ptr<hearth::AsyncOperation> operation = hearth::SceneManager::LoadSceneAsync(scene);
  if (operation == nullptr) {
    hearth::Log::Error("[SceneCofig] - cannot load the scene '" + scene + "'");
    return;
  }
  m_Scene = scene;
  m_Loading = true;
  m_Shown = 0;
  m_Target = 0;
  if (loadui) loadui->SetActive(true);
  operation->allowSceneActivation = false;
  m_Operation = operation;
  StartRoutine(C_LoadScene(std::move(operation)));
}

void SceneCofig::Show(int percent) {
  if (percentText) percentText->m_Text = fmt::format("{}%", percent);
  if (loadprogress) loadprogress->SetFillAmount(static_cast<float>(percent) / 100.0f);
}

// ---------------------------------------------------------------- routines

// The bar never jumps: one percent a frame up to what the load reports, then on to 100 once
// it is ready, so even an instant load shows every step from 1% to 100%.
hearth::Routine SceneCofig::C_LoadScene(std::shared_ptr<hearth::AsyncOperation> operation) {
  while (operation->progress < kReadyProgress) {
    if (operation->failed) {
      // The scene's content is broken: the map stays usable instead of a bar that never moves.
      hearth::Log::Error("[SceneCofig] - the scene '" + m_Scene + "' did not load: " + operation->error);
      m_Loading = false;
      if (loadui) loadui->SetActive(false);
      co_return;
    }
    hearth::Log::Info(fmt::format("{}", operation->progress));
    m_Target = static_cast<int>(operation->progress * 100);
    if (m_Shown >= m_Target) {
      co_await hearth::EndOfFrame();
      continue;
    }
    while (m_Shown < m_Target) {
      Show(++m_Shown);
      co_await hearth::EndOfFrame();
    }
  }
  m_Target = 100;
  while (m_Shown < m_Target) {
    Show(++m_Shown);
    co_await hearth::EndOfFrame();
  }
  operation->allowSceneActivation = true;
}
