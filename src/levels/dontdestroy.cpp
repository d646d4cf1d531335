#include "levels/dontdestroy.h"

#include "hearth/scene.h"
#include "hearth/world.h"

namespace Emberwild {

HEARTH_REGISTER(Dontdestroy) { fields.Add("gui", &Dontdestroy::gui); }

namespace {
constexpr const char* kForestScene = "forest2";

// Another kept object of the same name with a Dontdestroy: the one kept by an earlier visit.
bool AlreadyKept(const Dontdestroy& self) {
  for (Dontdestroy* other : hearth::FindObjectsOfType<Dontdestroy>(true)) {
    if (other == &self) continue;
    const hearth::Scene* scene = other->GetGameObject().GetScene();
    if (scene != nullptr && scene->Name() == "DontDestroyOnLoad" && other->GetGameObject().Name() == self.GetGameObject().Name())
      return true;
  }
  return false;
}
}  // namespace

void Dontdestroy::Start() {
  if (AlreadyKept(*this)) {
    hearth::Destroy(&GetGameObject());
    return;
  }
  hearth::DontDestroyOnLoad(GetGameObject());
}

void Dontdestroy::Update() {
  const hearth::Scene* scene = GetWorld().ActiveScene();
  if (gui && scene != nullptr && scene->Name() == kForestScene && !gui->ActiveSelf()) gui->SetActive(true);
}

}  // namespace Emberwild
