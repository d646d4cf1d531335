/*
 * Turns a content node into a sprite, from either a bare texture path or an object with a path and
 * a pixel rectangle. Read picks the form and hands the parts to two helpers, which report their
 * own errors to the context and write their output only on success. The sprite is built in a local
 * and copied out last, so a node that fails leaves the old value untouched.
 */
#include "hearth/sprite.h"

#include "hearth/resources.h"

namespace hearth {
namespace {

bool ReadTexturePath(const ContentNode& node, std::string& path, ReadContext& context) {
  if (!node.IsString()) {
    context.Fail(node, "expected the path of a texture");
    return false;
  }
  std::string text = node.AsString();
  // The path names a file, so it must stay inside the textures folder.
  if (!text.empty() && !Resources::IsSafePath(text)) {
    context.Fail(node, "unsafe texture path '" + text + "'");
    return false;
  }
  if (!text.empty()) context.NoteName("texture", node, text);
  path = std::move(text);
  return true;
}

bool ReadPixelRect(const ContentNode& node, Rect& rect, ReadContext& context) {
  bool ok = node.IsArray() && node.Size() == 4;
  float v[4] = {};
  for (std::size_t i = 0; ok && i < 4; ++i) {
    ok = node.At(i).IsNumber();
    if (ok) v[i] = static_cast<float>(node.At(i).AsNumber());
  }
  if (!ok || v[2] < 0 || v[3] < 0) {
    context.Fail(node, "expected [x, y, width, height] with a size of at least zero");
    return false;
  }
  rect = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

void FieldCodec<Sprite>::Read(const ContentNode& node, Sprite& value, ReadContext& context) {
  if (node.IsNull()) {
    // An explicit null clears the sprite, while an error keeps it.
    value = {};
    return;
  }
  Sprite sprite;
  if (node.IsString()) {
    if (ReadTexturePath(node, sprite.texture, context)) value = sprite;
    return;
  }
  if (!node.IsObject() || !node.Has("texture")) {
    context.Fail(node, "expected a texture path or {\"texture\": ..., \"rect\": [x, y, width, height]}");
    return;
  }
  bool ok = true;
  for (const std::string& key : node.Keys()) {
    if (key != "texture" && key != "rect") {
      context.Fail(node.Get(key), "unknown key '" + key + "' in a sprite");
      ok = false;
    }
  }
  // The call stands left of && so that it still runs, and reports its own errors, after an unknown
  // key.
  ok = ReadTexturePath(node.Get("texture"), sprite.texture, context) && ok;
  if (node.Has("rect")) ok = ReadPixelRect(node.Get("rect"), sprite.rect, context) && ok;
  if (ok) value = sprite;
}

}  // namespace hearth
