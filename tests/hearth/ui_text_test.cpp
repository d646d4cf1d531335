/*
 * Writes a small scene as JSON, loads it into a world and checks the component fields that come
 * out. Two objects are checked through an instantiated copy, so one comparison covers both reading
 * a field by its name and keeping it in the copy. The third gives its components no fields and is
 * read directly, which pins the default values.
 */
#include "hearth/ui_text.h"

#include <gtest/gtest.h>

#include "hearth/camera.h"
#include "hearth/canvas_group.h"
#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace {

// Content authors write these field names; a copy keeps every one of them.
TEST(TextGroupAndCamera, FieldsAreReadFromScenesByTheirNamesAndKeptByCopies) {
  hearth_test::TempContent content;
  content.Write("build.json", R"({ "scenes": ["hud"] })");
  content.Write("scenes/hud.json", R"({ "name": "hud", "objects": [
    { "name": "Line", "components": [
        { "type": "Text", "m_Text": "Hello", "m_Color": [1, 0, 0, 0.5], "m_FontSize": 22, "m_LineHeight": 1.5 },
        { "type": "CanvasGroup", "m_Alpha": 0.25, "m_Interactable": false, "m_BlocksRaycasts": false } ] },
    { "name": "Plain", "components": [ { "type": "Text" }, { "type": "CanvasGroup" }, { "type": "Camera" } ] },
    { "name": "Eye", "components": [ { "type": "Camera", "fieldOfView": 75, "farClipPlane": 300 } ] } ] })");
  // The files must be written before the world loads the scene from this root. Declared after the
  // content, the world is also destroyed before it.
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  // Set up before the load, so that a failed load can print the first captured line as its reason.
  hearth::LogCapture capture;
  ASSERT_TRUE(world.LoadSceneNow("hud")) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);

  hearth::GameObject* copy = hearth::Instantiate(*world.Find("Line"));
  auto* text = copy->GetComponent<hearth::Text>();
  EXPECT_EQ(text->m_Text, "Hello");
  // Fractions such as 0.5, 1.5 and 0.25 are exact in binary, so plain equality holds.
  EXPECT_EQ(text->m_Color, hearth::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(text->m_FontSize, 22);
  EXPECT_EQ(text->m_LineHeight, 1.5f);
  auto* group = copy->GetComponent<hearth::CanvasGroup>();
  EXPECT_EQ(group->m_Alpha, 0.25f);
  EXPECT_FALSE(group->m_Interactable);
  EXPECT_FALSE(group->m_BlocksRaycasts);
  auto* eye = hearth::Instantiate(*world.Find("Eye"))->GetComponent<hearth::Camera>();
  EXPECT_EQ(eye->fieldOfView, 75);
  EXPECT_EQ(eye->farClipPlane, 300);

  hearth::GameObject* plain = world.Find("Plain");
  // These are the values that a scene leaving the fields out relies on; changing a default changes
  // such scenes.
  EXPECT_EQ(plain->GetComponent<hearth::Text>()->m_Color, hearth::Color::White());
  EXPECT_EQ(plain->GetComponent<hearth::Text>()->m_FontSize, 14);
  EXPECT_EQ(plain->GetComponent<hearth::CanvasGroup>()->m_Alpha, 1);
  EXPECT_TRUE(plain->GetComponent<hearth::CanvasGroup>()->m_Interactable);
  EXPECT_EQ(plain->GetComponent<hearth::Camera>()->fieldOfView, 60);
  EXPECT_EQ(plain->GetComponent<hearth::Camera>()->farClipPlane, 1000);
}

}  // namespace
