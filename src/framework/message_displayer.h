#pragma once
/// The fading list of on-screen messages.

#include <string>
#include <vector>

#include "framework/singleton_behaviour.h"
#include "hearth/canvas_group.h"
#include "hearth/game_object.h"
#include "hearth/math.h"
#include "hearth/ui_text.h"

namespace Emberwild {

/// One line on screen, as the driver reports it.
struct MessageLine {
  std::string text;
  hearth::Color color;
  float alpha = 1;
  /// The height of its row in the list, in the list's units.
  float lineHeight = 0;
};

/// Shows messages as lines that stay a while, then fade out and disappear. On a widget list the
/// lines stack from the list's bottom up, the newest lowest, each row as tall as its line height;
/// lines the list has no room for are hidden until older ones go.
class MessageDisplayer : public SingletonBehaviour<MessageDisplayer> {
  HEARTH_TYPE(MessageDisplayer, hearth::Behaviour)
 public:
  /// A line with a Text (on it or below) and a CanvasGroup; kept inactive, copied per message.
  hearth::Ref<hearth::GameObject> m_MessageTemplate;
  /// Where lines go; this object's own transform when unset.
  hearth::Ref<hearth::Transform> m_Container;
  /// The colour of a message pushed with transparent black.
  hearth::Color m_BaseColor = hearth::Color::White();
  /// Seconds of game time a line stays before it fades.
  float m_FadeDelay = 3;
  /// Opacity lost per second while fading.
  float m_FadeSpeed = 0.3f;

  /// Adds a line at the end: the colour's rgb at full opacity, the whole line at the colour's alpha.
  /// Transparent black (all zero) stands for the base colour. `lineHeight` is the height of the
  /// line's row in the list (a two-line message asks for a taller one); 0, a negative height or
  /// one that is no number gives the template's own height, and more than 400 is taken as 400.
  void PushMessage(const std::string& message, hearth::Color color = hearth::Color::Clear(), float lineHeight = 0);
  /// The lines on screen, oldest first.
  std::vector<MessageLine> Lines() const;

 protected:
  void Update() override;

 private:
  struct Line {
    hearth::Ref<hearth::GameObject> object;
    hearth::Ref<hearth::Text> text;
    hearth::Ref<hearth::CanvasGroup> group;
    double shownAt = 0;
    float lineHeight = 1;
  };
  bool CanPush();
  void DropGone();
  void Stack();
  float RowHeight(float asked) const;

  std::vector<Line> m_Lines;
  bool m_ReportedMissing = false;
};

}  // namespace Emberwild
