#include "app/icon_render.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/driver.h"
#include "hearth/camera.h"
#include "hearth/game_object.h"
#include "hearth/gl/image.h"
#include "hearth/gl/renderer.h"
#include "hearth/light.h"
#include "hearth/mesh.h"
#include "hearth/mesh_renderer.h"
#include "hearth/render_settings.h"
#include "hearth/resources.h"
#include "hearth/screen.h"
#include "hearth/sdl/window.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace app {
namespace {

// Drawn this many times larger and averaged down, for smooth edges on a small icon.
constexpr int kSupersample = 4;
// The pickup every loose item lies as: not a picture of any one item.
constexpr const char* kGenericPickup = "Pickups/Item";
constexpr const char* kHeldModels = "Player/FPView";
constexpr const char* kItemModels = "Pickups/ItemModels";
// A long thing (a tool, a gun, a spear) lies across the icon's diagonal once its longest side
// is this many times its next.
constexpr float kLongRatio = 1.6f;

int Fail(const std::string& message) {
  std::cerr << "emberwild: " << message << "\n";
  return kDriverError;
}

struct ItemEntry {
  std::string name;
  std::string icon;
  std::string worldObject;
};

bool ReadItems(const std::filesystem::path& file, std::vector<ItemEntry>& items, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the item database '" + file.string() + "'";
    return false;
  }
  const nlohmann::json database = nlohmann::json::parse(in, nullptr, false);
  if (!database.is_object() || !database.contains("m_Categories") || !database["m_Categories"].is_array()) {
    error = "the item database '" + file.string() + "' has no categories";
    return false;
  }
  for (const nlohmann::json& category : database["m_Categories"]) {
    if (!category.is_object() || !category.contains("m_Items") || !category["m_Items"].is_array()) continue;
    for (const nlohmann::json& item : category["m_Items"]) {
      if (!item.is_object()) continue;
      const auto text = [&](const char* key) {
        return item.contains(key) && item[key].is_string() ? item[key].get<std::string>() : std::string();
      };
      ItemEntry entry{text("m_Name"), text("m_Icon"), text("m_WorldObject")};
      if (!entry.name.empty() && !entry.icon.empty()) items.push_back(std::move(entry));
    }
  }
  return true;
}

// An icon's file name from its path in the database, refusing anything that could leave the folder.
std::string IconFileName(const std::string& icon) {
  const std::filesystem::path name = std::filesystem::path(icon).filename();
  const std::string text = name.string();
  if (text.empty() || text == "." || text == ".." || name.extension() != ".png") return {};
  return text;
}

// A colour framebuffer with alpha and a depth buffer, whatever the window's own has.
class Target {
 public:
  Target(int width, int height) {
    glGenFramebuffers(1, &m_Frame);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Frame);
    glGenRenderbuffers(1, &m_Color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
    glGenRenderbuffers(1, &m_Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    m_Complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~Target() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &m_Depth);
    glDeleteRenderbuffers(1, &m_Color);
    glDeleteFramebuffers(1, &m_Frame);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  bool Complete() const { return m_Complete; }

 private:
  GLuint m_Frame = 0, m_Color = 0, m_Depth = 0;
  bool m_Complete = false;
};

// What was drawn, alpha kept, top row first.
std::vector<unsigned char> ReadPixels(int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> bottomUp(row * static_cast<std::size_t>(height)), picture(bottomUp.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                picture.data() + static_cast<std::size_t>(y) * row);
  return picture;
}

/// Averages a picture `factor` times larger down to `size`, weighting colour by alpha so the
/// clear background does not darken the edges, and draws a thin dark rim around the shape
/// so it reads on light and dark slots alike.
hearth::gl::Image ShrinkWithRim(const std::vector<unsigned char>& big, int size, int factor) {
  hearth::gl::Image image;
  image.width = image.height = size;
  const std::size_t count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  std::vector<float> rgb(count * 3), alpha(count);
  const int bigSize = size * factor;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < factor; ++sy)
        for (int sx = 0; sx < factor; ++sx) {
          const unsigned char* p =
              big.data() + (static_cast<std::size_t>(y * factor + sy) * static_cast<std::size_t>(bigSize) +
                            static_cast<std::size_t>(x * factor + sx)) * 4;
          const float w = p[3] / 255.0f;
          r += p[0] * w, g += p[1] * w, b += p[2] * w, a += w;
        }
      const std::size_t i = static_cast<std::size_t>(y * size + x);
      alpha[i] = a / static_cast<float>(factor * factor);
      if (a > 0) rgb[i * 3] = r / a, rgb[i * 3 + 1] = g / a, rgb[i * 3 + 2] = b / a;
    }
  constexpr float kRim[3] = {22, 18, 14};
  // About one pixel of a 64-pixel icon, whatever the size.
  const int reach = std::max(1, size / 64);
  image.rgba.resize(count * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * size + x);
      float near = 0;
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < size && ny < size)
            near = std::max(near, alpha[static_cast<std::size_t>(ny * size + nx)]);
        }
      const float rim = near * 0.7f;
      // The picture over its rim.
      const float a = alpha[i] + rim * (1 - alpha[i]);
      for (int c = 0; c < 3; ++c) {
        const float value = a > 0 ? (rgb[i * 3 + c] * alpha[i] + kRim[c] * rim * (1 - alpha[i])) / a : 0;
        image.rgba[i * 4 + c] = static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
      }
      image.rgba[i * 4 + 3] = static_cast<unsigned char>(std::clamp(std::lround(a * 255), 0L, 255L));
    }
  return image;
}

