// The JSON library lives here and in the loader only.
#include "hearth/content_node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "hearth/field_codec.h"
#include "hearth/resources.h"
#include "hearth/world.h"

namespace hearth {
namespace {
using Json = nlohmann::json;
// `raw` must point at a live Json value; neither null nor the type is checked.
const Json& J(const void* raw) { return *static_cast<const Json*>(raw); }

// Escapes a key for a JSON pointer: "a/b~c" becomes "a~1b~0c". Working through the key once,
// character by character, keeps the added tildes from being escaped again.
std::string EscapePointer(std::string_view key) {
  std::string escaped;
  for (char c : key) {
    if (c == '~') escaped += "~0";
    else if (c == '/') escaped += "~1";
    else escaped += c;
  }
  return escaped;
}

const char* KindName(ContentNode::Kind kind) {
  switch (kind) {
    case ContentNode::Kind::Null: return "null";
    case ContentNode::Kind::Bool: return "a boolean";
    case ContentNode::Kind::Number: return "a number";
    case ContentNode::Kind::String: return "a string";
    case ContentNode::Kind::Array: return "an array";
    case ContentNode::Kind::Object: return "an object";
  }
  return "a value";
}

void Expected(ReadContext& context, const ContentNode& node, std::string_view what) {
  context.Fail(node, "expected " + std::string(what) + ", found " + KindName(node.GetKind()));
}

// Converting a double beyond float's range is undefined, so this is asked before each cast. 3e38
// fits and 1e39 does not; a NaN fails the comparison and is refused too.
bool FitsFloat(double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); }

// Demands exactly `count` numbers. `out` may be partly written when this returns false, so callers
// read into a local array and copy it only on success.
bool ReadFloats(const ContentNode& node, float* out, std::size_t count, std::string_view what, ReadContext& context) {
  if (!node.IsArray() || node.Size() != count) {
    context.Fail(node, "expected " + std::string(what));
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    ContentNode element = node.At(i);
    if (!element.IsNumber()) {
      Expected(context, element, "a number");
      return false;
    }
    if (!FitsFloat(element.AsNumber())) {
      context.Fail(element, "number out of range");
      return false;
    }
    out[i] = static_cast<float>(element.AsNumber());
  }
  return true;
}
}  // namespace

// Gives "file: pointer: message", or "file: message" when no place is known, as for a file that
// could not be read.
std::string ContentError::ToString() const {
  std::string text = file;
  if (!pointer.empty()) text += ": " + pointer;
  return text + ": " + message;
}

ContentNode::Kind ContentNode::GetKind() const {
  const Json& json = J(m_Json);
  if (json.is_boolean()) return Kind::Bool;
  if (json.is_number()) return Kind::Number;
  if (json.is_string()) return Kind::String;
  if (json.is_array()) return Kind::Array;
  if (json.is_object()) return Kind::Object;
  return Kind::Null;
}

// Floats without a fraction count as whole, so 5.0 passes and 5.5 does not. The limit lies just
// under 2^53, about 9.007e15, up to which a double holds every whole number exactly.
bool ContentNode::IsInteger() const {
  const Json& json = J(m_Json);
  if (json.is_number_integer()) return true;
  if (!json.is_number_float()) return false;
  double value = json.get<double>();
  return std::floor(value) == value && std::fabs(value) < 9.0e15;
}

