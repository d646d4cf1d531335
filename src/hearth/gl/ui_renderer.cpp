/*
 * Draws a world's images and labels as textured triangles, through an ImGui context kept apart
 * from the application's own. Each frame Render collects the graphics in paint order, adds
 * characters it has not met to the font atlas, and has a Painter write every graphic into ImGui's
 * background draw list, which the OpenGL 3 backend then submits. Fonts, known glyphs, loaded
 * pictures and the context live in one process-wide state that Init fills and Shutdown resets.
 * Layout happens in the widget's own units, and corners become framebuffer pixels only as they are
 * written. Init, Render and Shutdown need the GL context current.
 */
#include "hearth/gl/ui_renderer.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "hearth/game_object.h"
#include "hearth/gl/gl_api.h"
#include "hearth/log.h"
#include "hearth/screen.h"
#include "hearth/transform.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_graphic.h"
#include "hearth/ui_image.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/ui_rich_text.h"
#include "hearth/ui_text.h"
#include "hearth/ui_walk.h"
#include "hearth/canvas_group.h"
#include "hearth/world.h"

namespace hearth::gl {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Two bakes: small labels stay crisp, large ones are not blown up from small glyphs.
constexpr float kSmallBake = 20;
constexpr float kLargeBake = 44;
constexpr float kItalicSlant = 0.2f;
constexpr float kPi = 3.14159265358979f;

// A picture on the GPU with its size in pixels; id 0 marks a file that could not be loaded.
struct Texture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
};

// State shared by the free functions, the Painter and UiRenderer. The font pointers belong to the
// atlas and change with each BuildAtlas, so do not keep copies of them across a rebuild.
struct Renderer {
  ImGuiContext* context = nullptr;
  bool ready = false;
  // The whole font file. The atlas borrows these bytes and every rebuild reads them again, so they
  // must stay here after Init.
  std::vector<unsigned char> fontData;
  // Characters the atlas is baked for. The set only grows between Init and Shutdown, so a text
  // that changes back needs no new bake.
  std::set<ImWchar> glyphs;
  std::vector<ImWchar> ranges;
  ImFont* small = nullptr;
  ImFont* large = nullptr;
  // Scale of the current bake; 0 until the first BuildAtlas. Render compares it with the wanted
  // scale to decide on a rebuild.
  float bakedScale = 0;
  // Keyed by full file path. Failed loads keep an entry too, with id 0.
  std::map<std::string, Texture> textures;
  bool initTried = false;
};

Renderer& R() {
  static Renderer renderer;
  return renderer;
}

// ImGui keeps one current context; ours is current only while we draw.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* context) : m_Previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(context); }
  ~ContextScope() { ImGui::SetCurrentContext(m_Previous); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* m_Previous;
};

// Both ends are included. The counter is wider than a 16-bit ImWchar, so a range ending at 0xFFFF
// would still terminate.
void AddRange(std::set<ImWchar>& set, unsigned first, unsigned last) {
  for (unsigned c = first; c <= last; ++c) set.insert(static_cast<ImWchar>(c));
}

// The characters baked from the start, so that ordinary Latin text causes no rebuild. Ideographs
// are left out because they are many; LearnGlyphs adds those that labels really use.
void BaseGlyphs(std::set<ImWchar>& set) {
  AddRange(set, 0x20, 0x7E);
  AddRange(set, 0xA0, 0xFF);
  AddRange(set, 0x2000, 0x206F);  // general punctuation
  AddRange(set, 0x3000, 0x303F);  // CJK punctuation
  AddRange(set, 0xFF01, 0xFF5E);  // full-width forms
  set.insert(0xFFFD);
}

// Decides where Lines may break without a space. The range is broad: it takes in CJK punctuation
// and full-width forms as well as ideographs.
bool IsCjk(char32_t c) { return c >= 0x2E80 && c < 0xFFF0; }

