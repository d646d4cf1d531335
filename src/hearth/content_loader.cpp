/*
 * Turns a parsed scene or template into staged game objects and frees them all again if anything
 * in the file was wrong. A scene goes through BeginScene, then StageSome until it returns true,
 * then Finish, then TakeCreated; StageTemplate takes the place of the first two for a single
 * instance. Staging walks the JSON depth first and collects faults in m_Context instead of
 * stopping at the first one. References between objects are only noted on the way and resolved in
 * Finish, because their targets may be staged later. Each reference is looked up in a numbered
 * scope, so a path written in a template stays inside that instance.
 */
#include "hearth/content_loader.h"

#include <nlohmann/json.hpp>

#include "hearth/content_file.h"
#include "hearth/field_codec.h"
#include "hearth/resources.h"
#include "hearth/scene.h"
#include "hearth/text_position.h"
#include "hearth/world.h"

namespace hearth {
namespace {
using Json = nlohmann::json;

// Sixteen nested instances are allowed and the seventeenth is refused. Without the bound, a
// template that holds itself among its children would recurse until the stack ran out.
constexpr int kMaxTemplateDepth = 16;

bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}
}  // namespace

// The caller's `json` is replaced only on success. The shared pointer to void still destroys a
// real Json, since its control block remembers the type it was made with.
bool ParseContentFile(const std::string& file, std::shared_ptr<const void>& json, std::vector<ContentError>& errors) {
  std::string text;
  std::string reason;
  if (!ReadRegularFile(file, text, reason, kMaxContentFileBytes)) {
    errors.push_back({file, "", reason});
    return false;
  }
  auto parsed = std::make_shared<Json>();
  JsonFault fault;
  if (!ParseJsonText(text, *parsed, fault)) {
    // There is no tree to point into yet, so the line and column take the place of the JSON
    // pointer in the error.
    errors.push_back({file, LineColumn(text, fault.offset), fault.reason});
    return false;
  }
  json = std::move(parsed);
  return true;
}

ContentLoader::ContentLoader(World& world, std::string file) : m_World(world), m_Context(std::move(file)) {}

// Objects not handed over by TakeCreated are discarded here, so dropping a loader halfway leaves
// nothing staged.
ContentLoader::~ContentLoader() { Abort(); }

// Scene identifiers follow staging order: with firstId 100 the first object gets 100 and the next
// object or component 101. Changing the order in which things are staged therefore changes the
// identifiers of a scene.
int ContentLoader::NextId() { return m_RuntimeIds ? m_World.NextRuntimeId() : m_NextId++; }

// Needs a fresh loader, since the position among the roots is not reset here. Wrong keys, name or
// build index are gathered so that one attempt reports them together; only a root that is no
// object or a missing "objects" array ends the check early.
bool ContentLoader::BeginScene(std::shared_ptr<const void> json, Scene& scene, int firstId) {
  m_Json = std::move(json);
  m_Scene = &scene;
  m_RuntimeIds = false;
  m_NextId = firstId;
  m_Scopes.assign(1, {});
  ContentNode root(m_Json.get(), "");
  if (!root.IsObject()) {
    m_Context.Fail(root, "expected a scene object with \"name\" and \"objects\"");
    return false;
  }
  for (const std::string& key : root.Keys()) {
    if (!IsOneOf(key, {"name", "buildIndex", "objects"})) m_Context.Fail(root.Get(key), "unknown key '" + key + "'");
  }
  if (!root.Has("objects") || !root.Get("objects").IsArray()) {
    m_Context.Fail(root, "a scene needs an \"objects\" array");
    return false;
  }
  if (root.Has("name") && root.Get("name").AsString() != scene.Name())
    m_Context.Fail(root.Get("name"), "the scene is named '" + root.Get("name").AsString() + "' but loaded as '" +
                                         scene.Name() + "'");
  if (root.Has("buildIndex") && root.Get("buildIndex").AsInteger() != scene.BuildIndex())
    m_Context.Fail(root.Get("buildIndex"), "build index " + std::to_string(root.Get("buildIndex").AsInteger()) +
                                               " differs from the build list's " + std::to_string(scene.BuildIndex()));
  m_RootCount = root.Get("objects").Size();
  return !m_Context.Failed();
}

