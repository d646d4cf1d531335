/*
 * Owns the objects of a running game and drives them through creation, frames, scene changes and
 * destruction. New objects are staged first, by NewObject or a content loader, and Commit then
 * makes them findable and wakes them; Step runs starts, fixed steps, updates and routines, and
 * leaves destruction and requested loads for the end of the frame. Behaviour callbacks may create,
 * hide or destroy almost anything, so loops around them work on Ref copies or on indices and test
 * again before each call. Scene loads stage the new scene completely before the old one is
 * unloaded, so a broken file leaves the old scene in place.
 */
#include "hearth/world.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>

#include "hearth/collider.h"
#include "hearth/content_loader.h"
#include "hearth/graphics_settings.h"
#include "hearth/log.h"
#include "hearth/physics_world.h"
#include "hearth/preferences.h"
#include "hearth/resources.h"
#include "hearth/routine_scheduler.h"
#include "hearth/ui_rect_transform.h"

#ifndef EMBERWILD_CONTENT_DIR
// The last fallback for the content root; a build that defines the macro itself keeps its own
// path.
#define EMBERWILD_CONTENT_DIR "content"
#endif

namespace hearth {
namespace {
// The most recently constructed world. Each world remembers the one it replaced and restores it
// when destroyed, so overlapping worlds must be destroyed in the reverse order of their creation.
World* g_Current = nullptr;

// Deterministic identifiers: a scene's objects count up from a base set by its build index.
constexpr int kIdsPerScene = 1 << 20;
// Objects created per frame by a background load.
constexpr std::size_t kBackgroundBudget = 256;

// An explicit path wins, then a non-empty EMBERWILD_CONTENT environment variable, then the
// built-in directory. A variable that is set but empty counts as unset.
std::string ResolveContentRoot(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("EMBERWILD_CONTENT"); env != nullptr && *env != '\0') return env;
  return EMBERWILD_CONTENT_DIR;
}
}  // namespace

/// What the worker thread of a background load hands back: the parsed scene file, or why not.
struct ParsedSceneFile {
  // Holds an nlohmann::json behind a void pointer; null when the file could not be parsed.
  std::shared_ptr<const void> json;
  std::vector<ContentError> errors;
};

/// A background scene load in progress: the file is read and parsed on a worker thread, then
/// its objects are made a budget a frame on the frame's thread.
struct SceneLoad {
  // Shared with the caller, who polls it and may drop it while the load goes on.
  std::shared_ptr<AsyncOperation> operation;
  // Staged objects point at this scene, so it lives on the heap; at activation its ownership moves
  // to the world while its address stays the same.
  std::unique_ptr<Scene> scene;
  std::unique_ptr<ContentLoader> loader;
  // Comes from std::async, so destroying it waits for the worker to finish. Its result can be
  // taken once.
  std::future<ParsedSceneFile> parsing;
  // Set on the first visit by AdvanceSceneLoads; the parse result is taken on the second.
  bool parseFrameGiven = false;
  bool begun = false;
  // Set once the loader has no more objects to make. From then on the load waits only for
  // permission to activate.
  bool staged = false;
};

World::World(WorldOptions options)
    : m_Options(std::move(options)),
      m_ContentRoot(ResolveContentRoot(m_Options.contentRoot)),
      m_Previous(g_Current),
      m_Random(m_Options.seed),
      m_Routines(std::make_unique<RoutineScheduler>(*this)),
      m_Resources(std::make_unique<Resources>(*this)),
      m_Graphics(std::make_unique<GraphicsState>()) {
  // A step of zero or less would keep the fixed-step loop in Step from ending, so it falls back to
  // 0.02, which is 50 steps a second.
  m_Clock.fixedDelta = m_Options.fixedDeltaTime > 0 ? m_Options.fixedDeltaTime : 0.02;
  // Objects made before any scene load live in an untitled scene, as in a fresh editor.
  auto untitled = std::make_unique<Scene>();
  // Taken before the move below; the scene itself stays where it is on the heap.
  m_ActiveScene = untitled.get();
  m_Scenes.push_back(std::move(untitled));
  g_Current = this;
}

World::~World() {
  // Pending loads go first: dropping one waits for its worker, and none can activate during the
  // teardown.
  m_SceneLoads.clear();
  // Tear down root by root so every behaviour sees OnDisable and OnDestroy.
  for (const auto& scene : m_Scenes)
    while (!scene->m_Roots.empty()) DestroyRoots(*scene);
  if (m_KeptScene)
    while (!m_KeptScene->m_Roots.empty()) DestroyRoots(*m_KeptScene);
  // The teardown above stops routines for each behaviour, so the scheduler has to outlive it. The
  // current world is likewise restored last, so callbacks still find this one.
  m_Routines.reset();
  m_Objects.clear();
  g_Current = m_Previous;
}

World& World::Current() {
  // The assert vanishes in builds with NDEBUG; code that may run without a world should ask
  // CurrentOrNull instead.
  assert(g_Current != nullptr && "no hearth::World exists");
  return *g_Current;
}

World* World::CurrentOrNull() { return g_Current; }

Preferences& World::Prefs() {
  // Until a store is set, preferences live in memory. Setting a null store brings this fallback
  // back on the next use.
  if (!m_Prefs) m_Prefs = std::make_unique<MemoryPreferences>();
  return *m_Prefs;
}

void World::SetPreferences(std::unique_ptr<Preferences> preferences) { m_Prefs = std::move(preferences); }

PhysicsWorld& World::Physics() {
  // Made on first use; Step skips physics altogether while no one has asked for it.
  if (!m_Physics) m_Physics = std::make_unique<PhysicsWorld>(*this);
  return *m_Physics;
}

void World::SendTriggerMessage(GameObject& object, TriggerMessage message, Collider& other) {
  // Taken first: a callback may destroy what follows it.
  std::vector<Ref<Behaviour>> behaviours;
  for (const auto& component : object.m_Components)
    if (component->Is<Behaviour>()) behaviours.emplace_back(static_cast<Behaviour*>(component.get()));
  Ref<Collider> alive(&other);
  for (const Ref<Behaviour>& behaviour : behaviours) {
    // Tested anew for each behaviour, because the one before may have destroyed the other collider
    // or hidden this object. The enabled flag is not consulted: an awake but disabled behaviour
    // still gets the message.
    if (!behaviour || !alive || !behaviour->m_Awoken || !behaviour->GetGameObject().m_ActiveInHierarchy) continue;
    switch (message) {
      case TriggerMessage::Enter: behaviour->OnTriggerEnter(other); break;
      case TriggerMessage::Stay: behaviour->OnTriggerStay(other); break;
      case TriggerMessage::Exit: behaviour->OnTriggerExit(other); break;
    }
  }
}

