/*
 * Builds a modal panel out of UI objects and turns a click or a key into one stored choice. The
 * constructor lays out the canvas, backdrop, title, message and buttons through Place, Label and
 * AddButton, which nest each object under its parent. Clicks and the key handlers write the same
 * m_Choice, so the latest input wins, and the owner learns of it by asking Choice(). Whether there
 * is a good copy is settled at construction: without one there is no continue button, and
 * m_Continue stays null.
 */
#include "app/damaged_save_panel.h"

#include "hearth/ui_button.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_event_system.h"
#include "hearth/ui_image.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"

namespace app {
namespace {

// Every text of the panel, in both languages.
struct PanelTexts {
  const char* title;
  // Opens the message; the error text follows on the next line, then a blank line and either
  // `offer` or `noCopy`.
  const char* kept;
  const char* offer;
  const char* noCopy;
  const char* continueLabel;
  const char* quitLabel;
};

// Filled by position, so the strings here and in kChinese must keep the order of the fields in
// PanelTexts.
constexpr PanelTexts kEnglish{
    "Your saved game is damaged",
    "It was left exactly as it is.",
    "You can continue from its last good copy, taken when the game last started. The damaged file "
    "is kept beside it under a dated name.",
    "There is no last good copy to continue from.",
    "Continue from the last good copy",
    "Quit",
};

constexpr PanelTexts kChinese{
    "存档已损坏",
    "存档文件保持原样，没有任何改动。",
    "可以从上次启动游戏时留下的完好副本继续。损坏的文件会以带日期的名字保留在旁边。",
    "没有可以继续的完好副本。",
    "从完好副本继续",
    "退出",
};

constexpr float kPanelWidth = 820;
constexpr float kPanelHeight = 420;

// Create is given no world, which is why the constructor needs its own world to be the current
// one.
hearth::GameObject& Place(const std::string& name, hearth::GameObject& parent, hearth::Vector2 position,
                          hearth::Vector2 size) {
  hearth::GameObject& object = hearth::GameObject::Create(name);
  object.GetTransform().SetParent(&parent.GetTransform(), false);
  auto* rect = object.AddComponent<hearth::RectTransform>();
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return object;
}

hearth::Text& Label(hearth::GameObject& object, std::string text, int size, hearth::TextAnchor alignment) {
  auto* label = object.AddComponent<hearth::Text>();
  label->m_Text = std::move(text);
  label->m_FontSize = size;
  label->m_Alignment = alignment;
  return *label;
}

}  // namespace

DamagedSavePanel::DamagedSavePanel(hearth::World& world, const std::string& error, bool hasLastGood, bool english) {
  const PanelTexts& texts = english ? kEnglish : kChinese;
  hearth::GameObject& canvasObject = world.CreateGameObject("Damaged Save");
  canvasObject.AddComponent<hearth::Canvas>()->m_SortingOrder = 1000;
  world.CreateGameObject("EventSystem").AddComponent<hearth::EventSystem>();

  // The backdrop covers the screen, so nothing behind the panel can be clicked.
  hearth::GameObject& backdrop = Place("Backdrop", canvasObject, {0, 0}, {0, 0});
  // Anchors at opposite corners with a zero size delta make the backdrop follow its parent's size,
  // whatever the screen is.
  auto* backdropRect = backdrop.GetComponent<hearth::RectTransform>();
  backdropRect->SetAnchorMin({0, 0});
  backdropRect->SetAnchorMax({1, 1});
  backdrop.AddComponent<hearth::Image>()->m_Color = {0.05f, 0.04f, 0.04f, 1};

  hearth::GameObject& panel = Place("Panel", canvasObject, {0, 0}, {kPanelWidth, kPanelHeight});
  panel.AddComponent<hearth::Image>()->m_Color = {0.18f, 0.15f, 0.13f, 1};
  // Taking 60 off the panel's width leaves a margin of 30 on each side of the text.
  Label(Place("Title", panel, {0, 160}, {kPanelWidth - 60, 50}), texts.title, 30, hearth::TextAnchor::MiddleCenter)
      .m_Color = {1, 0.75f, 0.4f, 1};
  const std::string body = std::string(texts.kept) + "\n" + error + "\n\n" + (hasLastGood ? texts.offer : texts.noCopy);
  m_Message = &Label(Place("Message", panel, {0, 15}, {kPanelWidth - 60, 220}), body, 17, hearth::TextAnchor::UpperLeft);

  // x is a button's centre: Continue, 460 wide at -130, spans -360 to 100, and Quit, 200 wide at
  // 250, spans 150 to 350. That leaves a gap of 50, inside the panel's half width of 410.
  if (hasLastGood) {
    m_Continue = &AddButton(panel, "Continue", texts.continueLabel, -130, DamagedSaveChoice::ContinueFromLastGood);
    m_Quit = &AddButton(panel, "Quit", texts.quitLabel, 250, DamagedSaveChoice::Quit);
  } else {
    m_Quit = &AddButton(panel, "Quit", texts.quitLabel, 0, DamagedSaveChoice::Quit);
  }
}

// The button pointer doubles as the record of what is offered, so Enter changes nothing when there
// is no good copy.
void DamagedSavePanel::OnEnter() {
  if (m_Continue != nullptr) m_Choice = DamagedSaveChoice::ContinueFromLastGood;
}

hearth::GameObject& DamagedSavePanel::AddButton(hearth::GameObject& parent, const std::string& name, const char* label,
                                                float x, DamagedSaveChoice choice) {
  // Width and colour both follow from the choice, so a further choice would get the wide, bright
  // look of Continue.
  const float width = choice == DamagedSaveChoice::Quit ? 200 : 460;
  hearth::GameObject& object = Place(name, parent, {x, -160}, {width, 56});
  auto* image = object.AddComponent<hearth::Image>();
  image->m_Color = choice == DamagedSaveChoice::Quit ? hearth::Color{0.35f, 0.3f, 0.28f, 1} : hearth::Color{0.75f, 0.45f, 0.15f, 1};
  auto* button = object.AddComponent<hearth::Button>();
  button->m_TargetGraphic = image;
  // The listener keeps `this`, so the panel must stay at its address for as long as the button can
  // be clicked.
  button->m_OnClick.AddListener([this, choice] { m_Choice = choice; });
  Label(Place("Label", object, {0, 0}, {width, 56}), label, 20, hearth::TextAnchor::MiddleCenter);
  return object;
}

}  // namespace app
