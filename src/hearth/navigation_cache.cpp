// Built meshes on disk: the file format and the per-level cache folder.

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hearth/navigation_internal.h"

namespace hearth {

namespace {

constexpr char kMagic[8] = {'E', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
// Load refuses any other number, so a change to what Save writes must come with a new one.
constexpr std::uint32_t kVersion = 1;

// Appends values as they lie in memory, with the machine's own byte order and padding. Put
// therefore suits plain data without pointers.
class Writer {
 public:
  template <class T>
  void Put(const T& value) {
    Bytes(&value, sizeof value);
  }
  void Bytes(const void* data, std::size_t size) {
    // Grown then copied: GCC 12 at -O3 takes a range insert of a few bytes for an overflow.
    if (size == 0) return;
    const std::size_t at = m_Buffer.size();
    m_Buffer.resize(at + size);
    std::memcpy(m_Buffer.data() + at, data, size);
  }
  const std::vector<char>& Buffer() const { return m_Buffer; }

 private:
  std::vector<char> m_Buffer;
};

// Reads back what Writer wrote, in the same order. It refers to the buffer without copying it, so
// the buffer must outlive it; a failed read moves nothing.
class Reader {
 public:
  explicit Reader(const std::vector<char>& buffer) : m_Buffer(buffer) {}
  template <class T>
  bool Get(T& value) {
    return Bytes(&value, sizeof value);
  }
  bool Bytes(void* data, std::size_t size) {
    // The offset stays within the buffer, so this subtraction cannot wrap, whereas offset + size
    // could for a huge size.
    if (size > m_Buffer.size() - m_Offset) return false;
    std::memcpy(data, m_Buffer.data() + m_Offset, size);
    m_Offset += size;
    return true;
  }
  std::size_t Left() const { return m_Buffer.size() - m_Offset; }

 private:
  const std::vector<char>& m_Buffer;
  std::size_t m_Offset = 0;
};

// Catches truncated or damaged files before Detour, which trusts tile contents, reads them.
std::uint64_t Checksum(const char* data, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  // This is 64-bit FNV-1a. The cast stops bytes above 127 from being sign-extended over the upper
  // bits of the hash.
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(data[i])) * 0x100000001b3ull;
  return hash;
}

// Written field by field in the order GetSettings reads them; the two must change together.
void PutSettings(Writer& out, const NavMeshBuildSettings& s) {
  out.Put(s.m_AgentRadius);
  out.Put(s.m_AgentHeight);
  out.Put(s.m_AgentClimb);
  out.Put(s.m_AgentSlope);
  out.Put(s.m_VoxelSize);
  out.Put(s.m_VoxelHeight);
  out.Put(static_cast<std::int32_t>(s.m_TileSize));
  out.Put(s.m_MinRegionArea);
}

// Stops at the first value that does not fit, leaving the rest unread, so the settings are usable
// only when it returns true.
bool GetSettings(Reader& in, NavMeshBuildSettings& s) {
  std::int32_t tileSize = 0;
  bool ok = in.Get(s.m_AgentRadius) && in.Get(s.m_AgentHeight) && in.Get(s.m_AgentClimb) && in.Get(s.m_AgentSlope) &&
            in.Get(s.m_VoxelSize) && in.Get(s.m_VoxelHeight) && in.Get(tileSize) && in.Get(s.m_MinRegionArea);
  s.m_TileSize = tileSize;
  return ok;
}

// Makes one file name from a scene name: "levels/cave 1" becomes "levels_cave_1", with no
// separator left to start a subfolder. A leading dot would give a hidden file or "..", so ".cave"
// becomes "scene.cave".
std::string SafeName(std::string_view scene) {
  std::string name;
  for (char c : scene) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    name += plain ? c : '_';
  }
  if (name.empty() || name.front() == '.') name.insert(0, "scene");
  return name;
}

// The exact length keeps apart scenes whose names begin alike: for "cave" it must be 4 + 1 + 16 +
// 4 = 25, which a file of "cave-2" exceeds. It also makes the positions used below valid.
bool IsCacheFileOf(const std::string& file, const std::string& prefix) {
  // "<prefix>-" then 16 hexadecimal digits then ".bin", nothing else.
  if (file.size() != prefix.size() + 1 + 16 + 4 || file.compare(0, prefix.size() + 1, prefix + "-") != 0) return false;
  if (file.compare(file.size() - 4, 4, ".bin") != 0) return false;
  for (std::size_t i = prefix.size() + 1; i < file.size() - 4; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(file[i]))) return false;
  return true;
}

}  // namespace