// Packs the sorted set into ImGui's format: pairs of first and last character, closed by a 0. The
// set {0x41, 0x42, 0x43, 0x61} gives 0x41, 0x43, 0x61, 0x61, 0.
std::vector<ImWchar> RangesOf(const std::set<ImWchar>& set) {
  std::vector<ImWchar> ranges;
  for (ImWchar c : set) {
    // The last element is always the end of the open pair, so a neighbouring character just moves
    // that end along.
    if (!ranges.empty() && ranges.back() + 1 == c) {
      ranges.back() = c;
      continue;
    }
    ranges.push_back(c);
    ranges.push_back(c);
  }
  ranges.push_back(0);
  return ranges;
}

// Bakes both font sizes anew for the current glyph set and uploads the result. Our ImGui context
// must be current with its backend started, and no ImGui frame may be open, since the atlas is
// locked during one.
void BuildAtlas(float scale) {
  Renderer& r = R();
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  atlas->Clear();
  // Kept in the shared state because the atlas stores only a pointer to the ranges and reads them
  // in Build.
  r.ranges = RangesOf(r.glyphs);
  r.bakedScale = scale;
  if (r.fontData.empty()) {
    r.small = r.large = atlas->AddFontDefault();
  } else {
    ImFontConfig config;
    // Without this the atlas would free the vector's memory when it is cleared.
    config.FontDataOwnedByAtlas = false;
    // CJK atlases are large; one sample a pixel keeps them a sane size.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    const int bytes = static_cast<int>(r.fontData.size());
    r.small = atlas->AddFontFromMemoryTTF(r.fontData.data(), bytes, kSmallBake * scale, &config, r.ranges.data());
    r.large = atlas->AddFontFromMemoryTTF(r.fontData.data(), bytes, kLargeBake * scale, &config, r.ranges.data());
  }
  atlas->Build();
  // The old texture holds the previous bake, whose glyph positions no longer match; the new one
  // must be in place before anything is drawn.
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

// ---------------------------------------------------------------- what to draw

struct Item {
  Graphic* graphic;
  int order;
  int depth;
};

// Lists the graphics from back to front: by sorting order, then by depth. The stable sort leaves
// ties in the order of the walk, so equal widgets do not swap places between frames.
std::vector<Item> CollectItems(World& world) {
  std::vector<Item> items;
  WalkGraphics(world, [&items](const WalkedGraphic& walked) {
    items.push_back({&walked.graphic, walked.sortingOrder, walked.depth});
  });
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.order != b.order ? a.order < b.order : a.depth < b.depth;
  });
  return items;
}

// New characters in the labels about to be drawn; true when the atlas must grow.
bool LearnGlyphs(const std::vector<Item>& items) {
  bool grew = false;
  for (const Item& item : items) {
    auto* text = dynamic_cast<Text*>(item.graphic);
    if (text == nullptr) continue;
    for (char32_t c : DecodeUtf8(text->m_Text)) {
      // The same limits as in Lines: control characters have no glyph, and the atlas is asked for
      // nothing above 0xFFFF.
      if (c < 0x20 || c > 0xFFFF) continue;
      // Uses |= rather than a short-circuiting test, so the remaining characters are still
      // inserted after the first new one, and one rebuild covers them all.
      grew |= R().glyphs.insert(static_cast<ImWchar>(c)).second;
    }
  }
  return grew;
}

// ---------------------------------------------------------------- textures

const Texture* LoadTexture(const std::string& contentRoot, const std::string& path) {
  Renderer& r = R();
  const std::string file = contentRoot + "/textures/" + path + ".png";
  // A failed file is found here with id 0, so it is neither read nor warned about again on later
  // frames.
  if (auto it = r.textures.find(file); it != r.textures.end()) return it->second.id != 0 ? &it->second : nullptr;
  Texture& texture = r.textures[file];
  int channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which is the layout glTexImage2D is told to
  // expect below.
  unsigned char* pixels = stbi_load(file.c_str(), &texture.width, &texture.height, &channels, 4);
  if (pixels == nullptr) {
    Log::Warning("[UiRenderer] - no picture '" + path + "' (" + file + "): its images draw their colour alone.");
    return nullptr;
  }
  // The caller's texture binding is remembered here and put back after the upload.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGenTextures(1, &texture.id);
  glBindTexture(GL_TEXTURE_2D, texture.id);
  // GL's default minifying filter wants mipmaps; none are made here, so without this line the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  stbi_image_free(pixels);
  return &texture;
}