// The As methods give false, 0 or an empty text for a value of another kind, where the library's
// get would throw. Callers that must tell a real 0 from a wrong kind check the kind first.
bool ContentNode::AsBool() const { return J(m_Json).is_boolean() && J(m_Json).get<bool>(); }
double ContentNode::AsNumber() const { return J(m_Json).is_number() ? J(m_Json).get<double>() : 0.0; }
long long ContentNode::AsInteger() const {
  // Saturates, so a number too big for the reader reads as out of range, never as a wrapped one.
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  const Json& json = J(m_Json);
  // Unsigned comes first because the library also calls such values integers, and reading
  // 18446744073709551615 as signed would give -1.
  if (json.is_number_unsigned()) {
    const auto value = json.get<unsigned long long>();
    return value > static_cast<unsigned long long>(kMax) ? kMax : static_cast<long long>(value);
  }
  if (json.is_number_integer()) return json.get<long long>();
  if (!json.is_number()) return 0;
  const double value = json.get<double>();
  if (std::isnan(value)) return 0;
  // The bounds lie just inside the range of long long, about 9.223e18, because casting a double
  // beyond it is undefined. NaN is sorted out above since it would fail both comparisons.
  if (value >= 9.2e18) return kMax;
  if (value <= -9.2e18) return kMin;
  // Drops any fraction, so 2.7 gives 2; the codecs ask IsInteger first.
  return static_cast<long long>(value);
}
std::string ContentNode::AsString() const { return J(m_Json).is_string() ? J(m_Json).get<std::string>() : ""; }
std::size_t ContentNode::Size() const {
  const Json& json = J(m_Json);
  // The library's own size() is 1 for a number or a string, so only containers are asked.
  return json.is_array() || json.is_object() ? json.size() : 0;
}
ContentNode ContentNode::At(std::size_t index) const {
  // Static, so that a node for a missing element can point at it for as long as it likes. An index
  // past the end, or a node that is no array, gives null.
  static const Json kAbsent;
  const Json& json = J(m_Json);
  const Json* value = json.is_array() && index < json.size() ? &json[index] : &kAbsent;
  return ContentNode(value, m_Pointer + "/" + std::to_string(index));
}
bool ContentNode::Has(std::string_view key) const {
  const Json& json = J(m_Json);
  return json.is_object() && json.contains(key);
}
ContentNode ContentNode::Get(std::string_view key) const {
  // An absent key reads as null rather than through the end of the object.
  static const Json kAbsent;
  const Json& json = J(m_Json);
  const Json* value = &kAbsent;
  if (json.is_object()) {
    if (auto found = json.find(key); found != json.end()) value = &*found;
  }
  // The pointer is extended even for a missing key, so chained calls work and an error on
  // Get("a").Get("b") still names "/a/b".
  return ContentNode(value, m_Pointer + "/" + EscapePointer(key));
}
// Names come in sorted order, not as written in the file, because nlohmann::json keeps objects in
// a std::map. The loader's staging order rests on this. Gives nothing for a value that is no
// object.
std::vector<std::string> ContentNode::Keys() const {
  std::vector<std::string> keys;
  if (!J(m_Json).is_object()) return keys;
  for (auto it = J(m_Json).begin(); it != J(m_Json).end(); ++it) keys.push_back(it.key());
  return keys;
}

void ReadContext::Fail(const ContentNode& at, std::string message) { Fail(at.Pointer(), std::move(message)); }
// Inner errors keep their own file and pointer and gain the place of use at the end. Through
// nested templates the notes pile up, innermost first. The fallback serves only when the inner
// list is empty.
void ReadContext::FailInside(const ContentNode& at, const std::vector<ContentError>& inner,
                             const std::string& fallback) {
  if (inner.empty()) return Fail(at, fallback);
  std::string usedAt = " (used at " + m_File + ": " + (at.Pointer().empty() ? "/" : at.Pointer()) + ")";
  for (const ContentError& error : inner) m_Errors.push_back({error.file, error.pointer, error.message + usedAt});
}

// Takes one string or an array of strings, each noted with its own pointer, such as "/tags/2" for
// the third. Other values and elements are passed over without an error.
void ReadContext::NoteNames(std::string_view kind, const ContentNode& at) {
  if (at.IsString()) return NoteName(kind, at, at.AsString());
  if (!at.IsArray()) return;
  for (std::size_t i = 0; i < at.Size(); ++i) {
    ContentNode element = at.At(i);
    if (element.IsString()) NoteName(kind, element, element.AsString());
  }
}

void ReadContext::NoteName(std::string_view kind, const ContentNode& at, std::string name) {
  // The current file is stored with the name, so a name read inside a template still points to the
  // template after the contexts are merged.
  m_Names.push_back({std::string(kind), m_File, at.Pointer(), std::move(name)});
}

void ReadContext::Fail(std::string pointer, std::string message) {
  // The document's root has an empty pointer; "/" is stored instead so that ToString still prints
  // a place.
  m_Errors.push_back({m_File, pointer.empty() ? "/" : std::move(pointer), std::move(message)});
}

// ---- codecs of plain values ----

