/*
 * Ties a set of category buttons to one shared selection, marked by a highlight and a title. Awake
 * gathers the buttons and subscribes to them, Start makes the highlight and applies the optional
 * first choice, and OnDestroy unsubscribes. A first choice and a later press both go through
 * On_CategorySelected, so the visuals and SelectedCategory change together.
 */
#include "crafting/crafting_menu.h"

#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace Emberwild {

HEARTH_REGISTER(CraftingMenu) {
  fields.Add("m_FirstSelected", &CraftingMenu::m_FirstSelected);
  fields.Add("m_SelectionHighlight", &CraftingMenu::m_SelectionHighlight);
  fields.Add("m_CategoryName", &CraftingMenu::m_CategoryName);
}

namespace {
using CategoryCallback = Callback<void(CraftingCategory&)>;
}  // namespace

// ---------------------------------------------------------------- creation

void CraftingMenu::Awake() {
  for (CraftingCategory* category : GetGameObject().GetComponentsInChildren<CraftingCategory>(true))
    m_Categories.emplace_back(category);
  if (m_Categories.empty()) {
    hearth::Log::Warning("[CraftingMenu] - No categories were found as children, this menu is useless!");
    return;
  }
  for (const hearth::Ref<CraftingCategory>& category : m_Categories)
    category->Selected.AddListener(CategoryCallback::Bind<&CraftingMenu::On_CategorySelected>(this));
}

void CraftingMenu::OnDestroy() {
  // A button may be destroyed before the menu, so each reference is tested before its listener is
  // removed.
  for (const hearth::Ref<CraftingCategory>& category : m_Categories)
    if (category) category->Selected.RemoveListener(CategoryCallback::Bind<&CraftingMenu::On_CategorySelected>(this));
}

// ---------------------------------------------------------------- first frame

void CraftingMenu::Start() {
  if (m_Categories.empty()) return;
  if (m_SelectionHighlight) {
    // The copy shares the buttons' parent because sibling order, which puts it behind them, only
    // counts under one parent.
    hearth::Transform* parent = m_Categories.front()->GetTransform().Parent();
    hearth::GameObject* copy = GetWorld().Instantiate(*m_SelectionHighlight, parent);
    copy->GetTransform().SetLocalScale(hearth::Vector3::One());
    copy->SetActive(false);
    m_SpawnedBackground = copy;
  }
  if (m_FirstSelected) {
    SelectedCategory.Set(m_FirstSelected);
    // Called directly, without the category's own Selected message. The highlight copy has to
    // exist by now, or the first choice would go unmarked.
    On_CategorySelected(*m_FirstSelected);
  }
}

// ---------------------------------------------------------------- handlers

void CraftingMenu::On_CategorySelected(CraftingCategory& category) {
  if (m_SpawnedBackground) {
    hearth::GameObject& highlight = *m_SpawnedBackground;
    if (!highlight.ActiveSelf()) highlight.SetActive(true);
    // First among its siblings, so it is drawn behind the buttons.
    if (highlight.GetTransform().GetSiblingIndex() != 0) highlight.GetTransform().SetSiblingIndex(0);
    highlight.GetTransform().SetPosition(category.GetTransform().Position());
  }
  if (m_CategoryName) m_CategoryName->m_Text = category.m_DisplayName;
  // Highlight and title are optional; the selection is stored even without them.
  SelectedCategory.Set(hearth::Ref<CraftingCategory>(&category));
}

}  // namespace Emberwild