hearth::Vector3 FromGlm(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(hearth::Vector3 v) { return {v.x, v.y, v.z}; }

// Copies the drawn parts of `model` (its meshes and their colours, nothing that acts) under
// `stage`, placed as they are relative to the model. False when it has none.
bool CopyParts(hearth::World& world, hearth::GameObject& model, hearth::Transform& stage) {
  const hearth::Transform& root = model.GetTransform();
  const hearth::Quaternion inverse = root.Rotation().Inverse();
  const hearth::Vector3 rootScale = root.LossyScale();
  bool any = false;
  int order = 0;
  for (hearth::MeshFilter* filter : model.GetComponentsInChildren<hearth::MeshFilter>(true)) {
    const auto* renderer = filter->GetComponent<hearth::MeshRenderer>();
    if (renderer == nullptr || !renderer->m_Enabled || !filter->GetGameObject().ActiveSelf()) continue;
    const std::shared_ptr<const hearth::Mesh> mesh = filter->SharedMesh();
    if (!mesh || mesh->indices.empty()) continue;
    const hearth::Transform& part = filter->GetTransform();
    // A part under a switched-off child (a lamp's unlit glass, a broken variant) is not shown.
    bool shown = true;
    for (const hearth::Transform* up = part.Parent(); up != nullptr && up != &root; up = up->Parent())
      shown = shown && up->GetGameObject().ActiveSelf();
    if (!shown) continue;
    hearth::GameObject& copy = world.CreateGameObject(filter->GetGameObject().Name());
    copy.GetTransform().SetParent(&stage, false);
    copy.GetTransform().SetLocalPosition(root.InverseTransformPoint(part.Position()));
    copy.GetTransform().SetLocalRotation(inverse * part.Rotation());
    // Where two parts share a face (a label on a can, a collar on a shirt) the later one shows,
    // a hair larger: the model's order decides, not the order the renderer batches meshes in.
    const hearth::Vector3 scale = part.LossyScale() * (1 + 0.002f * static_cast<float>(order++));
    copy.GetTransform().SetLocalScale({scale.x / std::max(rootScale.x, 1e-6f), scale.y / std::max(rootScale.y, 1e-6f),
                                       scale.z / std::max(rootScale.z, 1e-6f)});
    auto* shape = copy.AddComponent<hearth::MeshFilter>();
    shape->m_Shape = filter->m_Shape;
    shape->m_Size = filter->m_Size;
    shape->m_Segments = filter->m_Segments;
    if (filter->m_Shape == hearth::MeshShape::Custom) shape->SetMesh(mesh);
    auto* look = copy.AddComponent<hearth::MeshRenderer>();
    hearth::Color color = renderer->FinalColor();
    color.a = std::max(color.a, 0.6f);
    look->m_Color = color;
    any = true;
  }
  return any;
}

// The corners of every part's mesh in the world.
std::vector<glm::vec3> Corners(hearth::Transform& stage) {
  std::vector<glm::vec3> corners;
  for (hearth::MeshFilter* filter : stage.GetGameObject().GetComponentsInChildren<hearth::MeshFilter>(true)) {
    const std::shared_ptr<const hearth::Mesh> mesh = filter->SharedMesh();
    if (!mesh) continue;
    hearth::Vector3 min, max;
    mesh->GetBounds(min, max);
    for (int i = 0; i < 8; ++i) {
      const hearth::Vector3 local{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
      corners.push_back(ToGlm(filter->GetTransform().TransformPoint(local)));
    }
  }
  return corners;
}

// Turns a long model so its longest side runs up the icon's diagonal, its broad side to the
// camera and turned a little towards it; a compact one keeps standing as it stands.
void LayAcross(hearth::Transform& stage, const hearth::Transform& camera) {
  const std::vector<glm::vec3> corners = Corners(stage);
  if (corners.empty()) return;
  glm::vec3 min = corners[0], max = corners[0];
  for (const glm::vec3& c : corners) min = glm::min(min, c), max = glm::max(max, c);
  const glm::vec3 extent = max - min;
  std::array<int, 3> axes{0, 1, 2};
  std::sort(axes.begin(), axes.end(), [&](int a, int b) { return extent[a] > extent[b]; });
  if (!(extent[axes[0]] > kLongRatio * extent[axes[1]])) return;
  glm::vec3 along(0), across(0);
  along[axes[0]] = 1;
  across[axes[1]] = 1;
  const glm::vec3 right = ToGlm(camera.Right()), up = ToGlm(camera.Up()), forward = ToGlm(camera.Forward());
  const glm::vec3 diagonal = glm::normalize(right + up);
  const glm::vec3 side = glm::normalize(glm::normalize(right - up) - 0.45f * forward);
  const glm::mat3 from(along, across, glm::cross(along, across));
  const glm::mat3 to(diagonal, side, glm::cross(diagonal, side));
  const glm::quat turn = glm::quat_cast(to * glm::transpose(from));
  stage.SetRotation({turn.x, turn.y, turn.z, turn.w});
}

// Places the camera so the model fills the icon, a small margin left around it.
void Frame(hearth::Transform& stage, hearth::Camera& camera) {
  hearth::Transform& eye = camera.GetTransform();
  const std::vector<glm::vec3> corners = Corners(stage);
  if (corners.empty()) return;
  const glm::vec3 right = ToGlm(eye.Right()), up = ToGlm(eye.Up()), forward = ToGlm(eye.Forward());
  glm::vec3 min(1e30f), max(-1e30f);
  for (const glm::vec3& c : corners) {
    const glm::vec3 v(glm::dot(c, right), glm::dot(c, up), glm::dot(c, forward));
    min = glm::min(min, v), max = glm::max(max, v);
  }
  const glm::vec3 mid = (min + max) * 0.5f, half = (max - min) * 0.5f;
  const float spread = std::max({half.x, half.y, 1e-3f}) * 1.1f;
  const float tangent = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float distance = half.z + spread / tangent;
  const glm::vec3 centre = right * mid.x + up * mid.y + forward * mid.z;
  eye.SetPosition(FromGlm(centre - forward * distance));
  camera.nearClipPlane = std::max(distance - half.z * 2 - 1, 0.01f);
  camera.farClipPlane = distance + half.z * 2 + 1;
}

}  // namespace

int RunRenderIcons(const FrontEndOptions& options, const std::string& folder, int size) {
  if (size < 16 || size > 1024) return Fail("--icon-size takes 16 to 1024 pixels");
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return Fail("--render-icons: no folder '" + folder + "'");
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int drawn = size * kSupersample;
  hearth::sdl::Window window;
  hearth::sdl::WindowOptions windowOptions;
  windowOptions.width = windowOptions.height = 64;
  windowOptions.hidden = true;
  windowOptions.vsync = false;
  windowOptions.gles = options.gles;
  std::string error;
  if (!window.Open(windowOptions, error)) return Fail(error);
  hearth::gl::Renderer renderer;
  if (!renderer.Initialize(error)) return Fail(error);
  Target target(drawn, drawn);
  if (!target.Complete()) return Fail("cannot draw offscreen at " + std::to_string(drawn) + " pixels");

  hearth::World world(hearth::WorldOptions{.contentRoot = options.contentRoot});
  std::vector<ItemEntry> items;
  if (!ReadItems(std::filesystem::path(world.ContentRoot()) / "assets" / "ItemDatabase.json", items, error))
    return Fail(error);
  hearth::Screen::SetSize(drawn, drawn);

  // The scene every icon is drawn in: one light from the upper left, a warm ambient and no fog.
  hearth::GameObject& look = world.CreateGameObject("Icon Look");
  auto* settings = look.AddComponent<hearth::RenderSettings>();
  settings->m_Fog = false;
  settings->m_AmbientLight = {0.42f, 0.4f, 0.38f, 1};
  hearth::GameObject& sun = world.CreateGameObject("Icon Light");
  sun.GetTransform().SetEulerAngles({50, 120, 0});
  auto* light = sun.AddComponent<hearth::Light>();
  light->m_Type = hearth::LightType::Directional;
  light->m_Color = {1, 0.97f, 0.92f, 1};
  light->m_Intensity = 1.25f;
  hearth::GameObject& eye = world.CreateGameObject("Icon Camera");
  // A three-quarter view from the front left and above; narrow, so the model keeps its lines.
  eye.GetTransform().SetEulerAngles({28, 145, 0});
  auto* camera = eye.AddComponent<hearth::Camera>();
  camera->fieldOfView = 20;
  camera->clearFlags = hearth::CameraClearFlags::SolidColor;
  camera->backgroundColor = {0, 0, 0, 0};

  // The templates wait under a switched-off holder: their parts are read, nothing in them runs.
  hearth::GameObject& shelf = world.CreateGameObject("Icon Models");
  shelf.SetActive(false);
  const auto shelve = [&](const std::string& path) -> hearth::GameObject* {
    const hearth::ObjectTemplate* found = world.GetResources().LoadTemplate(path);
    return found != nullptr ? world.Instantiate(*found, &shelf.GetTransform()) : nullptr;
  };
  hearth::GameObject* held = shelve(kHeldModels);
  hearth::GameObject* loose = shelve(kItemModels);

  nlohmann::json written = nlohmann::json::array(), withoutModel = nlohmann::json::array();
  for (const ItemEntry& item : items) {
    const std::string file = IconFileName(item.icon);
    if (file.empty()) {
      withoutModel.push_back(item.name);
      continue;
    }
    hearth::GameObject& stage = world.CreateGameObject("Icon Stage");
    bool copied = false;
    if (held != nullptr)
      if (hearth::Transform* model = held->GetTransform().Find("Hands/" + item.name))
        copied = CopyParts(world, model->GetGameObject(), stage.GetTransform());
    if (!copied && !item.worldObject.empty() && item.worldObject != kGenericPickup)
      if (hearth::GameObject* placed = shelve(item.worldObject)) {
        copied = CopyParts(world, *placed, stage.GetTransform());
        world.DestroyImmediate(placed);
      }
    if (!copied && loose != nullptr)
      if (hearth::Transform* model = loose->GetTransform().Find(item.name))
        copied = CopyParts(world, model->GetGameObject(), stage.GetTransform());
    if (copied) {
      LayAcross(stage.GetTransform(), eye.GetTransform());
      Frame(stage.GetTransform(), *camera);
      renderer.Render(world, drawn, drawn);
      glFinish();
      const hearth::gl::Image icon = ShrinkWithRim(ReadPixels(drawn, drawn), size, kSupersample);
      const std::string path = (std::filesystem::path(folder) / file).string();
      if (!hearth::gl::WritePng(icon, path, error)) return Fail(error);
      written.push_back(item.name);
    } else {
      withoutModel.push_back(item.name);
    }
    world.DestroyImmediate(&stage);
  }
  std::cout << nlohmann::json{{"icons", folder}, {"size", size}, {"rendered", written}, {"withoutModel", withoutModel}}
                   .dump()
            << "\n";
  return kDriverOk;
}

}  // namespace app
