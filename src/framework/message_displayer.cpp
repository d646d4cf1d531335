#include "framework/message_displayer.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/time.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"

namespace Emberwild {

HEARTH_REGISTER(MessageDisplayer) {
  fields.Add("m_MessageTemplate", &MessageDisplayer::m_MessageTemplate);
  fields.Add("m_Container", &MessageDisplayer::m_Container);
  fields.Add("m_BaseColor", &MessageDisplayer::m_BaseColor);
  fields.Add("m_FadeDelay", &MessageDisplayer::m_FadeDelay);
  fields.Add("m_FadeSpeed", &MessageDisplayer::m_FadeSpeed);
}

// ---------------------------------------------------------------- handlers

void MessageDisplayer::PushMessage(const std::string& message, hearth::Color color, float lineHeight) {
  if (!CanPush()) return;
  if (color == hearth::Color::Clear()) color = m_BaseColor;
  hearth::Transform* container = m_Container ? m_Container.Get() : &GetTransform();
  hearth::GameObject* object = hearth::Instantiate(*m_MessageTemplate, container);
  object->SetActive(true);

  Line line;
  line.object = object;
  line.text = object->GetComponentInChildren<hearth::Text>(true);
  line.group = object->GetComponent<hearth::CanvasGroup>();
  if (!line.group) line.group = object->AddComponent<hearth::CanvasGroup>();
  line.text->m_Text = message;
  line.text->m_Color = hearth::Color(color.r, color.g, color.b, 1);
  // The height is the row's, not the label's line spacing (a multiple of its font size): a
  // two-line message pushed with 48 would otherwise draw its second line far off the screen.
  line.group->m_Alpha = std::clamp(color.a, 0.0f, 1.0f);
  line.shownAt = hearth::Time::NowAsDouble();
  line.lineHeight = RowHeight(lineHeight);
  DropGone();
  m_Lines.push_back(line);
  Stack();
}

std::vector<MessageLine> MessageDisplayer::Lines() const {
  std::vector<MessageLine> lines;
  for (const Line& line : m_Lines) {
    if (!line.object || !line.text || !line.group) continue;
    lines.push_back({line.text->m_Text, line.text->m_Color, line.group->m_Alpha, line.lineHeight});
  }
  return lines;
}

// ---------------------------------------------------------------- every frame

void MessageDisplayer::Update() {
  const double now = hearth::Time::NowAsDouble();
  const float fade = std::max(m_FadeSpeed, 0.0f) * hearth::Time::DeltaTime();
  for (Line& line : m_Lines) {
    if (!line.object || !line.group || now - line.shownAt < m_FadeDelay) continue;
    line.group->m_Alpha = std::max(line.group->m_Alpha - fade, 0.0f);
    if (line.group->m_Alpha <= 0) hearth::Destroy(line.object.Get());
  }
  DropGone();
  Stack();
}

// ---------------------------------------------------------------- helpers

bool MessageDisplayer::CanPush() {
  if (m_MessageTemplate && m_MessageTemplate->GetComponentInChildren<hearth::Text>(true)) return true;
  if (!m_ReportedMissing) {
    m_ReportedMissing = true;
    hearth::Log::Warning("[MessageDisplayer] - The message template with a Text is not set; messages are not shown.");
  }
  return false;
}

float MessageDisplayer::RowHeight(float asked) const {
  constexpr float kTallest = 400;
  if (std::isfinite(asked) && asked > 0) return std::min(asked, kTallest);
  const hearth::RectTransform* own =
      m_MessageTemplate ? m_MessageTemplate->GetComponent<hearth::RectTransform>() : nullptr;
  return own != nullptr ? std::clamp(own->SizeDelta().y, 1.0f, kTallest) : 30.0f;
}

// Copies of one template would all sit at its place, drawn over each other: each line gets its
// own row instead, laid from the bottom of the list upwards, newest first. A line destroyed this
// frame still holds its row until it is gone, so the others do not jump under a fading one.
void MessageDisplayer::Stack() {
  const hearth::Transform* container = m_Container ? m_Container.Get() : &GetTransform();
  auto* list = container->GetGameObject().GetComponent<hearth::RectTransform>();
  if (list == nullptr) return;
  const float room = list->Size().y;
  float bottom = 0;
  for (auto line = m_Lines.rbegin(); line != m_Lines.rend(); ++line) {
    if (!line->object || !line->text) continue;
    auto* rect = line->object->GetComponent<hearth::RectTransform>();
    if (rect == nullptr) continue;
    const float height = line->lineHeight;
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({0, height});
    rect->SetAnchoredPosition({0, bottom});
    line->text->SetEnabled(bottom + height <= room + 0.5f);
    bottom += height;
  }
}

void MessageDisplayer::DropGone() {
  std::erase_if(m_Lines, [](const Line& line) { return !line.object; });
}

}  // namespace Emberwild