void FieldCodec<bool>::Read(const ContentNode& node, bool& value, ReadContext& context) {
  // As in the other plain codecs, a refused value leaves the target as it was. 0 and 1 are not
  // taken for booleans.
  if (node.GetKind() != ContentNode::Kind::Bool) return Expected(context, node, "true or false");
  value = node.AsBool();
}

void FieldCodec<int>::Read(const ContentNode& node, int& value, ReadContext& context) {
  if (!node.IsNumber() || !node.IsInteger()) return Expected(context, node, "a whole number");
  long long raw = node.AsInteger();
  // The range is tested on the wide value before narrowing, so 3000000000 is an error rather than
  // a negative number. 7.0 is accepted as 7.
  if (raw < std::numeric_limits<int>::min() || raw > std::numeric_limits<int>::max())
    return context.Fail(node, "number out of range");
  value = static_cast<int>(raw);
}

void FieldCodec<float>::Read(const ContentNode& node, float& value, ReadContext& context) {
  if (node.IsString()) {
    // JSON has no infinities; the game's data needs them now and then.
    std::string text = node.AsString();
    // Only these two exact spellings are taken; other strings are refused, even "1.5".
    if (text == "Infinity") value = std::numeric_limits<float>::infinity();
    else if (text == "-Infinity") value = -std::numeric_limits<float>::infinity();
    else Expected(context, node, "a number");
    return;
  }
  if (!node.IsNumber()) return Expected(context, node, "a number");
  if (!FitsFloat(node.AsNumber())) return context.Fail(node, "number out of range");
  value = static_cast<float>(node.AsNumber());
}

void FieldCodec<double>::Read(const ContentNode& node, double& value, ReadContext& context) {
  if (!node.IsNumber()) return Expected(context, node, "a number");
  // No range check is needed, as the value is a double already.
  value = node.AsNumber();
}

void FieldCodec<std::string>::Read(const ContentNode& node, std::string& value, ReadContext& context) {
  if (!node.IsString()) return Expected(context, node, "a string");
  value = node.AsString();
}

void FieldCodec<Vector2>::Read(const ContentNode& node, Vector2& value, ReadContext& context) {
  float v[2];
  if (ReadFloats(node, v, 2, "[x, y]", context)) value = {v[0], v[1]};
}

void FieldCodec<Vector3>::Read(const ContentNode& node, Vector3& value, ReadContext& context) {
  float v[3];
  if (ReadFloats(node, v, 3, "[x, y, z]", context)) value = {v[0], v[1], v[2]};
}

void FieldCodec<Quaternion>::Read(const ContentNode& node, Quaternion& value, ReadContext& context) {
  float v[4];
  // The four parts are stored as written; nothing here scales them to unit length.
  if (ReadFloats(node, v, 4, "[x, y, z, w]", context)) value = {v[0], v[1], v[2], v[3]};
}

void FieldCodec<Color>::Read(const ContentNode& node, Color& value, ReadContext& context) {
  // Three numbers mean an opaque colour with alpha 1. Any other length falls through to the
  // four-number form, whose error names both.
  if (node.IsArray() && node.Size() == 3) {
    float v[3];
    if (ReadFloats(node, v, 3, "[r, g, b] or [r, g, b, a]", context)) value = {v[0], v[1], v[2], 1};
    return;
  }
  float v[4];
  if (ReadFloats(node, v, 4, "[r, g, b] or [r, g, b, a]", context)) value = {v[0], v[1], v[2], v[3]};
}

namespace detail {

bool ReadEnum(const ContentNode& node, int& value, std::span<const std::pair<const char*, int>> names,
              ReadContext& context) {
  // A number is taken as it is, without being matched against `names`; only the int range is
  // checked.
  if (node.IsNumber() && node.IsInteger()) {
    const long long raw = node.AsInteger();
    if (raw < std::numeric_limits<int>::min() || raw > std::numeric_limits<int>::max()) {
      context.Fail(node, "number out of range");
      return false;
    }
    value = static_cast<int>(raw);
    return true;
  }
  if (node.IsString()) {
    std::string text = node.AsString();
    for (const auto& [name, number] : names) {
      if (text == name) {
        value = number;
        return true;
      }
    }
    // Lists the accepted names so the message itself shows what could have been written.
    std::string known;
    for (const auto& entry : names) known += (known.empty() ? "" : ", ") + std::string(entry.first);
    context.Fail(node, "unknown value '" + text + "'" + (known.empty() ? "" : " (one of: " + known + ")"));
    return false;
  }
  Expected(context, node, "a name or a whole number");
  return false;
}

void ExpectArray(const ContentNode& node, ReadContext& context, bool& ok) {
  ok = node.IsArray();
  if (!ok) Expected(context, node, "an array");
}

// `value` must point at the struct that `fields` describes, since the readers get it untyped.
// Fields missing from the JSON keep their values, and an unknown one does not stop the rest from
// being read.
void ReadStruct(const ContentNode& node, void* value, const std::vector<FieldInfo>& fields, ReadContext& context) {
  if (!node.IsObject()) return Expected(context, node, "an object");
  for (const std::string& key : node.Keys()) {
    auto field = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == key; });
    if (field == fields.end()) {
      context.Fail(node.Get(key), "unknown field '" + key + "'");
      continue;
    }
    field->read(value, node.Get(key), context);
  }
}

