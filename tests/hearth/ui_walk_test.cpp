/*
 * Builds small widget trees, walks their graphics and compares the visits, in order, with expected
 * lines of name, sorting order and depth. The walk reports tree order and leaves sorting to its
 * caller, so the tests can read both numbers as they are assigned.
 */
#include "hearth/ui_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hearth/ui_fixture.h"

namespace {

using hearth_test::UiScene;

// "name order depth" for every graphic visited.
std::vector<std::string> Walked(UiScene& scene) {
  std::vector<std::string> seen;
  hearth::WalkGraphics(scene.world, [&seen](const hearth::WalkedGraphic& walked) {
    seen.push_back(walked.object.Name() + " " + std::to_string(walked.sortingOrder) + " " +
                   std::to_string(walked.depth));
  });
  return seen;
}

TEST(WalkGraphics, VisitsParentsBeforeChildrenAndAHiddenGraphicStillTakesItsDepth) {
  UiScene scene;
  hearth::GameObject& panel = scene.Widget("Panel", 0, 0, 100, 100);
  scene.Widget("Icon", 0, 0, 10, 10, &panel);
  scene.Widget("Hidden", 0, 0, 10, 10).GetComponent<hearth::Image>()->SetEnabled(false);
  scene.Widget("Last", 0, 0, 10, 10);
  // The disabled image is not visited but uses up depth 2, so Last gets 3.
  EXPECT_EQ(Walked(scene), (std::vector<std::string>{"Panel 0 0", "Icon 0 1", "Last 0 3"}));
}

TEST(WalkGraphics, ANestedCanvasSortsItsSubtreeAndHidesItWhenDisabled) {
  UiScene scene;
  hearth::GameObject& nested = scene.Widget("Nested", 0, 0, 100, 100);
  auto* canvas = nested.AddComponent<hearth::Canvas>();
  canvas->m_SortingOrder = 4;
  scene.Widget("Inside", 0, 0, 10, 10, &nested);
  scene.Widget("Outside", 0, 0, 10, 10);
  // The canvas's order applies to the graphic on its own object too. Depth runs on across the
  // nested canvas, so Outside gets 2, and it comes last although its order is lower.
  EXPECT_EQ(Walked(scene), (std::vector<std::string>{"Nested 4 0", "Inside 4 1", "Outside 0 2"}));
  canvas->SetEnabled(false);
  // Unlike a disabled image, a disabled nested canvas takes no depth for its subtree: Outside
  // moves from 2 to 0.
  EXPECT_EQ(Walked(scene), (std::vector<std::string>{"Outside 0 0"}));
}

TEST(WalkGraphics, AnInactiveObjectHidesItsSubtreeAndADisabledRootCanvasIsNotWalked) {
  UiScene scene;
  hearth::GameObject& panel = scene.Widget("Panel", 0, 0, 100, 100);
  scene.Widget("Icon", 0, 0, 10, 10, &panel);
  panel.SetActive(false);
  EXPECT_TRUE(Walked(scene).empty());
  // Switched back on so that the next empty walk can only come from the disabled root canvas.
  panel.SetActive(true);
  scene.canvas->SetEnabled(false);
  EXPECT_TRUE(Walked(scene).empty());
}

}  // namespace