// ---------------------------------------------------------------- creation

GameObject* World::NewObject(std::string name, Scene* scene, int instanceId) {
  // Makes the bare object with its transform. It is in no scene's root list and cannot be found by
  // type or tag yet: the caller links it to a parent or a scene and then passes it to Commit, or
  // frees it through Discard.
  std::unique_ptr<GameObject> object(new GameObject());
  object->m_Name = std::move(name);
  object->m_World = this;
  object->m_Scene = scene;
  object->m_InstanceId = instanceId;
  // The object's own index in m_Objects, which lets it be removed without a search. Whoever moves
  // an entry has to update it.
  object->m_WorldSlot = m_Objects.size();
  GameObject* created = object.get();
  m_Objects.push_back(std::move(object));
  // The transform's id follows from the object's: 0 stays 0, a negative id draws a fresh runtime
  // id, and a positive one is used for both.
  NewComponent(*created, Transform::StaticType(), instanceId == 0 ? 0 : (instanceId < 0 ? NextRuntimeId() : instanceId));
  return created;
}

Component* World::NewComponent(GameObject& owner, const TypeInfo& type, int instanceId) {
  auto* component = static_cast<Component*>(type.Create());
  component->m_GameObject = &owner;
  component->m_Type = &type;
  component->m_InstanceId = instanceId;
  // A world-wide creation counter; lookups compare it to put components of different types in one
  // order.
  component->m_Sequence = ++m_Sequence;
  owner.m_Components.emplace_back(component);
  // The first transform made for an object becomes its m_Transform; a later one leaves the pointer
  // alone.
  if (owner.m_Transform == nullptr && type.IsA(Transform::StaticType()))
    owner.m_Transform = static_cast<Transform*>(component);
  return component;
}

GameObject& World::CreateGameObject(std::string name, Scene* scene) {
  if (scene == nullptr) scene = m_ActiveScene;
  GameObject* object = NewObject(std::move(name), scene, NextRuntimeId());
  // Linked before the commit, so the object is already in its scene when it becomes findable.
  if (scene != nullptr) scene->m_Roots.push_back(object);
  Commit({object});
  return *object;
}

void World::Register(Component& component) {
  std::size_t id = static_cast<std::size_t>(component.GetType().Id());
  // Type ids index the table directly, so it grows on demand: id 7 needs 8 entries.
  if (m_TypeIndex.size() <= id) m_TypeIndex.resize(id + 1);
  TypeList& list = m_TypeIndex[id];
  // Appends to a linked list threaded through the components of exactly this type. Subtypes have
  // lists of their own, which the lookups visit one by one.
  component.m_IndexPrev = list.tail;
  component.m_IndexNext = nullptr;
  if (list.tail != nullptr) list.tail->m_IndexNext = &component;
  else list.head = &component;
  list.tail = &component;
  component.m_Indexed = true;
  if (component.Is<Behaviour>()) {
    auto& behaviour = static_cast<Behaviour&>(component);
    // Remembers the place in the update list, so that Unregister can clear it without a search.
    behaviour.m_UpdateSlot = m_Behaviours.size();
    m_Behaviours.push_back(&behaviour);
  }
}

void World::Unregister(Component& component) {
  // A component that was never committed, or is already out, has nothing to undo.
  if (!component.m_Indexed) return;
  TypeList& list = m_TypeIndex[static_cast<std::size_t>(component.GetType().Id())];
  if (component.m_IndexPrev != nullptr) component.m_IndexPrev->m_IndexNext = component.m_IndexNext;
  else list.head = component.m_IndexNext;
  if (component.m_IndexNext != nullptr) component.m_IndexNext->m_IndexPrev = component.m_IndexPrev;
  else list.tail = component.m_IndexPrev;
  component.m_IndexPrev = component.m_IndexNext = nullptr;
  component.m_Indexed = false;
  if (component.Is<Behaviour>()) {
    auto& behaviour = static_cast<Behaviour&>(component);
    if (behaviour.m_UpdateSlot < m_Behaviours.size()) {
      // The slot is emptied rather than erased, because RunUpdates may be walking the list by
      // index right now. CompactUpdateList closes the holes at the end of the frame.
      m_Behaviours[behaviour.m_UpdateSlot] = nullptr;
      ++m_BehaviourHoles;
    }
    behaviour.m_UpdateSlot = SIZE_MAX;
    // By its slot: destroying many objects before their first frame stays linear.
    const std::size_t slot = behaviour.m_PendingSlot;
    // The slot may be out of date, so it is cleared only if it still holds this behaviour.
    if (behaviour.m_StartPending && slot < m_PendingStarts.size() && m_PendingStarts[slot] == &behaviour)
      m_PendingStarts[slot] = nullptr;
  }
}

void World::Commit(const std::vector<GameObject*>& created) {
  // Works in passes: the whole batch is registered, then the active flags are set, and only then
  // do callbacks run, so an Awake can find the other objects created with it.
  bool widgets = false;
  for (GameObject* object : created) {
    object->m_Committed = true;
    for (const auto& component : object->m_Components) {
      Register(*component);
      widgets = widgets || component->Is<RectTransform>();
    }
    // Untagged objects are left out of the index, so looking up "Untagged" finds nothing.
    if (object->m_Tag != "Untagged") m_Tags[object->m_Tag].push_back(object);
  }
  // Made under their parents without a reparenting: a canvas tree laid out before must look again.
  if (widgets) RectTransform::MarkChanged();
  for (GameObject* object : created) {
    // Reads the parent's flag, so `created` must list parents before their children. Under an
    // inactive parent a child becomes inactive even when its own flag is on.
    Transform* parent = object->GetTransform().Parent();
    object->m_ActiveInHierarchy = object->m_ActiveSelf && (parent == nullptr || parent->GetGameObject().m_ActiveInHierarchy);
  }
  // Awake and OnEnable run object by object; a callback may destroy or hide what follows.
  std::vector<Ref<GameObject>> order(created.begin(), created.end());
  for (const Ref<GameObject>& ref : order) {
    GameObject* object = ref.Get();
    if (object == nullptr || !object->m_ActiveInHierarchy) continue;
    std::vector<Ref<Behaviour>> behaviours;
    for (const auto& component : object->m_Components)
      if (component->Is<Behaviour>()) behaviours.emplace_back(static_cast<Behaviour*>(component.get()));
    for (const Ref<Behaviour>& behaviour : behaviours) {
      // Checked again for each behaviour, since an earlier Awake or OnEnable on the same object
      // may have destroyed or hidden it.
      if (behaviour && behaviour->GetGameObject().m_ActiveInHierarchy) Activate(*behaviour);
    }
  }
}