// The budget counts game objects, not components, and is tested only between roots, because a root
// is staged with its whole subtree. With a budget of 10 and roots of 7 objects each, the second
// root still starts at 7 and the call ends at 14. A budget of 0 makes no progress.
bool ContentLoader::StageSome(std::size_t budget) {
  ContentNode objects = ContentNode(m_Json.get(), "").Get("objects");
  std::size_t before = m_Created.size();
  while (m_NextRoot < m_RootCount && m_Created.size() - before < budget) {
    m_Context.SetScope(0);
    if (GameObject* root = StageObject(objects.At(m_NextRoot), m_Scene, nullptr, true)) m_Scene->m_Roots.push_back(root);
    // A root that failed is passed over as well; its error is already noted and makes Finish fail.
    ++m_NextRoot;
  }
  return m_NextRoot >= m_RootCount;
}

float ContentLoader::Progress() const {
  // A scene without roots counts as complete, which also avoids dividing by zero. One root staged
  // out of four gives 0.25.
  return m_RootCount == 0 ? 1.0f : static_cast<float>(m_NextRoot) / static_cast<float>(m_RootCount);
}

GameObject* ContentLoader::StageTemplate(const ObjectTemplate& objectTemplate, Scene* scene) {
  // The tree is read straight from the template, which must stay alive during the call.
  m_Json = nullptr;
  m_RuntimeIds = true;
  m_Scopes.assign(1, {});
  ContentNode node(objectTemplate.Json(), "");
  GameObject* root = StageObject(node, scene, nullptr, false);
  if (root == nullptr) return nullptr;
  // The root is registered before it is renamed, so "/Crate/Lid" written in the template still
  // resolves although the instance is then called "Crate(Clone)".
  m_Scopes[0].push_back({root->Name(), root});
  root->SetName(root->Name() + "(Clone)");
  return root;
}

// `root` is true only for the scene's own top objects, which are the names a path in scope 0 may
// begin with. Returns null when no object could be made; faults deeper down still return the
// object and are left to Finish.
GameObject* ContentLoader::StageObject(const ContentNode& node, Scene* scene, Transform* parent, bool root) {
  if (!node.IsObject()) {
    m_Context.Fail(node, "expected an object description");
    return nullptr;
  }
  if (node.Has("template")) {
    ContentNode path = node.Get("template");
    if (!path.IsString()) {
      m_Context.Fail(path, "expected the path of an object template");
      return nullptr;
    }
    GameObject* instance = StageTemplateInstance(node, path.AsString(), scene, parent);
    // The instance is listed under its final name, after any "name" override, because that is the
    // name the scene's own paths use.
    if (instance != nullptr && root) m_Scopes[0].push_back({instance->Name(), instance});
    return instance;
  }
  if (!node.Has("name") || !node.Get("name").IsString()) {
    m_Context.Fail(node, "an object needs a \"name\" string");
    return nullptr;
  }
  GameObject* object = m_World.NewObject(node.Get("name").AsString(), scene, NextId());
  // The object is linked and recorded before its body is read, so parents precede their children
  // in m_Created.
  object->GetTransform().m_Parent = parent;
  if (parent != nullptr) parent->m_Children.push_back(&object->GetTransform());
  m_Created.push_back(object);
  if (root && parent == nullptr) m_Scopes[0].push_back({object->Name(), object});
  ReadObjectBody(node, *object, false);
  return object;
}

GameObject* ContentLoader::StageTemplateInstance(const ContentNode& node, const std::string& path, Scene* scene,
                                                 Transform* parent) {
  if (m_TemplateDepth >= kMaxTemplateDepth) {
    m_Context.Fail(node.Get("template"), "templates nest too deep (a template that contains itself?)");
    return nullptr;
  }
  std::vector<ContentError> errors;
  const ObjectTemplate* objectTemplate = m_World.GetResources().LoadTemplate(path, errors);
  if (objectTemplate == nullptr) {
    m_Context.FailInside(node.Get("template"), errors, "no object template '" + path + "'");
    return nullptr;
  }
  // The template's own references resolve inside the template, under its own file name.
  int outerScope = m_Context.Scope();
  std::string outerFile = m_Context.File();
  // The scope is kept as an index, not a reference, because nested instances append to m_Scopes
  // and may move its elements.
  int scope = static_cast<int>(m_Scopes.size());
  m_Scopes.push_back({});
  m_Context.SetScope(scope);
  ++m_TemplateDepth;
  ReadContext templateContext(objectTemplate->File());
  // The readers report to m_Context, so swapping in a fresh one makes errors and names inside the
  // template carry the template's file. The second swap must come before the scene's overrides are
  // read.
  std::swap(templateContext, m_Context);
  m_Context.SetScope(scope);
  GameObject* instance = StageObject(ContentNode(objectTemplate->Json(), ""), scene, parent, false);
  std::swap(templateContext, m_Context);
  if (templateContext.Failed()) m_Context.FailInside(node.Get("template"), templateContext.Errors(), "");
  // Merged references keep their own scope number, so Finish still resolves them inside this
  // instance.
  for (auto& reference : templateContext.References()) m_Context.References().push_back(std::move(reference));
  for (auto& use : templateContext.NamedUses()) m_Context.NamedUses().push_back(std::move(use));
  --m_TemplateDepth;
  // Back to the outer scope before the overrides below, whose paths belong to the file that placed
  // the template.
  m_Context.SetScope(outerScope);
  if (instance == nullptr) return nullptr;
  // Uses the name the template gave. If template "Crate" is placed as "Box", paths within the
  // template start with "/Crate" and those of a scene that has it as a root with "/Box".
  m_Scopes[static_cast<std::size_t>(scope)].push_back({instance->Name(), instance});
  // The scene's own keys override what the template gave.
  if (node.Has("name")) {
    if (node.Get("name").IsString()) instance->SetName(node.Get("name").AsString());
    else m_Context.Fail(node.Get("name"), "expected a string");
  }
  ReadObjectBody(node, *instance, true);
  return instance;
}