// The payload is put together first because the header in front of it carries its size and
// checksum.
bool NavMeshData::Save(const std::string& path, std::uint64_t key) const {
  const dtNavMesh& mesh = *m_Impl->mesh;
  Writer payload;
  PutSettings(payload, m_Impl->settings);
  payload.Put(*mesh.getParams());
  payload.Put(static_cast<std::int32_t>(m_Impl->polygons));
  // Load reads this many tiles, so it has to agree with what the loop below writes.
  payload.Put(static_cast<std::int32_t>(TileCount()));
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // The mesh has a power of two of slots, and unused ones have no header: five tiles in eight
    // slots leave three to skip.
    if (tile == nullptr || tile->header == nullptr) continue;
    payload.Put(static_cast<std::int32_t>(tile->dataSize));
    payload.Bytes(tile->data, static_cast<std::size_t>(tile->dataSize));
  }
  Writer file;
  file.Bytes(kMagic, sizeof kMagic);
  file.Put(kVersion);
  file.Put(key);
  file.Put(static_cast<std::uint64_t>(payload.Buffer().size()));
  file.Put(Checksum(payload.Buffer().data(), payload.Buffer().size()));
  file.Bytes(payload.Buffer().data(), payload.Buffer().size());

  // Written aside and renamed, so a reader never sees half a file.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(file.Buffer().data(), static_cast<std::streamsize>(file.Buffer().size()));
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  // The temporary lies in the target's own folder, so this stays within one file system and
  // replaces an older file in one step.
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

// Returns null unless the header, key and checksum all match, and checks them before Detour gets
// any of the data.
std::shared_ptr<NavMeshData> NavMeshData::Load(const std::string& path, std::uint64_t key) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Reader file(bytes);
  char magic[8];
  std::uint32_t version = 0;
  std::uint64_t storedKey = 0, size = 0, checksum = 0;
  if (!file.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return nullptr;
  if (!file.Get(version) || version != kVersion || !file.Get(storedKey) || storedKey != key) return nullptr;
  // Demanding the exact size rejects cut and overlong files, and keeps the checksum below within
  // the buffer.
  if (!file.Get(size) || !file.Get(checksum) || size != file.Left()) return nullptr;
  // The header is 8 + 4 + 8 + 8 + 8 = 36 bytes, so the payload starts at 36.
  const std::size_t payloadStart = bytes.size() - file.Left();
  if (Checksum(bytes.data() + payloadStart, size) != checksum) return nullptr;

  auto impl = std::make_unique<Impl>();
  dtNavMeshParams params{};
  std::int32_t polygons = 0, tiles = 0;
  if (!GetSettings(file, impl->settings) || !file.Get(params) || !file.Get(polygons) || !file.Get(tiles))
    return nullptr;
  impl->mesh.reset(dtAllocNavMesh());
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params))) return nullptr;
  for (std::int32_t i = 0; i < tiles; ++i) {
    std::int32_t tileSize = 0;
    // Checked before allocating, which also means the read below cannot run short; its result is
    // therefore not looked at.
    if (!file.Get(tileSize) || tileSize <= 0 || static_cast<std::size_t>(tileSize) > file.Left()) return nullptr;
    // DT_TILE_FREE_DATA makes Detour release the tile with dtFree, so the memory must come from
    // dtAlloc.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(tileSize), DT_ALLOC_PERM));
    if (data == nullptr) return nullptr;
    file.Bytes(data, static_cast<std::size_t>(tileSize));
    // A refused tile still belongs to us; those added earlier go with the mesh.
    if (dtStatusFailed(impl->mesh->addTile(data, tileSize, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return nullptr;
    }
  }
  impl->polygons = polygons;
  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), 4096))) return nullptr;
  return std::make_shared<NavMeshData>(std::move(impl));
}

// Only works out the path; Store creates the folder. With no absolute path in either variable it
// is empty, which FilePath passes on, so that Load gives null and Store false.
std::string NavMeshCache::Directory() {
  // A relative $XDG_CACHE_HOME is to be ignored.
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::filesystem::path base;
  if (cache != nullptr && cache[0] == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::filesystem::path(home) / ".cache";
  } else {
    return {};
  }
  return (base / "emberwild" / "navmesh").string();
}

std::string NavMeshCache::FilePath(std::string_view scene, std::uint64_t key) {
  const std::string directory = Directory();
  if (directory.empty()) return {};
  // 16 digits and the terminator. The zero padding gives the fixed width IsCacheFileOf counts on:
  // key 0x2a for "cave" makes "cave-000000000000002a.bin".
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
  return (std::filesystem::path(directory) / (SafeName(scene) + "-" + hex + ".bin")).string();
}

// The key picks the file and is compared again with the one stored inside, so a renamed file is
// not taken for another build.
std::shared_ptr<NavMeshData> NavMeshCache::Load(std::string_view scene, std::uint64_t key) {
  const std::string path = FilePath(scene, key);
  return path.empty() ? nullptr : NavMeshData::Load(path, key);
}

// Saves the new mesh first and clears out the scene's other files once Save reports success.
bool NavMeshCache::Store(std::string_view scene, std::uint64_t key, const NavMeshData& data) {
  const std::string path = FilePath(scene, key);
  if (path.empty()) return false;
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::path(path).parent_path();
  std::filesystem::create_directories(directory, error);
  if (error || !data.Save(path, key)) return false;
  // The inputs changed when the key did: the scene's older meshes will never be read again.
  const std::string prefix = SafeName(scene);
  const std::string kept = std::filesystem::path(path).filename().string();
  // If the folder cannot be opened the loop has nothing to visit. Trouble with the clean-up does
  // not change the result, as the mesh has been stored.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    // Temporary files of a Save still running elsewhere end in ".tmp" and a number, so they do not
    // match and are left alone.
    if (name != kept && IsCacheFileOf(name, prefix)) std::filesystem::remove(entry.path(), error);
  }
  return true;
}

}  // namespace hearth