void World::Discard(const std::vector<GameObject*>& created) {
  // For staged objects that were never committed: they are in no index and were never awake, so
  // they are freed without callbacks. Going backwards, the newest usually sit at the end of
  // m_Objects already.
  for (auto it = created.rbegin(); it != created.rend(); ++it) {
    GameObject* object = *it;
    std::size_t slot = object->m_WorldSlot;
    if (slot >= m_Objects.size() || m_Objects[slot].get() != object) continue;
    // Removes by swapping with the last entry: freeing slot 2 of 5 moves the object from slot 4 to
    // slot 2 and corrects its m_WorldSlot.
    std::swap(m_Objects[slot], m_Objects.back());
    m_Objects[slot]->m_WorldSlot = slot;
    m_Objects.pop_back();
  }
}

// ---------------------------------------------------------------- lifecycle

void World::Activate(Behaviour& behaviour) {
  // Awake may destroy the behaviour, and a plain reference would not show it.
  Ref<Behaviour> alive(&behaviour);
  if (!behaviour.m_Awoken) {
    // Set before the call, so an activation that happens inside Awake does not run Awake a second
    // time.
    behaviour.m_Awoken = true;
    behaviour.Awake();
    if (!alive || !behaviour.GetGameObject().m_ActiveInHierarchy) return;
  }
  // Awake has run even for a disabled behaviour; OnEnable and Start wait until it is enabled. A
  // second activation without a Deactivate between stops here.
  if (!behaviour.m_Enabled || behaviour.m_EnabledCalled) return;
  behaviour.m_EnabledCalled = true;
  // Queued at most once: a behaviour disabled before its Start keeps its place in the queue when
  // it is enabled again.
  if (!behaviour.m_Started && !behaviour.m_StartPending) {
    behaviour.m_StartPending = true;
    behaviour.m_PendingSlot = m_PendingStarts.size();
    m_PendingStarts.push_back(&behaviour);
  }
  behaviour.OnEnable();
}

void World::Deactivate(Behaviour& behaviour) {
  // OnDisable pairs with an earlier OnEnable; a behaviour that never got one hears nothing. The
  // flag is cleared before the call, so a nested deactivation does not repeat it.
  if (!behaviour.m_EnabledCalled) return;
  behaviour.m_EnabledCalled = false;
  behaviour.OnDisable();
}

void World::RefreshActive(GameObject& object, bool parentActive) {
  bool active = object.m_ActiveSelf && parentActive;
  // With no change here the children cannot change through this object either, so the subtree is
  // skipped.
  if (active == object.m_ActiveInHierarchy) return;
  object.m_ActiveInHierarchy = active;
  Ref<GameObject> alive(&object);
  std::vector<Ref<Behaviour>> behaviours;
  for (const auto& component : object.m_Components)
    if (component->Is<Behaviour>()) behaviours.emplace_back(static_cast<Behaviour*>(component.get()));
  for (const Ref<Behaviour>& behaviour : behaviours) {
    // A callback may have switched the object back. The nested call has then handled its
    // behaviours, and this pass leaves them alone.
    if (!behaviour || behaviour->GetGameObject().m_ActiveInHierarchy != active) continue;
    if (active) {
      Activate(*behaviour);
    } else {
      Deactivate(*behaviour);
      // Hiding an object ends its routines, which Deactivate alone does not do.
      if (behaviour) m_Routines->StopAll(*behaviour);
    }
  }
  if (!alive) return;
  std::vector<Ref<GameObject>> children;
  for (Transform* child : object.GetTransform().Children()) children.emplace_back(&child->GetGameObject());
  for (const Ref<GameObject>& child : children) {
    // The flag is read again for each child rather than taken from `active`, because a callback
    // may have changed it meanwhile.
    if (child && alive) RefreshActive(*child, object.m_ActiveInHierarchy);
  }
}

void World::SetTagIndex(GameObject& object, const std::string& oldTag, const std::string& newTag) {
  // Passing "Untagged" as the new tag only removes the object, which is how destruction uses this.
  if (auto found = m_Tags.find(oldTag); found != m_Tags.end()) std::erase(found->second, &object);
  if (newTag != "Untagged") m_Tags[newTag].push_back(&object);
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* object) {
  // Only marks and queues; the object keeps working until FlushDestroyed. The pending flag makes a
  // repeated request harmless.
  if (object == nullptr || !object->IsAlive()) return;
  if (object->Is<GameObject>()) {
    auto* gameObject = static_cast<GameObject*>(object);
    if (gameObject->m_PendingDestroy) return;
    gameObject->m_PendingDestroy = true;
  } else if (object->Is<Component>()) {
    auto* component = static_cast<Component*>(object);
    if (component->Is<Transform>()) {
      Log::Error("[World] - A transform cannot be destroyed; destroy its object instead.");
      return;
    }
    if (component->m_PendingDestroy) return;
    component->m_PendingDestroy = true;
  } else {
    return;
  }
  m_PendingDestroy.emplace_back(object);
}

void World::FlushDestroyed() {
  while (!m_PendingDestroy.empty()) {
    std::vector<Ref<Object>> batch;
    // OnDestroy callbacks may queue more objects, so each round works on its own batch, and rounds
    // go on until nothing new arrives. An object already freed along with its parent reads as null
    // and is skipped.
    batch.swap(m_PendingDestroy);
    for (const Ref<Object>& object : batch) {
      if (object) DestroyImmediate(object.Get());
    }
  }
}

void World::DestroyImmediate(Object* object) {
  // Destroys on the spot, callbacks included, without waiting for the end of the frame. A
  // transform passed here is ignored.
  if (object == nullptr || !object->IsAlive()) return;
  if (object->Is<GameObject>()) DestroyObjectNow(*static_cast<GameObject*>(object));
  else if (object->Is<Component>() && !object->Is<Transform>()) DestroyComponentNow(*static_cast<Component*>(object));
}

