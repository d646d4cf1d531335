#include "levels/pause_panel.h"

#include "hearth/application.h"
#include "hearth/input.h"
#include "hearth/scene.h"
#include "hearth/time.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "levels/leave_save.h"
#include "player/player_input_handler.h"

namespace Emberwild {

HEARTH_REGISTER(PausePanel) {
  fields.Add("m_Panel", &PausePanel::m_Panel);
  fields.Add("m_PauseButton", &PausePanel::m_PauseButton);
  fields.Add("m_Settings", &PausePanel::m_Settings);
  fields.Add("m_SceneConfig", &PausePanel::m_SceneConfig);
  fields.Handler("Pause", &PausePanel::Pause);
  fields.Handler("Resume", &PausePanel::Resume);
  fields.Handler("TogglePause", &PausePanel::TogglePause);
  fields.Handler("OpenSettings", &PausePanel::OpenSettings);
  fields.Handler("ToMap", &PausePanel::ToMap);
  fields.Handler("Quit", &PausePanel::Quit);
}

namespace {
constexpr int kMapBuildIndex = 1;

PlayerInputHandler* PlayerInput() { return hearth::FindObjectOfType<PlayerInputHandler>(); }

bool InventoryOpen() {
  const InventoryController* inventory = InventoryController::Instance();
  return inventory != nullptr && !inventory->IsClosed();
}
}  // namespace

void PausePanel::Start() {
  if (m_Panel) m_Panel->SetActive(false);
}

// Escape (which the phone's back key also sends) closes what is open, innermost first: the
// settings, then the pause itself. With the bag open it is the bag's, not the pause's.
void PausePanel::Update() {
  if (!hearth::Input::GetKeyDown(hearth::KeyCode::Escape)) return;
  if (!m_Paused) {
    if (!InventoryOpen()) Pause();
    return;
  }
  if (m_Settings && m_Settings->GetGameObject().ActiveSelf()) {
    m_Settings->ClosePanel();
    return;
  }
  Resume();
}

void PausePanel::OnDestroy() {
  // The clock is the run's: a pause must not outlive its level.
  if (m_Paused) hearth::Time::SetTimeScale(m_TimeScaleBefore);
  m_Paused = false;
}

void PausePanel::Pause() { SetPaused(true); }
void PausePanel::Resume() { SetPaused(false); }
void PausePanel::TogglePause() { SetPaused(!m_Paused); }

void PausePanel::OpenSettings() {
  if (m_Settings) m_Settings->OpenPanel();
}

void PausePanel::ToMap() {
  SaveBeforeLeaving();
  SetPaused(false);
  if (m_SceneConfig)
    m_SceneConfig->loadSelectScene();
  else
    hearth::SceneManager::LoadScene(kMapBuildIndex);
}

void PausePanel::Quit() {
  SaveBeforeLeaving();
  hearth::Application::Quit();
}

// The clock stops (and with it the needs, the day and every timed routine); the player's
// input rests, so the bag does not open and the view does not turn behind the page.
void PausePanel::SetPaused(bool paused) {
  if (paused == m_Paused) return;
  m_Paused = paused;
  if (paused) {
    m_TimeScaleBefore = hearth::Time::TimeScale();
    hearth::Time::SetTimeScale(0);
  } else {
    hearth::Time::SetTimeScale(m_TimeScaleBefore);
    if (m_Settings) m_Settings->ClosePanel();
  }
  if (m_Panel) m_Panel->SetActive(paused);
  if (m_PauseButton) m_PauseButton->SetActive(!paused);
  if (PlayerInputHandler* input = PlayerInput()) input->SetEnabled(!paused);
}

void PausePanel::SaveBeforeLeaving() {
  ++m_LeaveSaves;
  m_LastSaveWritten = SaveLevelBeforeLeaving(GetWorld());
}

}  // namespace Emberwild
