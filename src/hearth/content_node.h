#pragma once
// A read-only view of one value of a content file, and the context that collects errors
// and references while a file is read. The JSON library stays out of this header.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hearth {

class Object;
class TypeInfo;
class World;

/// One problem found in a content file: where it is and what was expected.
struct ContentError {
  std::string file;
  std::string pointer;  ///< JSON pointer, or "line L, column C" for a syntax error
  std::string message;
  /// "file: pointer: message", the one line the player or modder sees.
  std::string ToString() const;
};

/// A value inside a parsed content file, with its JSON pointer.
class ContentNode {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  ContentNode(const void* json, std::string pointer) : m_Json(json), m_Pointer(std::move(pointer)) {}

  Kind GetKind() const;
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsNumber() const { return GetKind() == Kind::Number; }
  bool IsString() const { return GetKind() == Kind::String; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsObject() const { return GetKind() == Kind::Object; }
  bool IsInteger() const;

  bool AsBool() const;
  double AsNumber() const;
  long long AsInteger() const;
  std::string AsString() const;

  /// Elements of an array, members of an object.
  std::size_t Size() const;
  ContentNode At(std::size_t index) const;
  bool Has(std::string_view key) const;
  ContentNode Get(std::string_view key) const;
  std::vector<std::string> Keys() const;

  const std::string& Pointer() const { return m_Pointer; }
  const void* Raw() const { return m_Json; }

 private:
  const void* m_Json;
  std::string m_Pointer;
};

/// A name held by a field that the engine cannot check alone (an item's name, a texture's
/// path): noted while a file is read, for the content check.
struct NamedUse {
  std::string kind;  ///< what the name names, as its field was marked ("item", "texture")
  std::string file;
  std::string pointer;
  std::string name;
};

/// Originals mapped to their clones while a live object is copied.
using CloneMap = std::unordered_map<const Object*, Object*>;

/// Collects errors and deferred references while one content file is read.
class ReadContext {
 public:
  explicit ReadContext(std::string file) : m_File(std::move(file)) {}

  const std::string& File() const { return m_File; }
  void Fail(const ContentNode& at, std::string message);
  void Fail(std::string pointer, std::string message);
  /// Problems of a file this one refers to (a template, an asset), each saying where it was used.
  void FailInside(const ContentNode& at, const std::vector<ContentError>& inner, const std::string& fallback);
  bool Failed() const { return !m_Errors.empty(); }
  const std::vector<ContentError>& Errors() const { return m_Errors; }
  std::vector<ContentError>& Errors() { return m_Errors; }

  /// A reference to an object of the same file, resolved once every object exists.
  struct PendingReference {
    std::string pointer;
    std::string path;
    const TypeInfo* component = nullptr;  ///< null: the object itself
    const TypeInfo* expected = nullptr;   ///< the field's type
    std::function<void(Object*)> assign;
    int scope = 0;  ///< which file's objects the path starts from (templates nest)
  };
  void Defer(PendingReference reference) {
    reference.scope = m_Scope;
    m_References.push_back(std::move(reference));
  }
  void SetScope(int scope) { m_Scope = scope; }
  int Scope() const { return m_Scope; }
  std::vector<PendingReference>& References() { return m_References; }

  /// Notes the name `at` holds, or each text of an array there, as a name of `kind`.
  void NoteNames(std::string_view kind, const ContentNode& at);
  /// Notes one name read at `at`.
  void NoteName(std::string_view kind, const ContentNode& at, std::string name);
  const std::vector<NamedUse>& NamedUses() const { return m_Names; }
  std::vector<NamedUse>& NamedUses() { return m_Names; }

 private:
  std::string m_File;
  std::vector<ContentError> m_Errors;
  std::vector<PendingReference> m_References;
  std::vector<NamedUse> m_Names;
  int m_Scope = 0;
};

}  // namespace hearth