void World::RemoveFromParentOrScene(GameObject& object) {
  Transform& transform = object.GetTransform();
  // Searching from the back: what goes is most often what came last.
  auto eraseLast = [](auto& list, auto* item) {
    auto found = std::find(list.rbegin(), list.rend(), item);
    // A reverse iterator's base is one element further on, hence the step. In {A, B, C} with B
    // found, its own base is C and the base of the next one is B.
    if (found != list.rend()) list.erase(std::next(found).base());
  };
  if (transform.m_Parent != nullptr) {
    eraseLast(transform.m_Parent->m_Children, &transform);
    transform.m_Parent = nullptr;
  } else if (object.m_Scene != nullptr) {
    // DestroyRoots empties the root list beforehand, and then nothing is found to erase.
    eraseLast(object.m_Scene->m_Roots, &object);
  }
}

void World::DestroyObjectNow(GameObject& root) {
  // The whole subtree, parents before children.
  std::vector<Ref<GameObject>> subtree;
  // Works in passes over the subtree: OnDisable throughout, then OnDestroy throughout, then
  // unlinking and freeing. In this way a callback can still reach the other objects being
  // destroyed.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* object = stack.back();
    stack.pop_back();
    // Marked before any callback runs, so a Destroy aimed at the subtree from inside one is
    // ignored.
    object->m_PendingDestroy = true;
    subtree.emplace_back(object);
    const auto& children = object->GetTransform().Children();
    // Pushed in reverse so the first child comes off the stack first: children A and B are pushed
    // as B, A.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
  }
  for (const Ref<GameObject>& ref : subtree) {
    GameObject* object = ref.Get();
    if (object == nullptr) continue;
    for (const auto& component : object->m_Components) {
      if (!component->Is<Behaviour>()) continue;
      auto& behaviour = static_cast<Behaviour&>(*component);
      Deactivate(behaviour);
      m_Routines->StopAll(behaviour);
    }
  }
  for (const Ref<GameObject>& ref : subtree) {
    GameObject* object = ref.Get();
    if (object == nullptr) continue;
    // Goes by index and reads the size each time, so a component added by an OnDestroy does not
    // invalidate the loop.
    for (std::size_t i = 0; i < object->m_Components.size(); ++i) {
      Component* component = object->m_Components[i].get();
      if (!component->Is<Behaviour>()) continue;
      auto& behaviour = static_cast<Behaviour&>(*component);
      // A behaviour that never woke gets no OnDestroy. Clearing the flag before the call keeps a
      // nested destruction from sending it twice.
      if (!behaviour.m_Awoken) continue;
      behaviour.m_Awoken = false;
      behaviour.OnDestroy();
      m_Routines->StopAll(behaviour);
    }
  }
  // Only the top is unlinked from outside; everything below is freed together with it.
  if (GameObject* top = subtree.front().Get()) RemoveFromParentOrScene(*top);
  // Backwards through a parents-first list, so children are freed before their parents.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* object = it->Get();
    if (object == nullptr) continue;
    for (const auto& component : object->m_Components) {
      // A later OnDestroy may have started a routine on a behaviour already past its stop.
      if (component->Is<Behaviour>()) m_Routines->StopAll(static_cast<Behaviour&>(*component));
      // The type lists, the update list and the start queue hold raw pointers, so they have to let
      // go before the memory does.
      Unregister(*component);
    }
    if (object->m_Committed && object->m_Tag != "Untagged") SetTagIndex(*object, object->m_Tag, "Untagged");
    std::size_t slot = object->m_WorldSlot;
    // Ownership moves to a local first, so the object is freed at the end of this round, when
    // m_Objects is consistent again.
    std::unique_ptr<GameObject> owned = std::move(m_Objects[slot]);
    // The last entry fills the gap and learns its new slot; when the object is itself the last,
    // there is nothing to move.
    if (slot + 1 != m_Objects.size()) {
      m_Objects[slot] = std::move(m_Objects.back());
      m_Objects[slot]->m_WorldSlot = slot;
    }
    m_Objects.pop_back();
    owned->GetTransform().m_Children.clear();
  }
}

void World::DestroyComponentNow(Component& component) {
  GameObject& owner = component.GetGameObject();
  if (component.Is<Behaviour>()) {
    auto& behaviour = static_cast<Behaviour&>(component);
    // OnDisable or OnDestroy may destroy this very component, or its owner. In that case the work
    // is already done, and neither may be touched again.
    Ref<Behaviour> alive(&behaviour);
    Deactivate(behaviour);
    m_Routines->StopAll(behaviour);
    if (alive && behaviour.m_Awoken) {
      behaviour.m_Awoken = false;
      behaviour.OnDestroy();
      m_Routines->StopAll(behaviour);
    }
    if (!alive) return;
  }
  Unregister(component);
  // The owner holds the component by unique_ptr, so erasing the entry frees it.
  std::erase_if(owner.m_Components, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

// ---------------------------------------------------------------- copies

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  // Maps each source object and component to its copy. Field copying consults it to redirect
  // references that stay within the copied tree.
  CloneMap clones;
  std::vector<GameObject*> created;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  Scene* scene = parent != nullptr ? parent->GetGameObject().GetScene() : m_ActiveScene;
  // Build the copy's tree first, then copy fields so references inside it point inside it.
  auto copyTree = [&](auto& self, const GameObject& source, Transform* copyParent) -> GameObject* {
    GameObject* copy = NewObject(source.m_Name, scene, NextRuntimeId());
    copy->m_Tag = source.m_Tag;
    copy->m_Layer = source.m_Layer;
    copy->m_ActiveSelf = source.m_ActiveSelf;
    Transform& transform = copy->GetTransform();
    const Transform& from = source.GetTransform();
    transform.m_LocalPosition = from.m_LocalPosition;
    transform.m_LocalRotation = from.m_LocalRotation;
    transform.m_LocalScale = from.m_LocalScale;
    transform.m_Parent = copyParent;
    if (copyParent != nullptr) copyParent->m_Children.push_back(&transform);
    clones[&source] = copy;
    clones[&from] = &transform;
    for (const auto& component : source.m_Components) {
      // The transform exists already and was filled in above. A component waiting for destruction
      // is not copied, and so has no entry in `clones`.
      if (component.get() == &from || component->m_PendingDestroy) continue;
      Component* cloned = NewComponent(*copy, component->GetType(), NextRuntimeId());
      clones[component.get()] = cloned;
      // The enabled flag is copied here by hand, ahead of the registered fields.
      if (component->Is<Behaviour>())
        static_cast<Behaviour*>(cloned)->m_Enabled = static_cast<const Behaviour&>(*component).m_Enabled;
    }
    created.push_back(copy);
    pairs.emplace_back(&source, copy);
    for (const Transform* child : from.Children()) self(self, child->GetGameObject(), &transform);
    return copy;
  };
  // The root stays unlinked until the fields are copied. The given parent may lie inside the
  // original, and linking early would add the copy to the tree being walked.
  GameObject* root = copyTree(copyTree, original, nullptr);
  for (const auto& [source, copy] : pairs) {
    for (const auto& component : source->m_Components) {
      auto found = clones.find(component.get());
      if (found == clones.end() || component->Is<Transform>()) continue;
      // Collected from the most derived type up and run in reverse, so base fields are copied
      // before derived ones. Each field is reached through a pointer cast to the type that
      // declares it.
      std::vector<const TypeInfo*> chain;
      for (const TypeInfo* type = &component->GetType(); type != nullptr; type = type->Base()) chain.push_back(type);
      for (auto type = chain.rbegin(); type != chain.rend(); ++type) {
        for (const FieldInfo& field : (*type)->OwnFields())
          field.copy((*type)->Cast(component.get()), (*type)->Cast(found->second), clones);
      }
    }
  }
  root->m_Name += "(Clone)";
  if (parent != nullptr) {
    root->GetTransform().m_Parent = parent;
    parent->m_Children.push_back(&root->GetTransform());
  } else if (scene != nullptr) {
    scene->m_Roots.push_back(root);
  }
  // copyTree records an object before it goes to the children, which gives Commit the
  // parents-first order it needs.
  Commit(created);
  return root;
}

GameObject* World::Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
  Scene* scene = parent != nullptr ? parent->GetGameObject().GetScene() : m_ActiveScene;
  ContentLoader loader(*this, objectTemplate.File());
  GameObject* root = loader.StageTemplate(objectTemplate, scene);
  // Nothing has been linked or committed at this point, so a faulty template is logged and undone
  // without any callback having run.
  if (root == nullptr || !loader.Finish()) {
    for (const ContentError& error : loader.Errors()) Log::Error(error.ToString());
    loader.Abort();
    return nullptr;
  }
  if (parent != nullptr) {
    root->GetTransform().m_Parent = parent;
    parent->m_Children.push_back(&root->GetTransform());
  } else if (scene != nullptr) {
    scene->m_Roots.push_back(root);
  }
  Commit(loader.TakeCreated());
  return root;
}