// ---------------------------------------------------------------- drawing

ImU32 Pack(Color c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

struct Vertex {
  Vector2 local;  // in the widget's rectangle, its own units
  ImVec2 uv;
};

// Turns graphics into triangles of one draw list. It borrows the list, so it must not outlive the
// ImGui frame it was made for.
class Painter {
 public:
  Painter(ImDrawList& list, int framebufferWidth, int framebufferHeight, std::string contentRoot)
      : m_List(list),
        m_ScaleX(static_cast<float>(framebufferWidth) / static_cast<float>(Screen::Width())),
        m_ScaleY(static_cast<float>(framebufferHeight) / static_cast<float>(Screen::Height())),
        m_Height(static_cast<float>(framebufferHeight)),
        m_ContentRoot(std::move(contentRoot)) {}

  // Sets the transform that the helpers below read, then picks the drawing by type. Graphics that
  // are neither Image nor Text draw nothing.
  void Draw(Graphic& graphic) {
    m_Transform = &graphic.GetTransform();
    if (auto* image = dynamic_cast<Image*>(&graphic))
      DrawImage(*image);
    else if (auto* text = dynamic_cast<Text*>(&graphic))
      DrawText(*text);
  }

 private:
  // Screen units (origin lower-left) to framebuffer pixels (origin upper-left).
  ImVec2 ToFramebuffer(Vector2 local) const {
    Vector3 screen = m_Transform->TransformPoint({local.x, local.y, 0});
    return {screen.x * m_ScaleX, m_Height - screen.y * m_ScaleY};
  }

  // Framebuffer pixels per unit of the widget's own space.
  float PixelsPerUnit() const {
    ImVec2 a = ToFramebuffer({0, 0});
    ImVec2 b = ToFramebuffer({1, 0});
    return std::hypot(b.x - a.x, b.y - a.y);
  }

  // Writes triangles that all share the first point: four points give 0-1-2 and 0-2-3. The outline
  // must therefore be fully visible from that first point. Fewer than three points draw nothing,
  // which is how an empty Shape vanishes.
  void Fan(const Vertex* points, int count, ImU32 color) {
    if (count < 3) return;
    // The counts must match the writes below exactly. The base index is read after this call,
    // which may start a new index range, and before the vertices, each of which advances it.
    m_List.PrimReserve((count - 2) * 3, count);
    const auto base = static_cast<ImDrawIdx>(m_List._VtxCurrentIdx);
    for (int i = 1; i + 1 < count; ++i) {
      m_List.PrimWriteIdx(base);
      m_List.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
      m_List.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    for (int i = 0; i < count; ++i) m_List.PrimWriteVtx(ToFramebuffer(points[i].local), points[i].uv, color);
  }

  // ---- images ----

  void DrawImage(Image& image) {
    RectTransform* rect = image.GetRectTransform();
    const Color color = image.DrawColor();
    if (rect == nullptr || color.a <= 0) return;
    const Rect local = rect->LocalRect();
    const Texture* texture = image.m_Sprite ? LoadTexture(m_ContentRoot, image.m_Sprite.texture) : nullptr;

    // The part of the texture, as uv of its lower-left and upper-right corners (rows stored from the top).
    ImVec2 uvMin = ImGui::GetIO().Fonts->TexUvWhitePixel;
    ImVec2 uvMax = uvMin;
    if (texture != nullptr) {
      Rect part = image.m_Sprite.rect;
      if (part.width <= 0 || part.height <= 0) part = Rect(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height));
      const auto w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
      // Part rectangles count y from the bottom, while v runs from the top. In a 64 by 64 texture
      // the part (0, 32, 32, 32) gives uvMin (0, 0.5) and uvMax (0.5, 0).
      uvMin = {part.x / w, 1 - part.y / h};
      uvMax = {(part.x + part.width) / w, 1 - (part.y + part.height) / h};
    }
    std::vector<Vector2> shape = Shape(image);
    std::vector<Vertex> points;
    for (Vector2 p : shape)
      points.push_back({{local.x + p.x * local.width, local.y + p.y * local.height},
                        {uvMin.x + p.x * (uvMax.x - uvMin.x), uvMin.y + p.y * (uvMax.y - uvMin.y)}});
    // Pushed only for a real picture; otherwise the font atlas stays bound, which holds the white
    // pixel and the glyphs of later labels.
    if (texture != nullptr) m_List.PushTextureID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture->id)));
    Fan(points.data(), static_cast<int>(points.size()), Pack(color));
    if (texture != nullptr) m_List.PopTextureID();
  }

  // The covered part of the unit square, as a fan from its first point.
  static std::vector<Vector2> Shape(const Image& image) {
    std::vector<Vector2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (image.m_Type != ImageType::Filled) return square;
    const float fill = image.FillAmount();
    if (fill <= 0) return {};
    // Wraps any integer into 0 to 3, negative ones included: -1 becomes 3. The tables below are
    // indexed with it.
    const int origin = ((image.m_FillOrigin % 4) + 4) % 4;
    switch (image.m_FillMethod) {
      case FillMethod::Horizontal:
        // Even origins fill from the left and odd ones from the right: a fill of 0.25 at origin 1
        // covers x from 0.75 to 1.
        return origin % 2 == 0 ? std::vector<Vector2>{{0, 0}, {fill, 0}, {fill, 1}, {0, 1}}
                               : std::vector<Vector2>{{1 - fill, 0}, {1, 0}, {1, 1}, {1 - fill, 1}};
      case FillMethod::Vertical:
        return origin % 2 == 0 ? std::vector<Vector2>{{0, 0}, {1, 0}, {1, fill}, {0, fill}}
                               : std::vector<Vector2>{{0, 1 - fill}, {1, 1 - fill}, {1, 1}, {0, 1}};
      case FillMethod::Radial90: {
        static const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        return Radial(corners[origin], 90.0f + 90.0f * static_cast<float>(origin), 90, fill);
      }
      case FillMethod::Radial180: {
        static const Vector2 edges[4] = {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
        return Radial(edges[origin], 180.0f + 90.0f * static_cast<float>(origin), 180, fill);
      }
      case FillMethod::Radial360:
        return Radial({0.5f, 0.5f}, 270.0f + 90.0f * static_cast<float>(origin), 360, fill);
    }
    return square;
  }

  // A clockwise sweep of `fill * sweep` degrees from `start` around `pivot`, cut to the unit square.
  static std::vector<Vector2> Radial(Vector2 pivot, float start, float sweep, float fill) {
    const float end = fill * sweep;
    // Follows a ray from the pivot to the border by taking the nearer of the two sides it heads
    // for.
    auto hit = [pivot](float degrees) {
      const float a = degrees * kPi / 180;
      const Vector2 d{std::cos(a), std::sin(a)};
      auto along = [](float p, float dir) {
        // The tolerance matters for pivots on an edge: the cosine of 90 degrees comes out as a
        // tiny non-zero number, and dividing by it could give distance 0 and collapse the hit onto
        // the pivot.
        if (dir > 1e-6f) return (1 - p) / dir;
        if (dir < -1e-6f) return -p / dir;
        return INFINITY;
      };
      const float t = std::min(along(pivot.x, d.x), along(pivot.y, d.y));
      return Vector2{std::clamp(pivot.x + d.x * t, 0.0f, 1.0f), std::clamp(pivot.y + d.y * t, 0.0f, 1.0f)};
    };
    std::vector<std::pair<float, Vector2>> corners;
    for (Vector2 corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
      const Vector2 d = corner - pivot;
      // A corner that is itself the pivot has no direction, and is already the first point.
      if (d.Magnitude() < 1e-6f) continue;
      const float angle = std::atan2(d.y, d.x) * 180 / kPi;
      // Clockwise degrees from the start to this corner, brought into 0 to 360. For start 90 the
      // corner (1, 1), at 45 degrees, lies 45 behind.
      const float behind = std::fmod(std::fmod(start - angle, 360.0f) + 360.0f, 360.0f);
      // Corners at either end of the sweep are left out, because the hits there already supply
      // those points.
      if (behind > 1e-4f && behind < end - 1e-4f) corners.emplace_back(behind, corner);
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vector2> points{pivot, hit(start)};
    for (const auto& [behind, corner] : corners) points.push_back(corner);
    points.push_back(hit(start - end));
    return points;
  }

  // ---- labels ----

  struct Glyph {
    char32_t code;
    std::size_t style;
    float x = 0;
    float advance = 0;
  };
  // Width leaves out trailing spaces; size is the height the line takes up before the label's line
  // spacing.
  struct Line {
    std::vector<Glyph> glyphs;
    float width = 0;
    float size = 0;
  };

  // Picks a bake by the size on screen. At scale 1 the small one serves up to 24 pixels, at scale
  // 2 up to 48.
  ImFont* FontFor(float pixels) const { return pixels <= kSmallBake * R().bakedScale * 1.2f ? R().small : R().large; }

  // Scales the baked advance to widget units. It must choose the same bake as DrawGlyph, or the
  // spacing would not fit the glyphs drawn.
  float Advance(char32_t code, float size, float pixelsPerUnit) const {
    ImFont* font = FontFor(size * pixelsPerUnit);
    return font->GetCharAdvance(static_cast<ImWchar>(code)) * size / font->FontSize;
  }

  // Breaks the runs into lines greedily; a width of 0 or less turns wrapping off. With advances of
  // 10 and width 40, "ab cd" overflows at d: the c after the break moves down too, giving "ab "
  // and "cd", and the first line's width is 20.
  std::vector<Line> Lines(const std::vector<TextRun>& runs, float width, float pixelsPerUnit) const {
    std::vector<Line> lines(1);
    std::size_t breakAt = 0;  // where the current line may be cut: after a space or around a CJK character
    auto finish = [&]() {
      lines.emplace_back();
      breakAt = 0;
    };
    for (std::size_t s = 0; s < runs.size(); ++s) {
      for (char32_t code : DecodeUtf8(runs[s].text)) {
        if (code == U'\n') {
          // Gives an empty line the height of the run its newline belongs to.
          lines.back().size = std::max(lines.back().size, runs[s].style.size);
          finish();
          continue;
        }
        if (code < 0x20 || code > 0xFFFF) continue;
        Glyph glyph{code, s, 0, Advance(code, runs[s].style.size, pixelsPerUnit)};
        Line& line = lines.back();
        const float x = line.glyphs.empty() ? 0 : line.glyphs.back().x + line.glyphs.back().advance;
        // A space may hang over the edge, and a line's first glyph stays even if it is too wide,
        // so each line makes progress.
        if (width > 0 && x + glyph.advance > width && !line.glyphs.empty() && code != U' ') {
          std::vector<Glyph> carried;
          // Carries the unfinished word to the next line. A CJK character may start a line by
          // itself, so nothing moves with it; a word with no break point before it is cut where it
          // overflows.
          if (breakAt > 0 && breakAt < line.glyphs.size() && !IsCjk(code)) {
            carried.assign(line.glyphs.begin() + static_cast<std::ptrdiff_t>(breakAt), line.glyphs.end());
            line.glyphs.resize(breakAt);
          }
          // Growing the vector may invalidate the reference line, so the code after this goes
          // through lines.back().
          finish();
          for (Glyph& moved : carried) Append(lines.back(), moved, runs);
        }
        Append(lines.back(), glyph, runs);
        if (code == U' ' || IsCjk(code)) breakAt = lines.back().glyphs.size();
      }
    }
    for (Line& line : lines) {
      // Trailing spaces do not count for alignment.
      float right = 0;
      for (const Glyph& glyph : line.glyphs)
        if (glyph.code != U' ') right = glyph.x + glyph.advance;
      line.width = right;
      // Covers lines that got no glyph and no newline, such as the one after a final newline.
      if (line.size <= 0) line.size = runs.empty() ? 0 : runs.front().style.size;
    }
    return lines;
  }

  // Places a glyph after the last one on the line and recomputes its x, which is why carried
  // glyphs can be passed in with their old positions.
  static void Append(Line& line, Glyph glyph, const std::vector<TextRun>& runs) {
    if (line.glyphs.empty() && glyph.code == U' ') return;  // a wrapped line does not start with a space
    glyph.x = line.glyphs.empty() ? 0 : line.glyphs.back().x + line.glyphs.back().advance;
    line.glyphs.push_back(glyph);
    line.size = std::max(line.size, runs[glyph.style].style.size);
  }

  void DrawText(Text& text) {
    RectTransform* rect = text.GetRectTransform();
    if (rect == nullptr || text.m_Text.empty()) return;
    const Color drawColor = text.DrawColor();
    if (drawColor.a <= 0) return;
    const Rect local = rect->LocalRect();
    const float pixelsPerUnit = PixelsPerUnit();
    if (pixelsPerUnit <= 0) return;

    TextStyle base;
    base.color = drawColor;
    base.size = static_cast<float>(std::max(text.m_FontSize, 1));
    const std::vector<TextRun> runs = ParseRichText(text.m_Text, base);
    const std::vector<Line> lines = Lines(runs, local.width, pixelsPerUnit);

    const float spacing = text.m_LineHeight > 0 ? text.m_LineHeight : 1;
    float total = 0;
    for (const Line& line : lines) total += line.size * spacing;
    const int anchor = static_cast<int>(text.m_Alignment);
    // Alignment counts row by row from the upper left, so 4 is row 1, column 1: centred both ways.
    const int row = anchor / 3, column = anchor % 3;
    // The top edge of the first line, with y growing upward. In a box 100 high at y 0, 40 units of
    // text start at 100, 70 or 40 for top, middle and bottom.
    float top = row == 0 ? local.y + local.height : row == 1 ? local.y + (local.height + total) / 2 : local.y + total;

    // Tag colours keep the label's state tint and group alpha.
    const Color tint = text.Tint();
    const float alpha = CanvasGroup::Of(text.GetGameObject()).alpha;
    for (const Line& line : lines) {
      const float left = column == 0 ? local.x : column == 1 ? local.x + (local.width - line.width) / 2 : local.x + local.width - line.width;
      // The tallest ascent on the line sets the baseline, so runs of different sizes stand on one
      // line.
      float ascent = 0;
      for (const Glyph& glyph : line.glyphs) {
        const float size = runs[glyph.style].style.size;
        ImFont* font = FontFor(size * pixelsPerUnit);
        ascent = std::max(ascent, font->Ascent * size / font->FontSize);
      }
      const float baseline = top - ascent;
      for (const Glyph& glyph : line.glyphs) {
        const TextStyle& style = runs[glyph.style].style;
        // Untagged runs already carry DrawColor through the base style; tinting them here would
        // apply it twice.
        const Color c = style.tagColor ? Color{style.color.r * tint.r, style.color.g * tint.g, style.color.b * tint.b,
                                               style.color.a * tint.a * alpha}
                                       : style.color;
        DrawGlyph(glyph.code, style, left + glyph.x, baseline, pixelsPerUnit, Pack(c));
      }
      top -= line.size * spacing;
    }
  }

  // Draws one glyph as a quad, or two when bold. It relies on the font atlas being the bound
  // texture.
  void DrawGlyph(char32_t code, const TextStyle& style, float x, float baseline, float pixelsPerUnit, ImU32 color) {
    ImFont* font = FontFor(style.size * pixelsPerUnit);
    const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(code));
    if (glyph == nullptr || !glyph->Visible) return;
    const float scale = style.size / font->FontSize;
    const float ascent = font->Ascent * scale;
    const float x0 = x + glyph->X0 * scale, x1 = x + glyph->X1 * scale;
    // The font measures downward from the top of the line, which is baseline + ascent here, so y0
    // is the upper edge and y1 the lower.
    const float y0 = baseline + ascent - glyph->Y0 * scale, y1 = baseline + ascent - glyph->Y1 * scale;
    const float slant = style.italic ? kItalicSlant : 0;
    const int passes = style.bold ? 2 : 1;
    // Faux bold: the glyph once more, a little to the right (at least one pixel).
    const float boldShift = std::max(style.size * 0.04f, 1.0f / pixelsPerUnit);
    for (int pass = 0; pass < passes; ++pass) {
      const float shift = pass * boldShift;
      // Shears around the baseline for italics: a point 10 units above it moves 2 to the right,
      // one on it stays.
      auto at = [&](float px, float py) { return Vector2{px + shift + (py - baseline) * slant, py}; };
      const Vertex quad[4] = {{at(x0, y1), {glyph->U0, glyph->V1}},
                              {at(x1, y1), {glyph->U1, glyph->V1}},
                              {at(x1, y0), {glyph->U1, glyph->V0}},
                              {at(x0, y0), {glyph->U0, glyph->V0}}};
      Fan(quad, 4, color);
    }
  }

  ImDrawList& m_List;
  float m_ScaleX;
  float m_ScaleY;
  float m_Height;
  std::string m_ContentRoot;
  // Set by Draw for the current graphic. ToFramebuffer dereferences it, so no helper may run
  // before Draw.
  const Transform* m_Transform = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- lifecycle

bool UiRenderer::Init(std::string* error) {
  Renderer& r = R();
  if (r.ready) return true;
  r.initTried = true;
  r.context = ImGui::CreateContext();
  ContextScope scope(r.context);
  ImGuiIO& io = ImGui::GetIO();
  // Keeps ImGui from writing its settings and log files into the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (!ImGui_ImplOpenGL3_Init(ImGuiShaderVersion())) {
    if (error != nullptr)
      *error = "the OpenGL 3 drawing of Dear ImGui could not start (is a 3.3 or an ES 3.0 context current?)";
    ImGui::DestroyContext(r.context);
    r.context = nullptr;
    return false;
  }
  std::ifstream font(kFontPath, std::ios::binary);
  r.fontData.assign(std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>());
  if (r.fontData.empty())
    Log::Error(std::string("[UiRenderer] - the font ") + kFontPath + " is missing: labels show Latin letters only.");
  r.glyphs.clear();
  BaseGlyphs(r.glyphs);
  BuildAtlas(1);
  r.ready = true;
  return true;
}