// Keys arrive sorted, as nlohmann::json keeps them, so "children" are staged before "components",
// and "overrides" come after both. For a template instance this runs a second time on the same
// object, adding components and children to those of the template.
void ContentLoader::ReadObjectBody(const ContentNode& node, GameObject& object, bool templateInstance) {
  for (const std::string& key : node.Keys()) {
    ContentNode value = node.Get(key);
    if (key == "name" || (templateInstance && key == "template")) continue;
    if (key == "tag") {
      if (value.IsString()) object.m_Tag = value.AsString();
      else m_Context.Fail(value, "expected a string");
    } else if (key == "layer") {
      // A whole number written as 3.0 passes, while 3.5, -1 and 32 are refused.
      if (value.IsNumber() && value.IsInteger() && value.AsInteger() >= 0 && value.AsInteger() <= 31)
        object.m_Layer = static_cast<int>(value.AsInteger());
      else m_Context.Fail(value, "expected a layer from 0 to 31");
    } else if (key == "active") {
      if (value.GetKind() == ContentNode::Kind::Bool) object.m_ActiveSelf = value.AsBool();
      else m_Context.Fail(value, "expected true or false");
    } else if (key == "transform") {
      ReadTransform(value, object.GetTransform());
    } else if (key == "components") {
      if (!value.IsArray()) {
        m_Context.Fail(value, "expected an array of components");
        continue;
      }
      for (std::size_t i = 0; i < value.Size(); ++i) ReadComponent(value.At(i), object);
    } else if (key == "children") {
      if (!value.IsArray()) {
        m_Context.Fail(value, "expected an array of objects");
        continue;
      }
      for (std::size_t i = 0; i < value.Size(); ++i) StageObject(value.At(i), object.GetScene(), &object.GetTransform(), false);
    } else if (templateInstance && key == "overrides") {
      if (!value.IsObject()) {
        m_Context.Fail(value, "expected an object of component types");
        continue;
      }
      for (const std::string& typeName : value.Keys()) {
        const TypeInfo* type = TypeRegistry::Find(typeName);
        Component* component = type != nullptr ? object.GetComponent(*type) : nullptr;
        if (component == nullptr) {
          m_Context.Fail(value.Get(typeName), "the template's root has no component '" + typeName + "'");
          continue;
        }
        // Fields are looked up in the component's actual type, not in the type named by the key.
        // "type" is not skipped here, so it is treated as a field name like any other.
        ReadFields(value.Get(typeName), *component, component->GetType(), false);
      }
    } else {
      m_Context.Fail(value, "unknown key '" + key + "'");
    }
  }
}

void ContentLoader::ReadTransform(const ContentNode& node, Transform& transform) {
  if (!node.IsObject()) return m_Context.Fail(node, "expected an object with position, euler or rotation, scale");
  for (const std::string& key : node.Keys()) {
    ContentNode value = node.Get(key);
    if (key == "position") FieldCodec<Vector3>::Read(value, transform.m_LocalPosition, m_Context);
    else if (key == "scale") FieldCodec<Vector3>::Read(value, transform.m_LocalScale, m_Context);
    else if (key == "rotation") FieldCodec<Quaternion>::Read(value, transform.m_LocalRotation, m_Context);
    else if (key == "euler") {
      Vector3 euler;
      FieldCodec<Vector3>::Read(value, euler, m_Context);
      // When both forms are given, "rotation" wins: it sorts after "euler" and overwrites this
      // value.
      transform.m_LocalRotation = Quaternion::Euler(euler);
    } else {
      m_Context.Fail(value, "unknown key '" + key + "' (position, euler, rotation, scale)");
    }
  }
}