GameObject* Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
  return World::Current().Instantiate(objectTemplate, parent);
}

GameObject* Instantiate(const ObjectTemplate& objectTemplate, Vector3 position, Quaternion rotation) {
  GameObject* object = World::Current().Instantiate(objectTemplate, nullptr);
  // Commit has already run Awake and OnEnable, so those see the template's own placement; Start
  // runs later and sees the position and rotation given here.
  if (object != nullptr) {
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(rotation);
  }
  return object;
}

void World::KeepAcrossScenes(GameObject& object) {
  if (object.GetTransform().Parent() != nullptr) {
    Log::Warning("[World] - Only root objects can be kept across scene loads.");
    return;
  }
  // Made on first use and held apart from m_Scenes, which is why UnloadScenes does not reach it.
  if (!m_KeptScene) {
    m_KeptScene = std::make_unique<Scene>();
    m_KeptScene->m_Name = "DontDestroyOnLoad";
  }
  if (object.m_Scene == m_KeptScene.get()) return;
  // Has to come before the scene pointer changes, because the object is looked up in the roots of
  // its current scene.
  RemoveFromParentOrScene(object);
  m_KeptScene->m_Roots.push_back(&object);
  // The whole subtree changes scene, so objects later instantiated under a kept child belong to
  // the kept scene too.
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* current = stack.back();
    stack.pop_back();
    current->m_Scene = m_KeptScene.get();
    for (Transform* child : current->GetTransform().Children()) stack.push_back(&child->GetGameObject());
  }
}

void DontDestroyOnLoad(GameObject& object) { object.GetWorld().KeepAcrossScenes(object); }

// ---------------------------------------------------------------- lookups

Component* World::FindObjectOfType(const TypeInfo& type, bool includeInactive) const {
  Component* best = nullptr;
  // Takes the first suitable component from each subtype's list and keeps the one with the lowest
  // sequence number. Walking a list ends as soon as it passes the best one so far.
  for (const TypeInfo* subtype : type.Subtypes()) {
    std::size_t id = static_cast<std::size_t>(subtype->Id());
    if (id >= m_TypeIndex.size()) continue;
    for (Component* c = m_TypeIndex[id].head; c != nullptr; c = c->m_IndexNext) {
      if (best != nullptr && c->m_Sequence > best->m_Sequence) break;
      if (!includeInactive && !c->GetGameObject().m_ActiveInHierarchy) continue;
      best = c;
      break;
    }
  }
  return best;
}

std::vector<Component*> World::FindObjectsOfType(const TypeInfo& type, bool includeInactive) const {
  std::vector<Component*> found;
  for (const TypeInfo* subtype : type.Subtypes()) {
    std::size_t id = static_cast<std::size_t>(subtype->Id());
    if (id >= m_TypeIndex.size()) continue;
    for (Component* c = m_TypeIndex[id].head; c != nullptr; c = c->m_IndexNext)
      if (includeInactive || c->GetGameObject().m_ActiveInHierarchy) found.push_back(c);
  }
  // The components were gathered type by type; sorting by sequence restores creation order across
  // the types.
  std::sort(found.begin(), found.end(), [](Component* a, Component* b) { return a->m_Sequence < b->m_Sequence; });
  return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  auto found = m_Tags.find(std::string(tag));
  if (found == m_Tags.end()) return nullptr;
  // The list is in the order the tag was given, so the earliest tagged object that is active wins.
  for (GameObject* object : found->second)
    if (object->m_ActiveInHierarchy) return object;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> active;
  auto found = m_Tags.find(std::string(tag));
  if (found == m_Tags.end()) return active;
  for (GameObject* object : found->second)
    if (object->m_ActiveInHierarchy) active.push_back(object);
  return active;
}

namespace {
GameObject* FindIn(const std::vector<GameObject*>& roots, std::string_view pathOrName, bool includeInactive) {
  auto visible = [&](const GameObject& object) { return includeInactive || object.ActiveInHierarchy(); };
  // A leading slash starts a path from a root: "/Canvas/Tips" looks for a root named "Canvas" and
  // asks its transform for "Tips". Without the slash the text is compared whole with single object
  // names.
  if (!pathOrName.empty() && pathOrName.front() == '/') {
    std::string_view rest = pathOrName.substr(1);
    std::size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    for (GameObject* root : roots) {
      if (root->Name() != first) continue;
      if (slash == std::string_view::npos) {
        if (visible(*root)) return root;
        // Several roots may share a name, so a hidden match or a failed path does not end the
        // search.
        continue;
      }
      Transform* found = root->GetTransform().Find(rest.substr(slash + 1));
      if (found != nullptr && visible(found->GetGameObject())) return &found->GetGameObject();
    }
    return nullptr;
  }
  // Depth first, parents before children and siblings in order. Both pushes are reversed because
  // the stack hands back the last one first.
  std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    GameObject* object = stack.back();
    stack.pop_back();
    if (object->Name() == pathOrName && visible(*object)) return object;
    const auto& children = object->GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
  }
  return nullptr;
}
}  // namespace

