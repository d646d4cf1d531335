#include "framework/message_displayer.h"

#include <algorithm>

#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/time.h"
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
  line.text->m_LineHeight = lineHeight;
  line.group->m_Alpha = std::clamp(color.a, 0.0f, 1.0f);
  line.shownAt = hearth::Time::NowAsDouble();
  DropGone();
  m_Lines.push_back(line);
}

std::vector<MessageLine> MessageDisplayer::Lines() const {
  std::vector<MessageLine> lines;
  for (const Line& line : m_Lines) {
    if (!line.object || !line.text || !line.group) continue;
    lines.push_back({line.text->m_Text, line.text->m_Color, line.group->m_Alpha});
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

void MessageDisplayer::DropGone() {
  std::erase_if(m_Lines, [](const Line& line) { return !line.object; });
}

}  // namespace Emberwild