// Data assets are loaded and assigned at once, as they live in files of their own. References to
// objects and components are only deferred here, because the target may not be staged yet;
// ContentLoader::Finish calls `assign` later. Null leaves the field untouched.
void ReadReference(const ContentNode& node, const TypeInfo& expected, ReadContext& context,
                   std::function<void(Object*)> assign) {
  if (node.IsNull()) return;
  if (expected.IsA(DataAsset::StaticType())) {
    if (!node.IsString()) return Expected(context, node, "the path of a data asset");
    std::vector<ContentError> errors;
    DataAsset* asset = World::Current().GetResources().LoadAsset(node.AsString(), errors);
    if (asset == nullptr) return context.FailInside(node, errors, "no data asset '" + node.AsString() + "'");
    // A path can name an asset of any type, so it must match the field before it is assigned.
    if (!asset->GetType().IsA(expected))
      return context.Fail(node, "data asset '" + node.AsString() + "' is a " + asset->GetType().Name() +
                                    ", expected a " + expected.Name());
    assign(asset);
    return;
  }
  ReadContext::PendingReference reference;
  // Copied as text, because the reference outlives this node.
  reference.pointer = node.Pointer();
  reference.expected = &expected;
  reference.assign = std::move(assign);
  if (node.IsString()) {
    reference.path = node.AsString();
  } else if (node.IsObject() && node.Has("ref") && node.Get("ref").IsString()) {
    reference.path = node.Get("ref").AsString();
    for (const std::string& key : node.Keys()) {
      if (key != "ref" && key != "component") context.Fail(node.Get(key), "unknown key '" + key + "' in a reference");
    }
    if (node.Has("component")) {
      ContentNode named = node.Get("component");
      const TypeInfo* type = named.IsString() ? TypeRegistry::Find(named.AsString()) : nullptr;
      if (type == nullptr) return context.Fail(named, "unknown component type '" + named.AsString() + "'");
      // The named type may be narrower or wider than the field's, but must be related to it. The
      // narrower of the two is then searched for: a Behaviour field with "component" set to
      // "Component" still looks for a Behaviour.
      if (!type->IsA(expected) && !expected.IsA(*type))
        return context.Fail(named, "a " + type->Name() + " is not a " + expected.Name());
      reference.component = type->IsA(expected) ? type : &expected;
    }
  } else {
    return Expected(context, node, "{\"ref\": \"/path\"} or null");
  }
  // Without a named component, a field for a GameObject keeps null here, which tells Finish to
  // assign the object itself. Other fields look for a component of their own type on that object.
  if (reference.component == nullptr && !expected.IsA(GameObject::StaticType())) reference.component = &expected;
  context.Defer(std::move(reference));
}

}  // namespace detail

// Null clears the reference, unlike ReadReference, which then leaves its field alone. The template
// is only loaded here, and no instance is staged.
void FieldCodec<TemplateRef>::Read(const ContentNode& node, TemplateRef& value, ReadContext& context) {
  if (node.IsNull()) {
    value = {};
    return;
  }
  if (!node.IsString()) return Expected(context, node, "the path of an object template");
  std::vector<ContentError> errors;
  value.value = World::Current().GetResources().LoadTemplate(node.AsString(), errors);
  if (value.value == nullptr) context.FailInside(node, errors, "no object template '" + node.AsString() + "'");
}

}  // namespace hearth