GameObject* World::Find(std::string_view pathOrName) const {
  for (const auto& scene : m_Scenes)
    if (GameObject* found = FindIn(scene->m_Roots, pathOrName, false)) return found;
  // Kept objects are searched last, so an object of a loaded scene wins over a kept one with the
  // same name.
  return m_KeptScene ? FindIn(m_KeptScene->m_Roots, pathOrName, false) : nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view pathOrName) const {
  for (const auto& scene : m_Scenes)
    if (GameObject* found = FindIn(scene->m_Roots, pathOrName, true)) return found;
  return m_KeptScene ? FindIn(m_KeptScene->m_Roots, pathOrName, true) : nullptr;
}

// ---------------------------------------------------------------- frame

void World::Step(double deltaTime) {
  // While this is set, RequestSceneLoad only notes the name, so no scene is torn down under a
  // running callback.
  m_InFrame = true;
  m_Clock.unscaledDelta = deltaTime;
  // A time scale of 0 gives a delta of 0: fixed steps stop, but Update and LateUpdate still run
  // each frame.
  m_Clock.delta = deltaTime * m_Clock.timeScale;
  m_Clock.now += m_Clock.delta;
  m_Clock.realtime += deltaTime;
  ++m_Clock.frameCount;

  RunStarts();
  m_Clock.fixedAccumulator += m_Clock.delta;
  // With a 0.02 step, a delta of 0.05 runs two steps and carries 0.01 over, so the next such frame
  // runs three. The small tolerance keeps rounding from pushing a due step into the next frame.
  while (m_Clock.fixedAccumulator + 1e-9 >= m_Clock.fixedDelta) {
    m_Clock.inFixedStep = true;
    RunUpdates(0);
    if (m_Physics) m_Physics->Step(static_cast<float>(m_Clock.fixedDelta));
    m_Clock.inFixedStep = false;
    m_Clock.fixedAccumulator -= m_Clock.fixedDelta;
  }
  // Fixed updates and physics may have created behaviours; they get their Start before the first
  // Update.
  RunStarts();
  RunUpdates(1);
  m_Routines->Resume(RoutinePhase::AfterUpdate);
  RunUpdates(2);
  m_Routines->Resume(RoutinePhase::EndOfFrame);
  m_InFrame = false;

  // Outside the callbacks it is now possible to free objects and swap scenes. The update list is
  // compacted last, which also closes the holes these steps leave.
  FlushDestroyed();
  if (m_DeferLoads == 0) RunRequestedSceneLoad();
  AdvanceSceneLoads();
  CompactUpdateList();
}

void World::RunStarts() {
  if (m_PendingStarts.empty()) return;
  // Starts may enable or create more behaviours; those start in this same pass. One whose
  // OnEnable has not run (disabled meanwhile) keeps its place for a later pass.
  for (std::size_t i = 0; i < m_PendingStarts.size(); ++i) {
    // Read by index with the size checked each time, because a Start may append to the queue while
    // it is being walked.
    Behaviour* behaviour = m_PendingStarts[i];
    if (behaviour == nullptr || !behaviour->m_EnabledCalled) continue;
    // The flags and the slot are settled before the call: Start may destroy the behaviour, after
    // which it must not be touched.
    behaviour->m_StartPending = false;
    behaviour->m_Started = true;
    m_PendingStarts[i] = nullptr;
    behaviour->Start();
  }
  // Closes the gaps in order and renumbers: if only the entry at slot 1 still waits, it moves to
  // slot 0.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_PendingStarts.size(); ++i) {
    Behaviour* behaviour = m_PendingStarts[i];
    if (behaviour == nullptr) continue;
    behaviour->m_PendingSlot = kept;
    m_PendingStarts[kept++] = behaviour;
  }
  m_PendingStarts.resize(kept);
}

void World::RunUpdates(int phase) {
  // The count is fixed up front, so behaviours registered during the pass wait for the next one.
  // Indices stay valid even if the list grows.
  const std::size_t count = m_Behaviours.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* behaviour = m_Behaviours[i];
    // Skips emptied slots, behaviours still waiting for Start and those currently disabled.
    if (behaviour == nullptr || !behaviour->m_Started || !behaviour->m_EnabledCalled) continue;
    switch (phase) {
      case 0: behaviour->FixedUpdate(); break;
      case 1: behaviour->Update(); break;
      default: behaviour->LateUpdate(); break;
    }
  }
}

void World::CompactUpdateList() {
  if (m_BehaviourHoles == 0) return;
  // Moves entries, so it must not run inside RunUpdates. From [A, empty, C] it makes [A, C], and
  // C's slot changes from 2 to 1.
  std::erase(m_Behaviours, nullptr);
  for (std::size_t i = 0; i < m_Behaviours.size(); ++i) m_Behaviours[i]->m_UpdateSlot = i;
  m_BehaviourHoles = 0;
}

void World::Quit() {
  // Copied as Refs because a quit callback may destroy other behaviours. Disabled ones are told as
  // well.
  std::vector<Ref<Behaviour>> behaviours;
  for (Behaviour* behaviour : m_Behaviours)
    if (behaviour != nullptr) behaviours.emplace_back(behaviour);
  for (const Ref<Behaviour>& behaviour : behaviours)
    if (behaviour) behaviour->OnApplicationQuit();
}

// ---------------------------------------------------------------- scenes

namespace {
std::string BuildListFile(const World& world) {
  return (std::filesystem::path(world.ContentRoot()) / "build.json").string();
}

// The scene names of the build list; false with its faults when it is unusable.
bool ReadBuildList(const std::string& file, std::vector<std::string>& scenes, std::vector<ContentError>& errors) {
  std::shared_ptr<const void> json;
  if (!ParseContentFile(file, json, errors)) {
    // Unreadable rather than malformed: say what the file is.
    if (errors.size() == 1 && errors.front().pointer.empty())
      errors.front().message = "the build list " + errors.front().message + ", so no scene can be loaded";
    return false;
  }
  // ParseContentFile hands its result back as a void pointer; the json type is restored here.
  const auto& root = *static_cast<const nlohmann::json*>(json.get());
  if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array()) {
    errors.push_back({file, "/scenes", "expected an array of scene names"});
    return false;
  }
  // Entries that are not strings are skipped and take no index: in ["A", 5, "B"] the build index
  // of B is 1.
  for (const auto& name : root["scenes"])
    if (name.is_string()) scenes.push_back(name.get<std::string>());
  return true;
}

