#pragma once
// The panel the window shows over a damaged saved game: what is wrong, and the choice to
// continue from the last good copy or to quit. Nothing is touched until the player chooses.

#include <string>

namespace hearth {
class Button;
class GameObject;
class Text;
class World;
}  // namespace hearth

namespace app {

/// What the player chose on the panel.
enum class DamagedSaveChoice { Undecided, ContinueFromLastGood, Quit };

/// The panel's widgets, built in a world of their own.
class DamagedSavePanel {
 public:
  /// Builds the panel in `world` (which must be current): `error` says what is wrong;
  /// without a last good copy only "Quit" is offered. Texts in English or Chinese.
  DamagedSavePanel(hearth::World& world, const std::string& error, bool hasLastGood, bool english);

  /// What the player chose so far.
  DamagedSaveChoice Choice() const { return m_Choice; }
  /// Enter continues when that is offered; Escape, or closing the window, quits.
  void OnEnter();
  void OnEscape() { m_Choice = DamagedSaveChoice::Quit; }

  /// The widgets, for the window's tests: null when not offered.
  hearth::GameObject* ContinueButton() const { return m_Continue; }
  hearth::GameObject* QuitButton() const { return m_Quit; }
  /// The text that explains the damage.
  const hearth::Text* Message() const { return m_Message; }

 private:
  hearth::GameObject& AddButton(hearth::GameObject& parent, const std::string& name, const char* label, float x,
                                DamagedSaveChoice choice);

  DamagedSaveChoice m_Choice = DamagedSaveChoice::Undecided;
  hearth::GameObject* m_Continue = nullptr;
  hearth::GameObject* m_Quit = nullptr;
  hearth::Text* m_Message = nullptr;
};

}  // namespace app