// Frees the pictures, the backend and then the context, in that order, while the GL context is
// still current.
void UiRenderer::Shutdown() {
  Renderer& r = R();
  if (!r.ready) return;
  for (auto& [file, texture] : r.textures)
    if (texture.id != 0) glDeleteTextures(1, &texture.id);
  {
    ContextScope scope(r.context);
    ImGui_ImplOpenGL3_Shutdown();
  }
  ImGui::DestroyContext(r.context);
  // Also clears initTried, so a later Render will start everything again.
  r = Renderer{};
}

bool UiRenderer::IsReady() { return R().ready; }

// Counts the characters asked for, not those the font really contains.
int UiRenderer::GlyphCount() { return static_cast<int>(R().glyphs.size()); }

const char* UiRenderer::FontPath() { return kFontPath; }

// ---------------------------------------------------------------- every frame

void UiRenderer::Render(World& world, int framebufferWidth, int framebufferHeight, float dpiScale) {
  Renderer& r = R();
  // A loop that draws without Init gets it here, where a context is surely current; once only.
  if (!r.ready && !r.initTried) {
    std::string error;
    if (!Init(&error)) Log::Error("[UiRenderer] - " + error + "; the widgets are not drawn.");
  }
  if (!r.ready || framebufferWidth <= 0 || framebufferHeight <= 0) return;
  ContextScope scope(r.context);
  const std::vector<Item> items = CollectItems(world);
  // A scale that is not finite counts as 1; the cap of 3 limits the atlas size, with bakes of 60
  // and 132 pixels at most.
  const float scale = std::clamp(std::isfinite(dpiScale) ? dpiScale : 1.0f, 1.0f, 3.0f);
  // LearnGlyphs stands first so that it runs even when the scale has changed too. The rebuild must
  // come before NewFrame, which locks the atlas.
  if (LearnGlyphs(items) || scale != r.bakedScale) BuildAtlas(scale);

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(framebufferWidth), static_cast<float>(framebufferHeight));
  // The Painter already writes framebuffer pixels, so ImGui must not scale them again.
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui requires a positive time step; the widgets drawn here do not depend on its value.
  io.DeltaTime = 1.0f / 60;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  Painter painter(*ImGui::GetBackgroundDrawList(), framebufferWidth, framebufferHeight, world.ContentRoot());
  for (const Item& item : items) painter.Draw(*item.graphic);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace hearth::gl