// A scene's build index; -1, with the reasons added to `errors`, when it has none.
int FindBuildIndex(World& world, std::string_view name, std::vector<ContentError>& errors) {
  const std::vector<std::string>& scenes = world.BuildScenes();
  auto found = std::find(scenes.begin(), scenes.end(), name);
  // The position in the list is the build index; a name listed twice resolves to the first.
  if (found != scenes.end()) return static_cast<int>(found - scenes.begin());
  const std::string file = BuildListFile(world);
  std::vector<std::string> reread;
  // Read again only on this failure path: a broken build list is the reason, not the name.
  if (!ReadBuildList(file, reread, errors)) {
    Log::Error("[SceneManager] - Scene '" + std::string(name) + "' cannot be loaded: the build list " + file +
               " is unusable.");
  } else {
    errors.push_back({file, "/scenes", "no scene named '" + std::string(name) + "'"});
    Log::Error("[SceneManager] - Scene '" + std::string(name) + "' is not in the build list.");
  }
  return -1;
}
}  // namespace

const std::vector<std::string>& World::BuildScenes() {
  if (m_BuildScenesRead) return m_BuildScenes;
  // Set before reading, so a broken list is reported once here and then stays empty for the life
  // of this world.
  m_BuildScenesRead = true;
  std::vector<ContentError> errors;
  ReadBuildList(BuildListFile(*this), m_BuildScenes, errors);
  for (const ContentError& error : errors) Log::Error(error.ToString());
  return m_BuildScenes;
}

void World::DestroyRoots(Scene& scene) {
  // Taking the list first keeps each root's removal from scanning what is left.
  std::vector<Ref<GameObject>> roots(scene.m_Roots.begin(), scene.m_Roots.end());
  // Callbacks may add new roots to the emptied list, so callers repeat this until the list stays
  // empty.
  scene.m_Roots.clear();
  for (const Ref<GameObject>& root : roots)
    if (root) DestroyObjectNow(*root);
}

void World::UnloadScenes() {
  for (const auto& scene : m_Scenes) {
    while (!scene->m_Roots.empty()) DestroyRoots(*scene);
  }
  m_Scenes.clear();
  // Cleared after the teardown, so an object created by a callback during it still has an active
  // scene to go to.
  m_ActiveScene = nullptr;
}

bool World::LoadSceneNow(std::string_view name) {
  m_LastErrors.clear();
  int buildIndex = FindBuildIndex(*this, name, m_LastErrors);
  if (buildIndex < 0) return false;
  auto scene = std::make_unique<Scene>();
  scene->m_Name = std::string(name);
  scene->m_BuildIndex = buildIndex;
  std::string file = (std::filesystem::path(m_ContentRoot) / "scenes" / (scene->m_Name + ".json")).string();
  std::shared_ptr<const void> json;
  ContentLoader loader(*this, file);
  // Each scene has its own id range: build index 0 starts from 1048576 and index 2 from 3145728.
  bool ok = ParseContentFile(file, json, m_LastErrors) &&
            loader.BeginScene(json, *scene, (buildIndex + 1) * kIdsPerScene);
  if (ok) {
    // No budget: the whole scene is made in this one call.
    loader.StageSome(SIZE_MAX);
    ok = loader.Finish();
  }
  if (!ok) {
    for (const ContentError& error : loader.Errors()) m_LastErrors.push_back(error);
    // The old scene has not been touched yet, so after a failure the game simply goes on in it.
    loader.Abort();
    for (const ContentError& error : m_LastErrors) Log::Error(error.ToString());
    return false;
  }
  // The old scene's OnDisable and OnDestroy finish before the new scene's first Awake. The new
  // scene becomes active before the commit, so objects made in an Awake land in it.
  std::vector<GameObject*> created = loader.TakeCreated();
  UnloadScenes();
  m_ActiveScene = scene.get();
  m_Scenes.push_back(std::move(scene));
  Commit(created);
  return true;
}

bool World::InspectSceneFile(const std::string& file, std::string_view name, int buildIndex, ContentReading& reading,
                             const StagedObjects& inspect) {
  Scene scene;
  scene.m_Name = std::string(name);
  scene.m_BuildIndex = buildIndex;
  std::shared_ptr<const void> json;
  if (!ParseContentFile(file, json, reading.errors)) return false;
  ContentLoader loader(*this, file);
  // A file without a build index, given as -1, uses the same id range as index 0.
  bool ok = loader.BeginScene(json, scene, (std::max(buildIndex, 0) + 1) * kIdsPerScene);
  if (ok) {
    loader.StageSome(SIZE_MAX);
    ok = loader.Finish();
  }
  reading.errors.insert(reading.errors.end(), loader.Errors().begin(), loader.Errors().end());
  reading.names.insert(reading.names.end(), loader.NamedUses().begin(), loader.NamedUses().end());
  // What was staged is freed either way; nothing of it was ever registered or awake.
  const std::vector<GameObject*> staged = loader.TakeCreated();
  // The staged objects point at the local scene and are freed below, so `inspect` must not keep
  // them.
  if (ok && inspect) inspect(staged);
  Discard(staged);
  return ok;
}

bool World::InspectTemplate(const ObjectTemplate& objectTemplate, ContentReading& reading,
                            const StagedObjects& inspect) {
  ContentLoader loader(*this, objectTemplate.File());
  // Staged without a scene: the objects exist only for the inspection.
  GameObject* root = loader.StageTemplate(objectTemplate, nullptr);
  const bool ok = root != nullptr && loader.Finish();
  reading.errors.insert(reading.errors.end(), loader.Errors().begin(), loader.Errors().end());
  reading.names.insert(reading.names.end(), loader.NamedUses().begin(), loader.NamedUses().end());
  const std::vector<GameObject*> staged = loader.TakeCreated();
  if (ok && inspect) inspect(staged);
  Discard(staged);
  return ok;
}