// The type is checked fully before NewComponent, so a refused component uses up no identifier.
void ContentLoader::ReadComponent(const ContentNode& node, GameObject& object) {
  if (!node.IsObject() || !node.Has("type") || !node.Get("type").IsString())
    return m_Context.Fail(node, "a component needs a \"type\" string");
  std::string typeName = node.Get("type").AsString();
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (type == nullptr || !type->IsA(Component::StaticType()))
    return m_Context.Fail(node.Get("type"), "unknown component type '" + typeName + "'");
  if (type->IsA(Transform::StaticType()))
    return m_Context.Fail(node.Get("type"), "the transform is written as the object's \"transform\"");
  if (type->IsAbstract())
    return m_Context.Fail(node.Get("type"), "'" + typeName + "' is a base type and cannot be placed");
  Component* component = m_World.NewComponent(object, *type, NextId());
  ReadFields(node, *component, *type, true);
}

void ContentLoader::ReadFields(const ContentNode& node, Object& target, const TypeInfo& type, bool skipKnown) {
  if (!node.IsObject()) return m_Context.Fail(node, "expected an object of fields");
  for (const std::string& key : node.Keys()) {
    ContentNode value = node.Get(key);
    if (skipKnown && key == "type") continue;
    // The enabled flag is a plain member of Behaviour, so it is handled before the lookup of
    // described fields; on other objects the key goes through that lookup.
    if (key == "enabled" && target.Is<Behaviour>()) {
      bool enabled = true;
      FieldCodec<bool>::Read(value, enabled, m_Context);
      static_cast<Behaviour&>(target).m_Enabled = enabled;
      continue;
    }
    const TypeInfo* owner = nullptr;
    const FieldInfo* field = type.FindField(key, &owner);
    if (field == nullptr) {
      m_Context.Fail(value, "unknown field '" + key + "' of " + type.Name());
      continue;
    }
    // The reader gets an untyped pointer, so the target is first cast to the class that declares
    // the field, which may be a base of `type`.
    field->read(owner->Cast(&target), value, m_Context);
  }
}

// For "/Lamp/Bulb" the first name "Lamp" picks a root and "Bulb" is searched below it. If roots
// share a name, a longer path tries each in turn until one has the child, while "/Lamp" alone
// gives the first.
GameObject* ContentLoader::ResolvePath(const std::string& path, int scope) const {
  if (path.size() < 2 || path[0] != '/') return nullptr;
  std::string_view rest(path);
  rest.remove_prefix(1);
  std::size_t slash = rest.find('/');
  std::string_view first = rest.substr(0, slash);
  for (const ScopeRoot& root : m_Scopes[static_cast<std::size_t>(scope)]) {
    if (root.name != first) continue;
    if (slash == std::string_view::npos) return root.object;
    Transform* found = root.object->GetTransform().Find(rest.substr(slash + 1));
    if (found != nullptr) return &found->GetGameObject();
  }
  return nullptr;
}

// Call it after StageSome has returned true, or references to objects not yet staged fail.
// Unresolved references are all reported before the verdict, and any error noted since the loader
// was made discards the staged objects.
bool ContentLoader::Finish() {
  for (auto& reference : m_Context.References()) {
    GameObject* object = ResolvePath(reference.path, reference.scope);
    if (object == nullptr) {
      m_Context.Fail(reference.pointer, "no object at '" + reference.path + "' in this file");
      continue;
    }
    if (reference.component == nullptr) {
      reference.assign(object);
      continue;
    }
    Component* component = object->GetComponent(*reference.component);
    if (component == nullptr || !component->GetType().IsA(*reference.expected)) {
      m_Context.Fail(reference.pointer, "'" + reference.path + "' has no " + reference.component->Name());
      continue;
    }
    reference.assign(component);
  }
  m_Context.References().clear();
  if (m_Context.Failed()) {
    Abort();
    return false;
  }
  return true;
}

// Afterwards the loader owns nothing, so its destructor leaves these objects alone.
std::vector<GameObject*> ContentLoader::TakeCreated() {
  std::vector<GameObject*> created = std::move(m_Created);
  m_Created.clear();
  return created;
}

void ContentLoader::Abort() {
  if (m_Created.empty()) return;
  m_World.Discard(m_Created);
  m_Created.clear();
}

}  // namespace hearth