bool World::RequestSceneLoad(std::string_view name) {
  std::vector<ContentError> errors;
  if (FindBuildIndex(*this, name, errors) < 0) return false;
  // Outside a frame the load runs at once, and the result tells whether it succeeded. Otherwise
  // true only means the name was accepted; a later request replaces it, and the load itself may
  // still fail.
  if (!m_InFrame && m_DeferLoads == 0) return LoadSceneNow(name);
  m_RequestedScene = std::string(name);
  return true;
}

void World::RunRequestedSceneLoad() {
  if (m_RequestedScene.empty()) return;
  std::string scene = std::move(m_RequestedScene);
  // Cleared before the load, so a scene that fails to load is not tried again on the following
  // frames. A moved-from string also has no guaranteed content.
  m_RequestedScene.clear();
  LoadSceneNow(scene);
}

std::shared_ptr<AsyncOperation> World::LoadSceneInBackground(std::string_view name) {
  std::vector<ContentError> errors;
  int buildIndex = FindBuildIndex(*this, name, errors);
  if (buildIndex < 0) return nullptr;
  auto load = std::make_unique<SceneLoad>();
  load->operation = std::make_shared<AsyncOperation>();
  load->scene = std::make_unique<Scene>();
  load->scene->m_Name = std::string(name);
  load->scene->m_BuildIndex = buildIndex;
  std::string file = (std::filesystem::path(m_ContentRoot) / "scenes" / (load->scene->m_Name + ".json")).string();
  load->loader = std::make_unique<ContentLoader>(*this, file);
  // The worker touches nothing but the file and its own result.
  load->parsing = std::async(std::launch::async, [file] {
    ParsedSceneFile parsed;
    ParseContentFile(file, parsed.json, parsed.errors);
    return parsed;
  });
  // Copied out before `load` is moved away on the next line.
  std::shared_ptr<AsyncOperation> operation = load->operation;
  m_SceneLoads.push_back(std::move(load));
  return operation;
}

namespace {
// Ends a background load that cannot go on; the old scene stays.
void FailSceneLoad(AsyncOperation& operation, const std::vector<ContentError>& errors) {
  // A failed load counts as done as well, so waiting on isDone ends; callers tell the two apart by
  // `failed`.
  operation.failed = true;
  operation.isDone = true;
  operation.error = errors.empty() ? "cannot load" : errors.front().ToString();
  for (const ContentError& error : errors) Log::Error(error.ToString());
}

// True once the parsed file is in the loader; false in the frame the load started, or when the
// file is unusable (the operation then says why). The worker has the rest of that frame, its
// drawing and the next frame's updates to itself; the result is then taken, waiting for it if
// need be, so the frame a load ends on never depends on the machine's speed (scripts repeat).
bool BeginParsedScene(SceneLoad& load, int firstId) {
  if (load.begun) return true;
  if (!load.parseFrameGiven) {
    load.parseFrameGiven = true;
    return false;
  }
  // Waits if the worker is still busy. A future gives its result once, which is why `begun` is set
  // right after.
  ParsedSceneFile parsed = load.parsing.get();
  load.begun = true;
  // The json is null after a failed parse. Otherwise the loader's own faults are added to the list
  // before the operation is ended.
  if (parsed.json != nullptr && load.loader->BeginScene(parsed.json, *load.scene, firstId)) return true;
  for (const ContentError& error : load.loader->Errors()) parsed.errors.push_back(error);
  FailSceneLoad(*load.operation, parsed.errors);
  return false;
}
}  // namespace

void World::AdvanceSceneLoads() {
  // The index moves on only when a load stays in the list; erasing one brings the next to the same
  // place.
  for (std::size_t i = 0; i < m_SceneLoads.size();) {
    SceneLoad& load = *m_SceneLoads[i];
    AsyncOperation& operation = *load.operation;
    if (!BeginParsedScene(load, (load.scene->m_BuildIndex + 1) * kIdsPerScene)) {
      // A false result means either a failed load, which is removed, or one still in its waiting
      // frame.
      if (operation.failed)
        m_SceneLoads.erase(m_SceneLoads.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
      continue;
    }
    if (!load.staged) {
      // Making 600 objects with a budget of 256 takes three frames: 256, 256 and 88.
      bool done = load.loader->StageSome(kBackgroundBudget);
      // The last tenth is kept for activation: a loader progress of 0.5 shows as 0.45, and 1 is
      // reached only when the scene is live.
      operation.progress = 0.9f * load.loader->Progress();
      if (done) {
        load.staged = true;
        if (!load.loader->Finish()) {
          FailSceneLoad(operation, load.loader->Errors());
          m_SceneLoads.erase(m_SceneLoads.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
      }
    }
    // While activation is not allowed, the finished load stays here with its objects staged and is
    // asked again each frame.
    if (load.staged && operation.allowSceneActivation) {
      std::vector<GameObject*> created = load.loader->TakeCreated();
      // Taken out of the list before any callback runs, because one may start another load and
      // change the list. `finished` also keeps `operation` alive until the end of this block.
      std::unique_ptr<SceneLoad> finished = std::move(m_SceneLoads[i]);
      m_SceneLoads.erase(m_SceneLoads.begin() + static_cast<std::ptrdiff_t>(i));
      UnloadScenes();
      m_ActiveScene = finished->scene.get();
      m_Scenes.push_back(std::move(finished->scene));
      Commit(created);
      operation.progress = 1.0f;
      // Set after the commit, so an Awake in the new scene still sees the load as unfinished.
      operation.isDone = true;
      continue;
    }
    ++i;
  }
}

// ---------------------------------------------------------------- scene manager

Scene* SceneManager::GetActiveScene() { return World::Current().ActiveScene(); }
bool SceneManager::LoadScene(std::string_view name) { return World::Current().RequestSceneLoad(name); }
bool SceneManager::LoadScene(int buildIndex) {
  std::string name = SceneNameAt(buildIndex);
  // An empty name is how SceneNameAt reports an index out of range.
  if (name.empty()) {
    Log::Error("[SceneManager] - No scene at build index " + std::to_string(buildIndex) + ".");
    return false;
  }
  return LoadScene(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  return World::Current().LoadSceneInBackground(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  std::string name = SceneNameAt(buildIndex);
  if (name.empty()) {
    Log::Error("[SceneManager] - No scene at build index " + std::to_string(buildIndex) + ".");
    return nullptr;
  }
  return LoadSceneAsync(name);
}
int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(World::Current().BuildScenes().size()); }
std::string SceneManager::SceneNameAt(int buildIndex) {
  const auto& scenes = World::Current().BuildScenes();
  // Negative indices are ruled out first, so the cast to an unsigned index below is sound.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) return "";
  return scenes[static_cast<std::size_t>(buildIndex)];
}

}  // namespace hearth
