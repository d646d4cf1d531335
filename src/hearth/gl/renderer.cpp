/*
 * Draws one frame of a world with OpenGL: solids, terrain, sky, translucent objects, fog areas and
 * particles, then the overlay cameras. Render fills a Frame with the look, the view and the lights
 * and hands it from pass to pass; Impl keeps the programs, the cached GPU meshes and the lists
 * reused between frames. The order matters: the camera comes before culling, point lights before
 * batching, solids before the depth copy, and blended passes after opaque ones. Initialize must
 * have succeeded first, and the GL context must be current whenever GL is used, the destructor
 * included.
 */
#include "hearth/gl/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <vector>

#include "hearth/camera.h"
#include "hearth/gl/gl_api.h"
#include "hearth/game_object.h"
#include "hearth/graphics_settings.h"
#include "hearth/light.h"
#include "hearth/material.h"
#include "hearth/mesh_renderer.h"
#include "hearth/particle_system.h"
#include "hearth/render_settings.h"
#include "hearth/screen.h"
#include "hearth/terrain.h"
#include "hearth/terrain_paint.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace hearth::gl {

namespace {

// Must equal the sizes of `uLightDirection` and `uLightColor` in kLitVertex, which are written out
// as 4 there. Directional lights that find no slot left do not shine on the ground.
constexpr int kMaxLights = 4;
// Likewise equals the array sizes in kLitFragment; GatherPointLights keeps the nearest ones when
// more are in view.
constexpr int kMaxPointLights = 4;
// Enough for a fire seen closely; a runaway emission rate is cut, not drawn.
constexpr int kMaxParticlesPerEmitter = 256;
// Caps each of the two lists, flames and smoke, on its own: 16 emitters at their full 256 fill one
// list, and later emitters add nothing to it.
constexpr int kMaxParticles = 4096;
// A material with this shader name is taken out of the solid pass by BatchSolids and drawn by
// DrawFogAreas.
constexpr std::string_view kFogAreaShader = "Hidden/Nimbo/FogArea";

// Light and fog in the vertex shader: every triangle is flat and small, so per-vertex
// light is per-face light, and the software rasteriser's fragment shader is one mix.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
uniform vec3 uAmbient;
uniform vec3 uSkyLight;
uniform float uExposure;
uniform int uFogMode;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uDodMode;
uniform vec3 uDodColor;
uniform vec3 uDodRange;
uniform vec3 uHeightColor;
uniform vec2 uHeightRange;
uniform vec4 uDodSun;
uniform vec3 uDodSunDirection;
out vec4 vColor;
out float vKeep;
out vec4 vDod;
#ifdef POINT_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;
out vec3 vLight;
#endif
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 n = normalize(iNormal * aNormal);
  vec3 light = uAmbient + uSkyLight * (0.6 + 0.4 * n.y);
  for (int i = 0; i < uLightCount; ++i) light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
  vec4 albedo = aColor * iColor;
  vColor = vec4(vec3(1.0) - exp(-albedo.rgb * light * uExposure), albedo.a);
#ifdef POINT_LIGHTS
  vWorld = world.xyz;
  vNormal = n;
  vAlbedo = albedo.rgb * uExposure;
  vLight = light;
#endif
  float d = length(world.xyz - uCamera);
  vKeep = 1.0;
  if (uFogMode == 1) vKeep = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 1e-4), 0.0, 1.0);
  else if (uFogMode == 2) vKeep = exp(-uFogDensity * d);
  else if (uFogMode == 3) vKeep = exp(-(uFogDensity * d) * (uFogDensity * d));
  vDod = vec4(0.0);
  if (uDodMode != 0) {
    // The global fog: by distance (start and end, or a density a unit), and below a height,
    // growing with distance up to the distance fog's end so the ground at the feet stays clear.
    float byDistance = 0.0;
    if (uDodMode == 1) byDistance = clamp((d - uDodRange.x) / max(uDodRange.y - uDodRange.x, 1e-4), 0.0, 1.0);
    else if (uDodMode == 2) byDistance = 1.0 - exp(-uDodRange.z * d);
    else byDistance = 1.0 - exp(-(uDodRange.z * d) * (uDodRange.z * d));
    float byHeight = 0.0;
    if (uHeightRange.y > uHeightRange.x)
      byHeight = clamp((uHeightRange.y - world.y) / (uHeightRange.y - uHeightRange.x), 0.0, 1.0) *
                 clamp(d / max(uDodRange.y, 1.0), 0.0, 1.0);
    float amount = 1.0 - (1.0 - byDistance) * (1.0 - byHeight);
    vec3 color = mix(uDodColor, uHeightColor, byHeight / max(byDistance + byHeight, 1e-4));
    if (uDodSun.a > 0.5) {
      float towards = max(dot(normalize(world.xyz - uCamera), -uDodSunDirection), 0.0);
      color = min(color + uDodSun.rgb * pow(towards, 8.0), vec3(1.0));
    }
    vDod = vec4(color, amount);
  }
  gl_Position = uViewProjection * world;
}
)";

// Point lights per pixel: a fire's reach is a few units, smaller than the ground's cells,
// so per-vertex light would miss it. Only what a light reaches is drawn with them (the
// POINT_LIGHTS build): the software rasteriser pays for every varying of every pixel.
constexpr const char* kLitFragment = R"(
in vec4 vColor;
in float vKeep;
in vec4 vDod;
uniform vec3 uFogColor;
out vec4 fragColor;
#ifdef POINT_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
in vec3 vLight;
uniform int uPointCount;
uniform vec4 uPointPosition[4];
uniform vec3 uPointColor[4];
#endif
void main() {
  vec3 color = vColor.rgb;
#ifdef POINT_LIGHTS
  {
    vec3 light = vLight;
    for (int i = 0; i < uPointCount; ++i) {
      vec3 to = uPointPosition[i].xyz - vWorld;
      float d = length(to);
      float x = min(d / uPointPosition[i].w, 1.0);
      float reach = 1.0 - x * x;
      // Half-wrapped so the ground beside a low fire is lit, not only what faces it.
      float facing = 0.35 + 0.65 * max(dot(vNormal, to / max(d, 1e-4)), 0.0);
      light += uPointColor[i] * (reach * reach * facing);
    }
    color = vec3(1.0) - exp(-vAlbedo * light);
  }
#endif
  fragColor = vec4(mix(mix(uFogColor, color, vKeep), vDod.rgb, vDod.a), vColor.a);
}
)";

// A fog area: the back faces of its box, each pixel fogged by the length of the view ray inside
// the box up to the scene's depth, so what stands in the fog fades with how much fog is before it
// and what stands in front of the box is left clear. The box is "_BoxMin".."_BoxMax" in the
// object's own unscaled space.
constexpr const char* kFogAreaVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProjection;
out vec3 vWorld;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProjection * world;
}
)";

// The ray is cut by the three pairs of box planes: `enter` is the last entry, held at 0 for a
// camera inside the box, and `leave` the first exit. uWorldToBox has no scale, so distances in the
// box equal world distances and `leave` can be cut at the scene's distance. A tiny value replaces
// zero direction components before dividing. For 10 units of fog at density 0.12 and alpha 1 the
// amount is 1 - exp(-1.2), about 0.70, times the visibility.
constexpr const char* kFogAreaFragment = R"(
in vec3 vWorld;
uniform vec3 uCamera;
uniform mat4 uWorldToBox;
uniform vec3 uBoxMin;
uniform vec3 uBoxMax;
uniform vec4 uColor;
uniform float uVisibility;
uniform float uDensity;
uniform int uHasDepth;
uniform sampler2D uDepth;
uniform vec2 uViewport;
uniform mat4 uInverseViewProjection;
out vec4 fragColor;
void main() {
  vec3 origin = (uWorldToBox * vec4(uCamera, 1.0)).xyz;
  vec3 ray = (uWorldToBox * vec4(vWorld, 1.0)).xyz - origin;
  float length0 = max(length(ray), 1e-4);
  vec3 direction = ray / length0;
  vec3 inverse = 1.0 / (sign(direction) * max(abs(direction), vec3(1e-6)) + vec3(equal(direction, vec3(0.0))) * 1e-6);
  vec3 t0 = (uBoxMin - origin) * inverse, t1 = (uBoxMax - origin) * inverse;
  vec3 low = min(t0, t1), high = max(t0, t1);
  float enter = max(max(max(low.x, low.y), low.z), 0.0);
  float leave = min(min(high.x, high.y), high.z);
  if (uHasDepth == 1) {
    vec2 uv = gl_FragCoord.xy / uViewport;
    float depth = texture(uDepth, uv).r;
    vec4 scene = uInverseViewProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    leave = min(leave, length(scene.xyz / scene.w - uCamera));
  }
  float thickness = max(leave - enter, 0.0);
  float amount = (1.0 - exp(-thickness * uDensity * uColor.a)) * clamp(uVisibility, 0.0, 1.0);
  fragColor = vec4(uColor.rgb, amount);
}
)";

// Particles: camera-facing quads, unlit, round by a falloff from the centre, lightly fogged.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec4 iCenter;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uRight;
uniform vec3 uUp;
uniform int uFogMode;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uFogEnd;
out vec2 vCorner;
out vec4 vColor;
out float vKeep;
const vec2 kCorners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
void main() {
  vec2 c = kCorners[gl_VertexID];
  vec3 world = iCenter.xyz + (uRight * c.x + uUp * c.y) * iCenter.w;
  vCorner = c;
  vColor = iColor;
  float d = length(world - uCamera);
  float keep = 1.0;
  if (uFogMode == 1) keep = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 1e-4), 0.0, 1.0);
  else if (uFogMode == 2) keep = exp(-uFogDensity * d);
  else if (uFogMode == 3) keep = exp(-(uFogDensity * d) * (uFogDensity * d));
  vKeep = 0.5 + 0.5 * keep;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Full strength up to 0.35 of the radius, then falling to nothing at the rim; the quad's corners
// lie beyond it and are discarded. Added particles are dimmed by the fog instead of mixed with its
// colour, since adding the fog's colour would brighten what is behind.
constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vKeep;
uniform vec3 uFogColor;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  float fall = 1.0 - smoothstep(0.35, 1.0, length(vCorner));
  if (fall <= 0.0) discard;
  if (uAdditive == 1) fragColor = vec4(vColor.rgb * vKeep, vColor.a * fall);
  else fragColor = vec4(mix(uFogColor, vColor.rgb, vKeep), vColor.a * fall);
}
)";

// The sky at the far plane, where nothing was drawn: a coarse grid coloured per vertex
// (the gradient is smooth, and the software rasteriser then only interpolates), and a
// small square around the sun drawing its disc per pixel.
constexpr int kSkyColumns = 24;
// The grid size is written out again in kSkyVertex as 24 and 16, so both places must change
// together. DrawSky asks for 24 * 16 * 6 = 2304 vertices.
constexpr int kSkyRows = 16;

// Needs no vertex buffer: positions come from gl_VertexID. In mode 0, vertex 150 is corner 0 of
// cell 25, which is column 1 of row 1, at about (-0.92, -0.875) on the screen. Mode 1 spans a
// single square around uDiscCenter. Depth is fixed at 1.0, so the sky passes the depth test where
// the buffer still holds its cleared value.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCamera;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uMode;
uniform vec2 uDiscCenter;
uniform vec2 uDiscSize;
uniform vec4 uSkyFog;
uniform float uSkyFogHeight;
NOPERSPECTIVE out vec3 vRay;
NOPERSPECTIVE out vec3 vColor;
const ivec2 kCorners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
void main() {
  ivec2 corner = kCorners[gl_VertexID % 6];
  int cell = gl_VertexID / 6;
  vec2 p = uMode == 0 ? vec2(ivec2(cell % 24, cell / 24) + corner) / vec2(24.0, 16.0) * 2.0 - 1.0
                      : uDiscCenter + (vec2(corner) * 2.0 - 1.0) * uDiscSize;
  // Points of the far plane are affine in screen position, so the ray interpolates exactly.
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w - uCamera;
  vec3 direction = normalize(vRay);
  vec3 sky = mix(uHorizon, uZenith, smoothstep(0.0, 0.45, direction.y));
  sky += uSunColor * 0.2 * smoothstep(0.96, 1.0, dot(direction, -uSunDirection));
  // The global fog's band on the sky, thickest at the horizon.
  if (uSkyFog.a > 0.0) sky = mix(sky, uSkyFog.rgb, uSkyFog.a * (1.0 - smoothstep(0.0, max(uSkyFogHeight, 1e-3), direction.y)));
  vColor = min(sky, vec3(1.0));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The disc is opaque within about 0.040 radians of the sun's direction and gone at about 0.055, as
// the two cosines give. Alpha carries that soft edge, so mode 1 must be drawn with blending on.
constexpr const char* kSkyFragment = R"(
NOPERSPECTIVE in vec3 vRay;
NOPERSPECTIVE in vec3 vColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uMode;
out vec4 fragColor;
void main() {
  if (uMode == 0) {
    fragColor = vec4(vColor, 1.0);
  } else {
    float disc = smoothstep(0.9985, 0.9992, dot(normalize(vRay), -uSunDirection));
    fragColor = vec4(min(vColor + uSunColor, vec3(1.0)), disc);
  }
}
)";

// Laid out as attributes 0 to 2 of the mesh programs; Upload takes the offsets from this struct.
struct Vertex {
  float position[3];
  float normal[3];
  float color[4];
};

// One object's data, read once per instance: the model matrix fills attributes 3 to 6, the normal
// matrix 7 to 9 and the colour 10, both matrices column by column. Bind sets the pointers to
// match.
struct Instance {
  float model[16];
  float normal[9];
  float color[4];
};

// Plain handles with no destructor: copies share the same GL objects, and Impl::Free releases
// them. A `vao` of 0 means nothing is uploaded.
struct GpuMesh {
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
  // A sphere around the mesh in its own space, for culling.
  glm::vec3 center{0};
  float radius = 0;
};

// A square of terrain cells: its triangles are one run of the terrain's index buffer.
struct TerrainChunk {
  // Both count indices, not triangles; `first` is multiplied by the index size to get a byte
  // offset when drawing.
  GLsizei first = 0, count = 0;
  glm::vec3 center{0};
  float radius = 0;
};

// The six planes of the view, each (normal, distance) with the inside positive.
struct Frustum {
  glm::vec4 planes[6];

  // A clip-space point is inside when each of x, y and z lies between -w and w. Row 3 plus row 0
  // of the matrix gives w + x, which is positive on the inner side of the left plane, and the
  // others follow the same way. GLM stores columns, so the transpose makes the rows reachable by
  // index.
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // Without unit normals the dot product in Sees would not be a distance and could not be
    // compared with a radius.
    for (glm::vec4& plane : planes) plane /= glm::length(glm::vec3(plane));
  }
  // Errs towards drawing: a sphere is rejected only when it lies wholly outside one plane, so one
  // near a corner of the view may pass although it cannot be seen.
  bool Sees(const glm::vec3& center, float radius) const {
    for (const glm::vec4& plane : planes)
      if (glm::dot(glm::vec3(plane), center) + plane.w < -radius) return false;
    return true;
  }
};

// The weak pointer lets the game drop a mesh while its copy is cached, and lets MeshFor tell a new
// mesh at the same address from the old one.
struct MeshEntry {
  std::weak_ptr<const Mesh> source;
  GpuMesh gpu;
  int unusedFrames = 0;
};

// A terrain can change in place, so a hash of its content, not its address, says whether the
// uploaded copy still fits.
struct TerrainEntry {
  std::uint64_t hash = 0;
  GpuMesh gpu;
  std::vector<TerrainChunk> chunks;
  int unusedFrames = 0;
};

// Each has its own instance and is drawn alone, since the order by distance comes before grouping
// by mesh.
struct Translucent {
  const GpuMesh* mesh;
  Instance instance;
  float distance;
  int triangles;
  bool pointLit;
};

// Where the lit program keeps its uniforms; one set for each of its two builds.
struct LitLocations {
  // Filled by position in Initialize, so the order here must match the lists there. In the build
  // without point lights the point uniforms do not exist and their locations are -1.
  GLint viewProjection, camera, lightCount, lightDirection, lightColor, ambient, skyLight, exposure;
  GLint fogMode, fogColor, fogDensity, fogStart, fogEnd, pointCount, pointPosition, pointColor;
  GLint dodMode, dodColor, dodRange, heightColor, heightRange, dodSun, dodSunDirection;
};

struct FogAreaLocations {
  GLint viewProjection, camera, worldToBox, boxMin, boxMax, color, visibility, density, hasDepth, depth, viewport,
      inverseViewProjection;
};

// A fog area of this frame: its box mesh, where it stands, and its material's values.
struct FogAreaDraw {
  // Points into the `meshes` cache, whose entries keep their address; good until Collect runs at
  // the end of the frame.
  const GpuMesh* mesh;
  Instance instance;
  // Undoes the object's place and rotation but not its scale, unlike an inverse of the instance's
  // model matrix.
  glm::mat4 worldToBox;
  glm::vec3 boxMin, boxMax;
  glm::vec4 color;
  float visibility;
  float distance;
};

// How thick a fog area's fog is, a unit of distance inside it, at "_Color" alpha 1.
constexpr float kFogAreaDensity = 0.12f;

// Uploaded as it is: the two arrays are attributes 0 and 1 of the particle program, one Particle
// per instance.
struct Particle {
  float center[4];  // position and half-size
  float color[4];
};

// A fixed hash of the emitter's seed and a particle's number, 0..1: every frame of a
// given clock draws the same particles, so screenshots repeat.
float Hash01(std::uint64_t seed, std::uint64_t index, std::uint64_t salt) {
  // `salt` gives each property of a particle its own value; without it the angle, the spread and
  // the speed would share one number.
  std::uint64_t z = seed ^ (index * 0x9E3779B97F4A7C15ull) ^ (salt * 0xBF58476D1CE4E5B9ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Seeds from the exact bits of the position, so that emitters in different places differ; one that
// moves changes its pattern.
std::uint64_t SeedOf(const glm::vec3& position) {
  std::uint32_t bits[3];
  std::memcpy(bits, &position, sizeof bits);
  return (std::uint64_t{bits[0]} << 32 ^ bits[1]) * 0x100000001B3ull ^ bits[2];
}

// The living particles of an emitter that has played for `elapsed` seconds: particle k
// was born at k / rate and lives its lifetime. Opaque start colours are flames (rising,
// shrinking, turning red; a few are embers that climb higher); translucent ones smoke
// (rising, spreading, fading).
void EmitParticles(const ParticleSystem& emitter, const glm::vec3& origin, double elapsed,
                   std::vector<Particle>& out) {
  const float rate = emitter.m_EmissionRate, life = emitter.m_StartLifetime, size = emitter.m_StartSize;
  // Written as negations so that NaN fails too, as `>` is false for it. Infinite values pass `> 0`
  // and are caught by the finite checks.
  if (!(rate > 0) || !(life > 0) || !(size > 0) || !(elapsed >= 0) || !std::isfinite(rate) ||
      !std::isfinite(life) || !std::isfinite(size))
    return;
  // Particle numbers bound the loop. At rate 10 and lifetime 2, after 5 seconds the newest is 50
  // and the oldest 30, which is 21 numbers; particle 30 is exactly 2 seconds old and is skipped by
  // the age test, leaving 20.
  const double newest = std::floor(elapsed * rate);
  // Past this a particle's number is no longer exact in a double (nor fits the hash).
  if (!(newest < 1e15)) return;
  double oldest = std::max(0.0, std::ceil((elapsed - life) * rate));
  // Moves the start forward so that at most 256 numbers remain, the youngest ones.
  oldest = std::max(oldest, newest - (kMaxParticlesPerEmitter - 1));
  // Without looping, births stop after one lifetime: at rate 10 and lifetime 2 the last number is
  // 19, twenty particles in total. Once those are too old, `last` falls below `oldest` and nothing
  // is drawn.
  const double last = emitter.m_Loop ? newest : std::min(newest, std::ceil(static_cast<double>(life) * rate) - 1);
  const Color c = emitter.m_StartColor;
  const bool smoke = c.a < 1;
  const std::uint64_t seed = SeedOf(origin);
  const int count = last < oldest ? 0 : static_cast<int>(last - oldest) + 1;
  for (int n = 0; n < count && out.size() < static_cast<std::size_t>(kMaxParticles); ++n) {
    const double k = oldest + n;
    const auto index = static_cast<std::uint64_t>(k);
    const float age = static_cast<float>(elapsed - k / rate);
    // The range can include a particle that has just reached its lifetime, and rounding can put an
    // age slightly outside it.
    if (age < 0 || age >= life) continue;
    const float u = age / life;
    const float angle = Hash01(seed, index, 1) * 6.2831853f;
    // The square root spreads the particles evenly over a disc; the plain number would crowd them
    // in the middle.
    const float spread = std::sqrt(Hash01(seed, index, 2));
    const float speed = 0.75f + 0.5f * Hash01(seed, index, 3);
    const float sway = Hash01(seed, index, 4) * 6.2831853f;
    Particle p{};
    float radius, rise, half, alpha;
    float r = c.r, g = c.g, b = c.b;
    // The start colour's alpha alone chooses the look. GatherParticles uses the same test to
    // choose the list, so the two must agree.
    if (smoke) {
      radius = size * (0.5f * spread + 0.6f * u);
      rise = age * 0.6f * speed;
      half = size * 0.5f * (0.6f + 0.9f * u);
      // Fades in over the first fifth of the life and out over all of it: at u = 0.1 the alpha is
      // c.a * 0.9 * 0.5.
      alpha = c.a * (1 - u) * std::min(1.0f, u * 5);
    } else if (Hash01(seed, index, 5) < 0.15f) {
      // An ember: a small bright spark climbing past the flames.
      radius = size * (0.6f * spread + 0.5f * u);
      rise = age * 1.6f * speed;
      half = size * 0.09f * (1 - 0.5f * u);
      r = 1;
      g = std::min(1.0f, c.g + 0.25f);
      b = c.b * 0.5f;
      alpha = 1 - u * u;
    } else {
      // Flames lean in towards the middle as they rise, so the fire ends in a tip.
      radius = size * 0.7f * spread * (1 - 0.7f * u);
      rise = age * 0.9f * speed;
      half = size * 0.55f * (1 - 0.75f * u) * (0.8f + 0.4f * Hash01(seed, index, 6));
      // Yellow at the root, red at the tip.
      const float warm = 1 - u;
      r = c.r;
      // Green falls from 1.2 times the start colour to 0.45 and blue to zero while red stays,
      // which turns the tip red.
      g = c.g * (0.45f + 0.75f * warm);
      b = c.b * warm;
      alpha = std::min(1.0f, (1 - u) * 1.6f) * 0.85f;
    }
    // A sway along x of at most 12% of the size; the random phase keeps the particles from swaying
    // in step.
    const float wobble = std::sin(sway + age * 7.0f) * size * 0.12f;
    p.center[0] = origin.x + std::cos(angle) * radius + wobble;
    p.center[1] = origin.y + rise;
    p.center[2] = origin.z + std::sin(angle) * radius;
    p.center[3] = half;
    p.color[0] = r;
    p.color[1] = g;
    p.color[2] = b;
    p.color[3] = alpha;
    out.push_back(p);
  }
}

// Returns 0 on failure, with the driver's log in `error` and the shader already deleted; otherwise
// the caller owns the shader.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = std::string("shader: ") + log;
  glDeleteShader(shader);
  return 0;
}

// Returns 0 when either shader or the link fails, and leaves no GL object behind then.
GLuint Link(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (vs == 0) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The program keeps attached shaders alive, so deleting them here only marks them, and they go
  // when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  char log[2048] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  error = std::string("shader link: ") + log;
  glDeleteProgram(program);
  return 0;
}

glm::vec3 ToGlm(Vector3 v) { return {v.x, v.y, v.z}; }
glm::vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

// The object's world matrix from where its transform takes the axes, so parents' scales
// and rotations enter as they do for every other world query.
glm::mat4 WorldMatrix(const Transform& transform) {
  // The transformed axis points minus the transformed origin are the matrix's columns, so their
  // lengths are the object's world scales.
  const Vector3 origin = transform.TransformPoint(Vector3::Zero());
  const glm::vec3 o = ToGlm(origin);
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(ToGlm(transform.TransformPoint(Vector3::Right())) - o, 0);
  m[1] = glm::vec4(ToGlm(transform.TransformPoint(Vector3::Up())) - o, 0);
  m[2] = glm::vec4(ToGlm(transform.TransformPoint(Vector3::Forward())) - o, 0);
  m[3] = glm::vec4(o, 1);
  return m;
}

Instance MakeInstance(const glm::mat4& model, Color color) {
  Instance instance{};
  std::memcpy(instance.model, glm::value_ptr(model), sizeof instance.model);
  // The inverse transpose keeps normals at right angles to surfaces under uneven scale. It does
  // not keep their length, so the vertex shader normalises them.
  const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
  std::memcpy(instance.normal, glm::value_ptr(normal), sizeof instance.normal);
  instance.color[0] = color.r;
  instance.color[1] = color.g;
  instance.color[2] = color.b;
  instance.color[3] = color.a;
  return instance;
}

// The camera's view in OpenGL's right-handed eye space: the game's +Z forward becomes -Z.
glm::mat4 ViewMatrix(const Transform& camera) {
  // Built from position and rotation alone, so a scale on the camera does not distort the view.
  const Quaternion q = camera.Rotation();
  const glm::vec3 p = ToGlm(camera.Position());
  const glm::vec3 right = ToGlm(q * Vector3::Right()), up = ToGlm(q * Vector3::Up()),
                  forward = ToGlm(q * Vector3::Forward());
  glm::mat4 view(1.0f);
  for (int i = 0; i < 3; ++i) {
    // The camera's axes become the rows, which inverts the rotation since they are at right angles
    // to each other.
    view[i][0] = right[i];
    view[i][1] = up[i];
    view[i][2] = -forward[i];
  }
  // Moves the camera to the origin along its own axes. The third sign is positive because the
  // forward row was already negated.
  view[3][0] = -glm::dot(right, p);
  view[3][1] = -glm::dot(up, p);
  view[3][2] = glm::dot(forward, p);
  return view;
}

// Recomputed for each terrain drawn in a frame, so that edits to the heights, the size or the
// colouring are noticed without a signal from the terrain.
std::uint64_t HashTerrain(const Terrain& terrain, const TerrainColoring& coloring) {
  std::uint64_t h = 1469598103934665603ull;
  // Folds in four bytes a step and the rest singly; memcpy makes the read valid at any alignment.
  const auto mix = [&h](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 4 <= bytes; i += 4) {
      std::uint32_t word = 0;
      std::memcpy(&word, p + i, 4);
      h = (h ^ word) * 1099511628211ull;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  const std::vector<float>& heights = terrain.GetHeights();
  mix(heights.data(), heights.size() * sizeof(float));
  const int resolution = terrain.HeightmapResolution();
  const Vector3 size = terrain.Size();
  mix(&resolution, sizeof resolution);
  mix(&size, sizeof size);
  mix(&coloring, sizeof coloring);
  return h;
}

// What the passes of one frame share: the scene's look, the view and the lights.
struct Frame {
  // Points at the world's settings or at a static default; ClearToSceneLook sets it before any
  // pass reads it.
  const RenderSettings* settings = nullptr;
  Color zenith;
  Color horizon;
  Camera* camera = nullptr;
  // A SolidColor main camera: its background instead of the sky.
  bool solidBackground = false;
  float aspect = 1;
  glm::mat4 viewProjection{1.0f};
  glm::vec3 cameraPosition{0};
  Frustum frustum{glm::mat4(1.0f)};
  glm::vec3 directions[kMaxLights]{}, colors[kMaxLights]{};
  int lightCount = 0;
  glm::vec3 skyLight{0};
  glm::vec3 sunDirection{0, -1, 0}, sunColor{0};
  // The intensity of the strongest downward light; 0 means there is no sun, and DrawSky then
  // leaves out the disc.
  float brightest = 0;
  glm::vec3 ambient{0};
  glm::vec4 pointPositions[kMaxPointLights]{};
  glm::vec3 pointColors[kMaxPointLights]{};
  int pointCount = 0;
  GlobalFog fog;
  int width = 1, height = 1;
};

// Whether the camera of the pass draws the object's layer.
bool Sees(const Frame& frame, const GameObject& object) { return frame.camera->SeesLayer(object.Layer()); }

}  // namespace

// Holds the GL objects across frames, plus lists cleared and refilled in each one. The pass
// methods also pass data through members: `reach` and the batch lists are written by one pass and
// read by later ones.
struct Renderer::Impl {
  // The context is OpenGL ES: no multi-draw, and the float form of a few calls.
  bool gles = false;
  // The lit program without and with point lights.
  GLuint lit[2] = {0, 0};
  LitLocations litAt[2]{};
  GLuint sky = 0, skyVao = 0, instanceBuffer = 0;
  GLuint fogArea = 0;
  FogAreaLocations fogAt{};
  std::vector<FogAreaDraw> fogAreas;
  // The scene's depth for the fog areas, copied after the solid pass (on ES by a blit into
  // `depthFramebuffer`); off when the context cannot copy it, the areas then fog what lies
  // behind them only.
  GLuint depthTexture = 0, depthFramebuffer = 0;
  int depthWidth = 0, depthHeight = 0;
  // The framebuffer whose depth format the texture was made for. It starts at -1, which no binding
  // has, so the first blit sets the texture up.
  GLint depthSource = -1;
  // Once set it stays set for the renderer's life, so a failing copy is not tried each frame.
  bool depthCopyFailed = false;
  // Set by DrawFogAreas just before the depth copy, which takes its size from here.
  int frameWidth = 1, frameHeight = 1;
  // The point lights' spheres of this frame, (position, range).
  std::vector<glm::vec4> reach;
  GLuint particle = 0, particleVao = 0, particleBuffer = 0;
  GLsizeiptr particleCapacity = 0;
  std::vector<Particle> flames, smoke;
  GLsizeiptr instanceCapacity = 0;
  // A std::map keeps its entries in place as it grows, so pointers to `gpu` held by the frame's
  // lists stay valid.
  std::map<const Mesh*, MeshEntry> meshes;
  std::map<const Terrain*, TerrainEntry> terrains;
  FrameStats stats;
  // Reused from frame to frame so a steady scene allocates nothing.
  std::map<const GpuMesh*, std::vector<Instance>> batches, pointBatches;
  // The batches in the order their first object came this frame: drawn by address, the order
  // (and so which of two touching faces shows) would change from run to run.
  std::vector<const GpuMesh*> batchOrder, pointBatchOrder;
  std::vector<Translucent> translucent;
  // Run lengths and, below, byte offsets of a terrain draw: entry i of one belongs to entry i of
  // the other.
  std::vector<GLsizei> chunkCounts;
  std::vector<const void*> chunkOffsets;

  // Filled by position in Initialize; the names with a `p` prefix belong to the particle program,
  // the rest to the sky.
  struct Uniforms {
    GLint skyInverse, skyCamera, zenith, horizon, sunDirection, sunColor, skyMode, discCenter, discSize, skyFog,
        skyFogHeight;
    GLint pViewProjection, pCamera, pRight, pUp, pFogMode, pFogDensity, pFogStart, pFogEnd, pFogColor, pAdditive;
  } u{};

  // Deletes whatever was made, so it also fits a renderer whose Initialize failed half-way. The
  // context that made the objects must still be current.
  ~Impl() {
    for (auto& [key, entry] : meshes) Free(entry.gpu);
    for (auto& [key, entry] : terrains) Free(entry.gpu);
    if (instanceBuffer != 0) glDeleteBuffers(1, &instanceBuffer);
    if (skyVao != 0) glDeleteVertexArrays(1, &skyVao);
    for (GLuint program : lit)
      if (program != 0) glDeleteProgram(program);
    if (sky != 0) glDeleteProgram(sky);
    if (fogArea != 0) glDeleteProgram(fogArea);
    if (depthTexture != 0) glDeleteTextures(1, &depthTexture);
    if (depthFramebuffer != 0) glDeleteFramebuffers(1, &depthFramebuffer);
    if (particle != 0) glDeleteProgram(particle);
    if (particleBuffer != 0) glDeleteBuffers(1, &particleBuffer);
    if (particleVao != 0) glDeleteVertexArrays(1, &particleVao);
  }

  // One instanced call for a list of particles, six corners each.
  void DrawParticles(const std::vector<Particle>& list) {
    if (list.empty()) return;
    const auto bytes = static_cast<GLsizeiptr>(list.size() * sizeof(Particle));
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    // Grows to at least double, so a rising count does not reallocate each frame: with room for
    // 100 particles (3200 bytes), asking for 125 (4000) gives 6400.
    if (bytes > particleCapacity) {
      particleCapacity = std::max<GLsizeiptr>(bytes, particleCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, particleCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.data());
    glBindVertexArray(particleVao);
    // The buffer holds no corners; the vertex shader picks them by gl_VertexID.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.size()));
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int>(list.size());
  }

  static void Free(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertices);
    glDeleteBuffers(1, &gpu.indices);
    // Back to zero handles, which MeshFor and TerrainMesh read as "upload again".
    gpu = {};
  }

  GpuMesh Upload(const Mesh& mesh) {
    std::vector<Vertex> vertices(mesh.positions.size());
    // Colours count only when there is one for each vertex; otherwise the mesh is white and the
    // instance's colour shows unchanged. Normals are read without such a test, so a mesh must have
    // at least as many as positions.
    const bool colored = mesh.colors.size() == mesh.positions.size();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const Vector3 p = mesh.positions[i], n = mesh.normals[i];
      const Color c = colored ? mesh.colors[i] : Color::White();
      vertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}};
    }
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glGenBuffers(1, &gpu.indices);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    // The index buffer binding is recorded in the vertex array, so this must happen while the
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // The per-instance attributes are switched on here, advancing once per instance; Bind gives
    // them their pointers at each draw.
    for (GLuint location = 3; location <= 10; ++location) {
      glEnableVertexAttribArray(location);
      glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    Vector3 min, max;
    mesh.GetBounds(min, max);
    gpu.center = (ToGlm(min) + ToGlm(max)) * 0.5f;
    // Half the box's diagonal, so the sphere holds the whole box.
    gpu.radius = glm::length(ToGlm(max) - ToGlm(min)) * 0.5f;
    return gpu;
  }

  const GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    // Callers skip a null result, so missing and empty meshes are not drawn.
    if (!mesh || mesh->indices.empty()) return nullptr;
    MeshEntry& entry = meshes[mesh.get()];
    // The same address may come back for a new mesh once the old one is gone.
    if (entry.gpu.vao != 0 && entry.source.lock() != mesh) Free(entry.gpu);
    if (entry.gpu.vao == 0) {
      entry.gpu = Upload(*mesh);
      entry.source = mesh;
    }
    entry.unusedFrames = 0;
    return &entry.gpu;
  }

  const TerrainEntry& TerrainMesh(const Terrain& terrain, const TerrainColoring& coloring) {
    TerrainEntry& entry = terrains[&terrain];
    const std::uint64_t hash = HashTerrain(terrain, coloring);
    if (entry.gpu.vao != 0 && entry.hash != hash) Free(entry.gpu);
    if (entry.gpu.vao == 0) {
      Mesh mesh = Mesh::FromTerrain(terrain, coloring);
      // Chunk reorders `mesh.indices`, so it must run before Upload; otherwise the chunks' ranges
      // would not match the buffer.
      entry.chunks = Chunk(mesh, terrain.HeightmapResolution() - 1);
      entry.gpu = Upload(mesh);
      entry.hash = hash;
    }
    entry.unusedFrames = 0;
    return entry;
  }

  // Reorders the terrain's triangles square by square, so the squares out of view can be
  // left out of the draw: most of a level's ground is behind or beside the camera.
  static std::vector<TerrainChunk> Chunk(Mesh& mesh, int cells) {
    constexpr int kChunkCells = 16;
    // Rounded up, so a last partial row or column gets chunks as well: 128 cells give 8 a side,
    // 100 give 7.
    const int perSide = (cells + kChunkCells - 1) / kChunkCells;
    std::vector<std::vector<std::uint32_t>> parts(static_cast<std::size_t>(perSide * perSide));
    const std::size_t triangles = mesh.indices.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
      // FromTerrain makes two triangles per cell, rows along +Z, cells along +X.
      const int cell = static_cast<int>(t / 2);
      // With 128 cells a side, triangle 4200 is in cell 2100, at x = 52 and z = 16, and goes to
      // part 1 * 8 + 3 = 11.
      const int x = cell % cells, z = cell / cells;
      auto& part = parts[static_cast<std::size_t>((z / kChunkCells) * perSide + x / kChunkCells)];
      part.insert(part.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(t * 3),
                  mesh.indices.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
    }
    std::vector<TerrainChunk> chunks;
    std::vector<std::uint32_t> ordered;
    ordered.reserve(mesh.indices.size());
    for (const auto& part : parts) {
      if (part.empty()) continue;
      glm::vec3 min(mesh.positions[part[0]].x, mesh.positions[part[0]].y, mesh.positions[part[0]].z), max = min;
      for (std::uint32_t index : part) {
        const glm::vec3 p = ToGlm(mesh.positions[index]);
        min = glm::min(min, p);
        max = glm::max(max, p);
      }
      // The size of `ordered` before the append below is where this chunk starts, so the push must
      // come first.
      chunks.push_back({static_cast<GLsizei>(ordered.size()), static_cast<GLsizei>(part.size()), (min + max) * 0.5f,
                        glm::length(max - min) * 0.5f});
      ordered.insert(ordered.end(), part.begin(), part.end());
    }
    mesh.indices = std::move(ordered);
    return chunks;
  }

  // Drops GPU copies nothing drew for a while (a scene change leaves them behind).
  void Collect() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      // Counts up once per Render that reaches its end, while MeshFor sets it back to zero on use.
      // A mesh goes after more than 120 frames unused, or at once when the game has dropped it.
      if (++it->second.unusedFrames > 120 || it->second.source.expired()) {
        Free(it->second.gpu);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = terrains.begin(); it != terrains.end();) {
      // Terrain copies go after more than two unused frames. Nothing is read through the key here,
      // as it may belong to a terrain that is gone.
      if (++it->second.unusedFrames > 2) {
        Free(it->second.gpu);
        it = terrains.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Uploads the instances and draws the whole mesh once for each; the caller has chosen the
  // program and set its uniforms.
  void Draw(const GpuMesh& mesh, const Instance* instances, std::size_t count) {
    Bind(mesh, instances, count);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += mesh.indexCount / 3 * static_cast<int>(count);
  }

  // A fog area's box in its object's unscaled space; the object's scale is the box's size,
  // which "_BoxMin" and "_BoxMax" already hold.
  void GatherFogArea(const MeshRenderer& renderer, const Material& material, const GpuMesh& mesh, const Frame& frame) {
    const Transform& transform = renderer.GetTransform();
    const glm::mat4 model = WorldMatrix(transform);
    const glm::vec3 center(model * glm::vec4(mesh.center, 1));
    // The longest axis is used so that the scaled sphere still holds an unevenly scaled mesh.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    if (!frame.frustum.Sees(center, mesh.radius * scale)) return;
    const Vector4 low = material.GetVector("_BoxMin"), high = material.GetVector("_BoxMax");
    const glm::vec3 boxMin(low.x, low.y, low.z), boxMax(high.x, high.y, high.z);
    // An empty or inverted box, or one with a NaN corner, is skipped.
    if (!(boxMin.x < boxMax.x && boxMin.y < boxMax.y && boxMin.z < boxMax.z)) return;
    glm::mat4 boxToWorld = model;
    for (int axis = 0; axis < 3; ++axis) {
      const float length = glm::length(glm::vec3(model[axis]));
      // Guards the division below: a zero scale on one axis drops the area.
      if (!(length > 0)) return;
      boxToWorld[axis] = model[axis] / length;
    }
    const Color tint = material.m_Colors.Find("_Color") ? material.GetColor("_Color") : Color{0.5f, 0.6f, 0.7f, 1};
    const float visibility = material.HasFloat("_Visibility") ? material.GetFloat("_Visibility") : 1.0f;
    if (!(visibility > 0)) return;
    ++stats.objects;
    // The box mesh is drawn with the full model matrix, scale included, while the ray test gets
    // the unscaled inverse.
    fogAreas.push_back({&mesh, MakeInstance(model, Color::White()), glm::inverse(boxToWorld), boxMin, boxMax,
                        glm::vec4(tint.r, tint.g, tint.b, std::clamp(tint.a, 0.0f, 1.0f)), visibility,
                        glm::length(center - frame.cameraPosition)});
  }

  // Whether a sphere lies within a point light's reach.
  bool Reached(const glm::vec3& center, float radius) const {
    // Two spheres overlap when their centres are closer than the sum of the radii. With no point
    // lights the list is empty and the answer is false.
    for (const glm::vec4& light : reach)
      if (glm::length(glm::vec3(light) - center) < light.w + radius) return true;
    return false;
  }

  // The chunks of a terrain in view that a point light reaches (`pointLit`) or not, in one call.
  void DrawChunks(const TerrainEntry& terrain, const Instance& instance, const Frustum& frustum, bool pointLit) {
    // Elements 12 to 14 hold the translation. That is all a chunk's sphere needs, since
    // DrawTerrain makes matrices without rotation or scale.
    const glm::vec3 offset(instance.model[12], instance.model[13], instance.model[14]);
    chunkCounts.clear();
    chunkOffsets.clear();
    // No chunk starts at -1, so the first one in view opens a run.
    GLsizei runEnd = -1;
    for (const TerrainChunk& chunk : terrain.chunks) {
      if (!frustum.Sees(chunk.center + offset, chunk.radius)) continue;
      // DrawTerrain calls once for each value of `pointLit`, so a visible chunk is drawn by
      // exactly one of the two programs. Without point lights the `false` call takes them all.
      if (Reached(chunk.center + offset, chunk.radius) != pointLit) continue;
      stats.triangles += chunk.count / 3;
      // Squares side by side in a row lie one after another in the buffer: one run.
      if (chunk.first == runEnd) {
        chunkCounts.back() += chunk.count;
      } else {
        chunkCounts.push_back(chunk.count);
        // GL takes the offset into the index buffer as a pointer, in bytes.
        chunkOffsets.push_back(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(chunk.first) * sizeof(std::uint32_t)));
      }
      runEnd = chunk.first + chunk.count;
    }
    if (chunkCounts.empty()) return;
    // The draws below are not instanced; the per-instance attributes then keep the values of the
    // single instance uploaded here.
    Bind(terrain.gpu, &instance, 1);
    if (gles) {
      // ES 3.0 has no multi-draw: a call a run.
      for (std::size_t i = 0; i < chunkCounts.size(); ++i)
        glDrawElements(GL_TRIANGLES, chunkCounts[i], GL_UNSIGNED_INT, chunkOffsets[i]);
      stats.drawCalls += static_cast<int>(chunkCounts.size());
      return;
    }
    glMultiDrawElements(GL_TRIANGLES, chunkCounts.data(), GL_UNSIGNED_INT, chunkOffsets.data(),
                        static_cast<GLsizei>(chunkCounts.size()));
    ++stats.drawCalls;
  }

  // Leaves the mesh's vertex array bound for the draw that follows. An attribute pointer takes the
  // buffer bound to GL_ARRAY_BUFFER at the moment it is set, so the instance buffer is bound
  // first.
  void Bind(const GpuMesh& mesh, const Instance* instances, std::size_t count) {
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(Instance));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (bytes > instanceCapacity) {
      instanceCapacity = std::max<GLsizeiptr>(bytes, instanceCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    // Each draw writes from offset 0 over the last one's data. GL runs commands in order, so
    // earlier draws still see what they were given.
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances);
    glBindVertexArray(mesh.vao);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // A matrix attribute takes one location per column, so the model uses four and the normal
    // matrix three.
    for (GLuint column = 0; column < 4; ++column)
      glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(Instance, model) + column * 4 * sizeof(float)));
    for (GLuint column = 0; column < 3; ++column)
      glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(Instance, normal) + column * 3 * sizeof(float)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
  }

  // The passes of a frame, in the order Render runs them.
  void ClearToSceneLook(World& world, Frame& frame, const Camera* camera);
  bool PlaceCamera(Frame& frame, Camera* camera, int width, int height);
  void DrawOverlays(World& world, Frame& frame, int width, int height);
  void GatherSunAndSkyLight(World& world, Frame& frame);
  void GatherPointLights(World& world, Frame& frame);
  void PrepareLitPrograms(const Frame& frame);
  void BatchSolids(World& world, const Frame& frame);
  void DrawSolidBatches();
  void DrawTerrain(World& world, const Frame& frame);
  void DrawSky(const Frame& frame);
  void DrawTranslucent();
  bool CopySceneDepth();
  bool BlitSceneDepth();
  void DrawFogAreas(const Frame& frame);
  void GatherParticles(World& world, const Frame& frame);
  void DrawParticleLayers(const Frame& frame);
};

Renderer::Renderer() : m_Impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const FrameStats& Renderer::Stats() const { return m_Impl->stats; }

bool Renderer::Initialize(std::string& error) {
  Impl& r = *m_Impl;
  // Asked first, because the version needed here and the later choice of GL calls depend on it.
  r.gles = IsGles();
  // epoxy_gl_version gives ten times the major version plus the minor, so 33 is 3.3.
  if (epoxy_gl_version() < (r.gles ? 30 : 33)) {
    error = std::string(r.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is needed; this context has " +
            std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  const auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
  for (int point = 0; point < 2; ++point) {
    // The define follows the header because #version must come first in a shader.
    const std::string head = std::string(ShaderHeader()) + (point == 1 ? "#define POINT_LIGHTS\n" : "");
    const std::string vertex = head + kLitVertex, fragment = head + kLitFragment;
    const GLuint program = Link(vertex.c_str(), fragment.c_str(), error);
    if (program == 0) return false;
    r.lit[point] = program;
    r.litAt[point] = {at(program, "uViewProjection"), at(program, "uCamera"),      at(program, "uLightCount"),
                      at(program, "uLightDirection"), at(program, "uLightColor"),  at(program, "uAmbient"),
                      at(program, "uSkyLight"),       at(program, "uExposure"),    at(program, "uFogMode"),
                      at(program, "uFogColor"),       at(program, "uFogDensity"),  at(program, "uFogStart"),
                      at(program, "uFogEnd"),         at(program, "uPointCount"),  at(program, "uPointPosition"),
                      at(program, "uPointColor"),     at(program, "uDodMode"),     at(program, "uDodColor"),
                      at(program, "uDodRange"),       at(program, "uHeightColor"), at(program, "uHeightRange"),
                      at(program, "uDodSun"),         at(program, "uDodSunDirection")};
  }
  const std::string head = ShaderHeader();
  r.sky = Link((head + kSkyVertex).c_str(), (head + kSkyFragment).c_str(), error);
  if (r.sky == 0) return false;
  r.particle = Link((head + kParticleVertex).c_str(), (head + kParticleFragment).c_str(), error);
  if (r.particle == 0) return false;
  r.fogArea = Link((head + kFogAreaVertex).c_str(), (head + kFogAreaFragment).c_str(), error);
  if (r.fogArea == 0) return false;
  r.fogAt = {at(r.fogArea, "uViewProjection"), at(r.fogArea, "uCamera"),   at(r.fogArea, "uWorldToBox"),
             at(r.fogArea, "uBoxMin"),         at(r.fogArea, "uBoxMax"),   at(r.fogArea, "uColor"),
             at(r.fogArea, "uVisibility"),     at(r.fogArea, "uDensity"),  at(r.fogArea, "uHasDepth"),
             at(r.fogArea, "uDepth"),          at(r.fogArea, "uViewport"), at(r.fogArea, "uInverseViewProjection")};
  // Stays empty: the sky takes no attributes, but a core context needs a vertex array bound to
  // draw at all.
  glGenVertexArrays(1, &r.skyVao);
  glGenBuffers(1, &r.instanceBuffer);
  glGenVertexArrays(1, &r.particleVao);
  glGenBuffers(1, &r.particleBuffer);
  glBindVertexArray(r.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.particleBuffer);
  // Set up once: DrawParticles resizes the same buffer object, so these pointers stay valid.
  for (GLuint location = 0; location < 2; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Particle),
                          reinterpret_cast<void*>(location * 4 * sizeof(float)));
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
  r.u = {at(r.sky, "uInverseViewProjection"), at(r.sky, "uCamera"),
         at(r.sky, "uZenith"),         at(r.sky, "uHorizon"),       at(r.sky, "uSunDirection"),
         at(r.sky, "uSunColor"),       at(r.sky, "uMode"),          at(r.sky, "uDiscCenter"),
         at(r.sky, "uDiscSize"),       at(r.sky, "uSkyFog"),        at(r.sky, "uSkyFogHeight"),
         at(r.particle, "uViewProjection"), at(r.particle, "uCamera"),
         at(r.particle, "uRight"),   at(r.particle, "uUp"),       at(r.particle, "uFogMode"),
         at(r.particle, "uFogDensity"), at(r.particle, "uFogStart"), at(r.particle, "uFogEnd"),
         at(r.particle, "uFogColor"), at(r.particle, "uAdditive")};
  return true;
}

void Renderer::Render(World& world, int width, int height) {
  Impl& r = *m_Impl;
  r.stats = {};
  // Keeps the aspect ratio finite when the window has no area.
  width = std::max(width, 1);
  height = std::max(height, 1);
  glViewport(0, 0, width, height);
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.fog = ReadGlobalFog(Shader::Globals(world));
  Camera* main = Camera::Main();
  // Clears even when there is no camera, so the target shows the scene's background and not the
  // last picture.
  r.ClearToSceneLook(world, frame, main);
  if (!r.PlaceCamera(frame, main, width, height)) return;
  // Runs once a frame: it adds to the frame's light list, and a second run would count the lights
  // twice.
  r.GatherSunAndSkyLight(world, frame);
  // Fills `reach`, which BatchSolids and DrawTerrain use to choose between the two lit programs.
  r.GatherPointLights(world, frame);
  r.PrepareLitPrograms(frame);
  r.BatchSolids(world, frame);
  r.DrawSolidBatches();
  r.DrawTerrain(world, frame);
  // After the solids, so the sky is shaded only where they left the view open, and before what
  // blends over it.
  if (!frame.solidBackground) r.DrawSky(frame);
  r.DrawTranslucent();
  r.DrawFogAreas(frame);
  r.GatherParticles(world, frame);
  r.DrawParticleLayers(frame);
  // Last, as it overwrites the frame's view and clears the depth the passes above used.
  r.DrawOverlays(world, frame, width, height);
  // Some passes leave depth writes off. They are turned back on, or a later clear of the depth
  // buffer would do nothing.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  // Must follow the last draw, since the frame's lists point into the caches it trims.
  r.Collect();
}

// ---- the look of the scene ----

void Renderer::Impl::ClearToSceneLook(World& world, Frame& frame, const Camera* camera) {
  // Read, never made: drawing a scene without settings must not add an object to it.
  static const RenderSettings kDefaults;
  const auto* found = static_cast<const RenderSettings*>(world.FindObjectOfType(RenderSettings::StaticType(), true));
  const RenderSettings& settings = found != nullptr ? *found : kDefaults;
  Color zenith{0.55f, 0.7f, 0.9f, 1};
  if (const Material* skybox = settings.m_Skybox.Get(); skybox != nullptr && skybox->m_Colors.Find("_DayTint")) {
    const Color day = skybox->GetColor("_DayTint"), night = skybox->GetColor("_NightTint");
    // 0 is day and 1 is night: with red 0.4 by day and 0.1 by night, a blend of 0.5 gives 0.25
    // before the exposure.
    const float blend = std::clamp(skybox->GetFloat("_Blend"), 0.0f, 1.0f);
    const float exposure = skybox->HasFloat("_Exposure") ? skybox->GetFloat("_Exposure") : 1.0f;
    zenith = {(day.r + (night.r - day.r) * blend) * exposure, (day.g + (night.g - day.g) * blend) * exposure,
              (day.b + (night.b - day.b) * blend) * exposure, 1};
  }
  // Without fog the horizon is a paler zenith: red 0.55 gives 0.55 * 0.7 + 0.25 = 0.635. The same
  // colour serves as the fog colour in the lit and particle shaders, so distant objects fade into
  // the sky's edge.
  const Color horizon = settings.m_Fog ? settings.m_FogColor
                                       : Color{zenith.r * 0.7f + 0.25f, zenith.g * 0.7f + 0.25f, zenith.b * 0.7f + 0.25f, 1};
  frame.settings = &settings;
  frame.zenith = zenith;
  frame.horizon = horizon;
  frame.solidBackground = camera != nullptr && camera->clearFlags == CameraClearFlags::SolidColor;
  if (frame.solidBackground) {
    const Color& back = camera->backgroundColor;
    glClearColor(back.r, back.g, back.b, back.a);
  } else {
    glClearColor(horizon.r, horizon.g, horizon.b, 1);
  }
  // ES has only the float form; desktop 3.3 only the double one.
  if (gles)
    glClearDepthf(1.0f);
  else
    glClearDepth(1.0);
  // glClear leaves the depth alone while depth writes are off.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// ---- the view ----

bool Renderer::Impl::PlaceCamera(Frame& frame, Camera* camera, int width, int height) {
  // The method writes the view part of the frame and nothing else, so DrawOverlays can call it
  // again for another camera.
  if (camera == nullptr) return false;
  const Transform& eye = camera->GetTransform();
  frame.camera = camera;
  frame.aspect = static_cast<float>(width) / static_cast<float>(height);
  // A near plane above zero and a far plane beyond it keep the projection's divisions valid.
  const float nearPlane = std::max(camera->nearClipPlane, 0.01f);
  const float farPlane = std::max(camera->farClipPlane, nearPlane + 0.01f);
  // The field of view stays short of 180 degrees, where the tangent of its half would run to
  // infinity.
  const glm::mat4 projection =
      glm::perspective(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)), frame.aspect, nearPlane, farPlane);
  frame.viewProjection = projection * ViewMatrix(eye);
  frame.cameraPosition = ToGlm(eye.Position());
  frame.frustum = Frustum(frame.viewProjection);
  return true;
}

// ---- cameras drawn over the main one: held objects that must not sink into walls ----

void Renderer::Impl::DrawOverlays(World& world, Frame& frame, int width, int height) {
  const Camera* main = frame.camera;
  std::vector<Camera*> overlays;
  for (Component* component : world.FindObjectsOfType(Camera::StaticType())) {
    auto* camera = static_cast<Camera*>(component);
    if (camera != main && camera->IsActiveAndEnabled() && camera->IsOverlay()) overlays.push_back(camera);
  }
  // Lower depth is drawn first and so lies underneath; equal depths keep the order in which the
  // world returned them.
  std::stable_sort(overlays.begin(), overlays.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* camera : overlays) {
    // The lights of the main pass stay; only the view and what it sees change.
    PlaceCamera(frame, camera, width, height);
    // Needed for the clear to work, as earlier passes may have left depth writes off. With the
    // depth gone, what is drawn next covers the main picture however near its walls are.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Chosen again, since nearest and in view depend on the camera, and `reach` must be right
    // before batching. The sky and the fog areas are left out for overlays.
    GatherPointLights(world, frame);
    PrepareLitPrograms(frame);
    BatchSolids(world, frame);
    DrawSolidBatches();
    DrawTerrain(world, frame);
    DrawTranslucent();
    GatherParticles(world, frame);
    DrawParticleLayers(frame);
  }
}

// ---- lights ----

void Renderer::Impl::GatherSunAndSkyLight(World& world, Frame& frame) {
  // The sky gives light of its own even when there is no directional light.
  frame.skyLight = Rgb(frame.zenith) * 0.4f;
  for (Component* component : world.FindObjectsOfType(Light::StaticType())) {
    const auto& light = static_cast<const Light&>(*component);
    if (!light.IsActiveAndEnabled() || light.m_Type != LightType::Directional || light.m_Intensity <= 0) continue;
    const glm::vec3 direction = glm::normalize(ToGlm(light.GetTransform().Forward()));
    const glm::vec3 color = Rgb(light.m_Color) * light.m_Intensity;
    if (direction.y >= 0) {
      // A light below the horizon cannot reach the ground; it brightens the sky instead,
      // as the moon does at night.
      frame.skyLight += color;
      continue;
    }
    // Tested before the slot limit below, so the strongest light becomes the sun even when the
    // four slots are taken. Of equal lights the first one stays.
    if (light.m_Intensity > frame.brightest) {
      frame.brightest = light.m_Intensity;
      frame.sunDirection = direction;
      // Capped for the sky's disc and halo; the light on the ground uses the full intensity.
      frame.sunColor = Rgb(light.m_Color) * std::min(light.m_Intensity, 1.0f);
    }
    // Goes on instead of stopping, because a later light may still be the sun or brighten the sky.
    if (frame.lightCount == kMaxLights) continue;
    frame.directions[frame.lightCount] = direction;
    frame.colors[frame.lightCount] = color;
    ++frame.lightCount;
  }
  frame.ambient = Rgb(frame.settings->m_AmbientLight) * frame.settings->m_AmbientIntensity;
}

// The point lights whose reach touches the view, nearest the camera first.
void Renderer::Impl::GatherPointLights(World& world, Frame& frame) {
  struct Point {
    glm::vec4 position;
    glm::vec3 color;
    float distance;
  };
  std::vector<Point> points;
  for (Component* component : world.FindObjectsOfType(Light::StaticType())) {
    const auto& light = static_cast<const Light&>(*component);
    if (!light.IsActiveAndEnabled() || light.m_Type != LightType::Point || !(light.m_Intensity > 0) ||
        !(light.m_Range > 0))
      continue;
    const glm::vec3 at = ToGlm(light.GetTransform().Position());
    // Culled before counting, so a light out of view does not take a slot from one in view.
    if (!frame.frustum.Sees(at, light.m_Range)) continue;
    points.push_back({glm::vec4(at, light.m_Range), Rgb(light.m_Color) * light.m_Intensity,
                      glm::length(at - frame.cameraPosition)});
  }
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.distance < b.distance; });
  frame.pointCount = std::min(static_cast<int>(points.size()), kMaxPointLights);
  for (int i = 0; i < frame.pointCount; ++i) {
    frame.pointPositions[i] = points[static_cast<std::size_t>(i)].position;
    frame.pointColors[i] = points[static_cast<std::size_t>(i)].color;
  }
  // Holds the chosen lights and no others, so objects near a dropped light use the plain program.
  reach.assign(frame.pointPositions, frame.pointPositions + frame.pointCount);
}

void Renderer::Impl::PrepareLitPrograms(const Frame& frame) {
  glEnable(GL_DEPTH_TEST);
  // Lets the sky pass at depth 1.0, which equals the cleared depth.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Clockwise seen from outside is clockwise on the screen too: the eye-space flip of z
  // changes the convention, not the picture.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  const RenderSettings& settings = *frame.settings;
  // Uniforms belong to a program, so both builds are given the same values. The loop ends with the
  // second program in use; the draw passes select their own.
  for (int point = 0; point < 2; ++point) {
    const LitLocations& at = litAt[point];
    glUseProgram(lit[point]);
    glUniformMatrix4fv(at.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    glUniform3fv(at.camera, 1, glm::value_ptr(frame.cameraPosition));
    glUniform1i(at.lightCount, frame.lightCount);
    if (frame.lightCount > 0) {
      glUniform3fv(at.lightDirection, frame.lightCount, glm::value_ptr(frame.directions[0]));
      glUniform3fv(at.lightColor, frame.lightCount, glm::value_ptr(frame.colors[0]));
    }
    glUniform3fv(at.ambient, 1, glm::value_ptr(frame.ambient));
    glUniform3fv(at.skyLight, 1, glm::value_ptr(frame.skyLight));
    glUniform1f(at.exposure, 1.0f);
    // The enum's number goes straight to the shader, which takes 1 as linear, 2 as exponential and
    // 3 as exponential squared; 0 turns the fog off.
    glUniform1i(at.fogMode, settings.m_Fog ? static_cast<int>(settings.m_FogMode) : 0);
    glUniform3f(at.fogColor, frame.horizon.r, frame.horizon.g, frame.horizon.b);
    glUniform1f(at.fogDensity, settings.m_FogDensity);
    glUniform1f(at.fogStart, settings.m_FogStartDistance);
    glUniform1f(at.fogEnd, settings.m_FogEndDistance);
    const GlobalFog& fog = frame.fog;
    glUniform1i(at.dodMode, static_cast<int>(fog.mode));
    glUniform3f(at.dodColor, fog.color.r, fog.color.g, fog.color.b);
    glUniform3f(at.dodRange, fog.start, fog.end, fog.density);
    glUniform3f(at.heightColor, fog.heightColor.r, fog.heightColor.g, fog.heightColor.b);
    glUniform2f(at.heightRange, fog.heightStart, fog.heightEnd);
    glUniform4f(at.dodSun, fog.sunColor.r, fog.sunColor.g, fog.sunColor.b, fog.sunOn ? 1.0f : 0.0f);
    glUniform3fv(at.dodSunDirection, 1, glm::value_ptr(frame.sunDirection));
    if (point == 1) {
      glUniform1i(at.pointCount, frame.pointCount);
      if (frame.pointCount > 0) {
        glUniform4fv(at.pointPosition, frame.pointCount, glm::value_ptr(frame.pointPositions[0]));
        glUniform3fv(at.pointColor, frame.pointCount, glm::value_ptr(frame.pointColors[0]));
      }
    }
  }
}

// ---- solid objects by mesh, one call per mesh, then the terrain they stand in front of ----

void Renderer::Impl::BatchSolids(World& world, const Frame& frame) {
  fogAreas.clear();
  // The keys stay so that their lists keep their memory. A key may belong to a mesh freed since,
  // so drawing must go by the order lists and not by walking this map.
  for (auto& [mesh, list] : batches) list.clear();
  for (auto& [mesh, list] : pointBatches) list.clear();
  batchOrder.clear();
  pointBatchOrder.clear();
  translucent.clear();
  for (Component* component : world.FindObjectsOfType(MeshRenderer::StaticType())) {
    const auto& renderer = static_cast<const MeshRenderer&>(*component);
    if (!renderer.IsVisible() || !Sees(frame, renderer.GetGameObject())) continue;
    const MeshFilter* filter = renderer.GetComponent<MeshFilter>();
    if (filter == nullptr) continue;
    // Runs before culling, so meshes out of view are uploaded and kept in the cache too.
    const GpuMesh* mesh = MeshFor(filter->SharedMesh());
    if (mesh == nullptr) continue;
    // Decided before the colour test, as a fog area takes its colour from `_Color` and not from
    // the renderer.
    if (const Material* material = renderer.m_Material.Get(); material != nullptr && material->m_Shader == kFogAreaShader) {
      GatherFogArea(renderer, *material, *mesh, frame);
      continue;
    }
    const Color color = renderer.FinalColor();
    if (color.a <= 0) continue;
    const glm::mat4 model = WorldMatrix(renderer.GetTransform());
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const glm::vec3 center(model * glm::vec4(mesh->center, 1));
    if (!frame.frustum.Sees(center, mesh->radius * scale)) continue;
    ++stats.objects;
    const bool pointLit = !reach.empty() && Reached(center, mesh->radius * scale);
    if (color.a < 1) {
      const float distance = glm::length(glm::vec3(model[3]) - frame.cameraPosition);
      translucent.push_back({mesh, MakeInstance(model, color), distance, mesh->indexCount / 3, pointLit});
    } else {
      std::vector<Instance>& list = (pointLit ? pointBatches : batches)[mesh];
      if (list.empty()) (pointLit ? pointBatchOrder : batchOrder).push_back(mesh);
      list.push_back(MakeInstance(model, color));
    }
  }
}

void Renderer::Impl::DrawSolidBatches() {
  glUseProgram(lit[0]);
  for (const GpuMesh* mesh : batchOrder) {
    const std::vector<Instance>& list = batches[mesh];
    Draw(*mesh, list.data(), list.size());
  }
  if (reach.empty()) return;
  glUseProgram(lit[1]);
  for (const GpuMesh* mesh : pointBatchOrder) {
    const std::vector<Instance>& list = pointBatches[mesh];
    Draw(*mesh, list.data(), list.size());
  }
}

void Renderer::Impl::DrawTerrain(World& world, const Frame& frame) {
  const TerrainColoring coloring = TerrainPaint::Active();
  for (Component* component : world.FindObjectsOfType(Terrain::StaticType())) {
    const auto& terrain = static_cast<const Terrain&>(*component);
    if (!terrain.IsActiveAndEnabled() || !Sees(frame, terrain.GetGameObject())) continue;
    const TerrainEntry& entry = TerrainMesh(terrain, coloring);
    // Only the position counts: a terrain's rotation and scale are not applied.
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), ToGlm(terrain.GetTransform().Position()));
    const Instance instance = MakeInstance(model, Color::White());
    glUseProgram(lit[0]);
    DrawChunks(entry, instance, frame.frustum, false);
    if (!reach.empty()) {
      glUseProgram(lit[1]);
      DrawChunks(entry, instance, frame.frustum, true);
    }
  }
}

// ---- sky where nothing was drawn ----

void Renderer::Impl::DrawSky(const Frame& frame) {
  glUseProgram(sky);
  // Takes screen points back to the world, from which the shader gets the ray directions.
  const glm::mat4 inverse = glm::inverse(frame.viewProjection);
  glUniformMatrix4fv(u.skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(u.skyCamera, 1, glm::value_ptr(frame.cameraPosition));
  glUniform3f(u.zenith, frame.zenith.r, frame.zenith.g, frame.zenith.b);
  glUniform3f(u.horizon, frame.horizon.r, frame.horizon.g, frame.horizon.b);
  glUniform3fv(u.sunDirection, 1, glm::value_ptr(frame.sunDirection));
  glUniform3fv(u.sunColor, 1, glm::value_ptr(frame.sunColor));
  const GlobalFog& fog = frame.fog;
  // An intensity of 0 switches the band off in the shader.
  glUniform4f(u.skyFog, fog.color.r, fog.color.g, fog.color.b, fog.On() ? fog.skyIntensity : 0.0f);
  glUniform1f(u.skyFogHeight, fog.skyHeight);
  // Still off when this returns, so the blended passes that follow in Render do not write depth
  // either.
  glDepthMask(GL_FALSE);
  // The grid's triangles run counter-clockwise, which is the back side here, and would be culled.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao);
  glUniform1i(u.skyMode, 0);
  glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
  ++stats.drawCalls;
  // The sun's disc, when it shines and lies in front of the camera.
  const glm::vec4 sunClip = frame.viewProjection * glm::vec4(-frame.sunDirection, 0);
  // The sun is a direction, so it enters the product with w = 0 and comes out as its vanishing
  // point. A positive clip w means that point lies ahead of the camera.
  if (frame.brightest > 0 && sunClip.w > 0) {
    const float discAngle = 0.07f;  // a little more than the disc's radius, radians
    // Half the square's height as a share of half the screen: at a 60 degree view, tan(0.07) /
    // tan(30 degrees) is about 0.121. The width is divided by the aspect so the square has equal
    // sides in pixels.
    const float halfHeight =
        std::tan(discAngle) / std::tan(glm::radians(std::clamp(frame.camera->fieldOfView, 1.0f, 179.0f)) / 2);
    glUniform1i(u.skyMode, 1);
    glUniform2f(u.discCenter, sunClip.x / sunClip.w, sunClip.y / sunClip.w);
    glUniform2f(u.discSize, halfHeight / frame.aspect, halfHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisable(GL_BLEND);
    ++stats.drawCalls;
  }
  glEnable(GL_CULL_FACE);
}

// ---- fog areas over the scene, farthest first ----

bool Renderer::Impl::CopySceneDepth() {
  if (depthCopyFailed) return false;
  if (gles) return BlitSceneDepth();
  // The copy stays bound to texture unit 0, where the sampler in DrawFogAreas looks for it.
  glActiveTexture(GL_TEXTURE0);
  if (depthTexture == 0) glGenTextures(1, &depthTexture);
  glBindTexture(GL_TEXTURE_2D, depthTexture);
  // Errors from earlier calls are dropped first, so the check at the end sees only those of this
  // copy.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (depthWidth != frameWidth || depthHeight != frameHeight) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, frameWidth, frameHeight, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Depths must not be averaged, and the default filter would need mipmaps that are not made.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    depthWidth = frameWidth;
    depthHeight = frameHeight;
  }
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, frameWidth, frameHeight);
  // A framebuffer whose depth cannot be copied (multisampled, say) is tried once.
  if (glGetError() != GL_NO_ERROR) depthCopyFailed = true;
  return !depthCopyFailed;
}

// ES 3.0 copies no depth into a texture, but blits it into a framebuffer whose depth texture
// has the drawn framebuffer's own depth format.
bool Renderer::Impl::BlitSceneDepth() {
  // Both bindings are remembered and put back at the end, also when the blit fails.
  GLint draw = 0, read = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glActiveTexture(GL_TEXTURE0);
  if (depthTexture == 0) glGenTextures(1, &depthTexture);
  if (depthFramebuffer == 0) glGenFramebuffers(1, &depthFramebuffer);
  glBindTexture(GL_TEXTURE_2D, depthTexture);
  while (glGetError() != GL_NO_ERROR) {
  }
  // A different target may have another depth format, so the texture is made anew for it as for a
  // new size.
  if (depthWidth != frameWidth || depthHeight != frameHeight || depthSource != draw) {
    GLint depthBits = 0, stencilBits = 0, type = GL_UNSIGNED_NORMALIZED;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(draw));
    // The window's own buffers are named GL_DEPTH and GL_STENCIL, a framebuffer object's attachments.
    const GLenum depthName = draw == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    const GLenum stencilName = draw == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, depthName, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, depthName, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE,
                                          &type);
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, stencilName, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
    // An attachment that is not there answers with an error; it counts as none.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A depth blit needs the same format on both sides, so the texture follows the source's: with
    // stencil or without, float or integer, and 16 or 24 bits by size.
    if (stencilBits > 0 && type == GL_FLOAT)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH32F_STENCIL8, frameWidth, frameHeight, 0, GL_DEPTH_STENCIL,
                   GL_FLOAT_32_UNSIGNED_INT_24_8_REV, nullptr);
    else if (stencilBits > 0)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, frameWidth, frameHeight, 0, GL_DEPTH_STENCIL,
                   GL_UNSIGNED_INT_24_8, nullptr);
    else if (type == GL_FLOAT)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, frameWidth, frameHeight, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                   nullptr);
    else if (depthBits <= 16)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, frameWidth, frameHeight, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, frameWidth, frameHeight, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthFramebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, stencilBits > 0 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                           GL_TEXTURE_2D, depthTexture, 0);
    // There is no colour attachment, so drawing to one is turned off for this framebuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    depthWidth = frameWidth;
    depthHeight = frameHeight;
    depthSource = draw;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(draw));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthFramebuffer);
  glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  // Formats that do not agree after all (a multisampled window, say) are tried once.
  if (glGetError() != GL_NO_ERROR) depthCopyFailed = true;
  return !depthCopyFailed;
}

void Renderer::Impl::DrawFogAreas(const Frame& frame) {
  if (fogAreas.empty()) return;
  // Nearer fog must be blended over farther fog, not under it.
  std::sort(fogAreas.begin(), fogAreas.end(),
            [](const FogAreaDraw& a, const FogAreaDraw& b) { return a.distance > b.distance; });
  frameWidth = frame.width;
  frameHeight = frame.height;
  // Taken now, when the solids and the terrain are in the depth buffer.
  const bool withDepth = CopySceneDepth();
  glUseProgram(fogArea);
  glUniformMatrix4fv(fogAt.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  const glm::mat4 inverse = glm::inverse(frame.viewProjection);
  glUniformMatrix4fv(fogAt.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(fogAt.camera, 1, glm::value_ptr(frame.cameraPosition));
  glUniform1f(fogAt.density, kFogAreaDensity);
  glUniform1i(fogAt.hasDepth, withDepth ? 1 : 0);
  glUniform1i(fogAt.depth, 0);
  glUniform2f(fogAt.viewport, static_cast<float>(frame.width), static_cast<float>(frame.height));
  // One back face a pixel: the box is drawn whether the camera is outside or inside it. With
  // the scene's depth at hand the fog itself stops at what it meets; without, the depth test does.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  if (withDepth) glDisable(GL_DEPTH_TEST);
  // Fog must not hide what is drawn after it, such as particles.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const FogAreaDraw& area : fogAreas) {
    glUniformMatrix4fv(fogAt.worldToBox, 1, GL_FALSE, glm::value_ptr(area.worldToBox));
    glUniform3fv(fogAt.boxMin, 1, glm::value_ptr(area.boxMin));
    glUniform3fv(fogAt.boxMax, 1, glm::value_ptr(area.boxMax));
    glUniform4fv(fogAt.color, 1, glm::value_ptr(area.color));
    glUniform1f(fogAt.visibility, area.visibility);
    Draw(*area.mesh, &area.instance, 1);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glCullFace(GL_BACK);
}

// ---- translucent objects, farthest first, over everything ----

void Renderer::Impl::DrawTranslucent() {
  if (translucent.empty()) return;
  // Each blend needs what lies behind it to be in the picture already.
  std::sort(translucent.begin(), translucent.end(),
            [](const Translucent& a, const Translucent& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const Translucent& item : translucent) {
    glUseProgram(lit[item.pointLit ? 1 : 0]);
    Draw(*item.mesh, &item.instance, 1);
  }
  glDisable(GL_BLEND);
}

// ---- particles: smoke blended, then flames added on top, neither writing depth ----

void Renderer::Impl::GatherParticles(World& world, const Frame& frame) {
  flames.clear();
  smoke.clear();
  // Ages come from the world's clock, so the same clock time draws the same particles again.
  const double now = world.GetClock().now;
  for (Component* component : world.FindObjectsOfType(ParticleSystem::StaticType())) {
    const auto& emitter = static_cast<const ParticleSystem&>(*component);
    if (!emitter.IsPlaying() || !Sees(frame, emitter.GetGameObject())) continue;
    const glm::vec3 origin = ToGlm(emitter.GetTransform().Position());
    // The farthest a particle gets from its emitter, for culling.
    const float extent = emitter.m_StartSize * 2 + emitter.m_StartLifetime * 2;
    // With size 0.5 and lifetime 1 the extent is 3; the sphere is raised by half of it because
    // particles rise.
    if (!frame.frustum.Sees(origin + glm::vec3(0, extent * 0.5f, 0), extent)) continue;
    EmitParticles(emitter, origin, now - emitter.PlayStartedAt(), emitter.m_StartColor.a < 1 ? smoke : flames);
  }
}

void Renderer::Impl::DrawParticleLayers(const Frame& frame) {
  if (flames.empty() && smoke.empty()) return;
  const RenderSettings& settings = *frame.settings;
  const Quaternion q = frame.camera->GetTransform().Rotation();
  const glm::vec3 right = ToGlm(q * Vector3::Right()), up = ToGlm(q * Vector3::Up());
  glUseProgram(particle);
  glUniformMatrix4fv(u.pViewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  glUniform3fv(u.pCamera, 1, glm::value_ptr(frame.cameraPosition));
  glUniform3fv(u.pRight, 1, glm::value_ptr(right));
  glUniform3fv(u.pUp, 1, glm::value_ptr(up));
  glUniform1i(u.pFogMode, settings.m_Fog ? static_cast<int>(settings.m_FogMode) : 0);
  glUniform1f(u.pFogDensity, settings.m_FogDensity);
  glUniform1f(u.pFogStart, settings.m_FogStartDistance);
  glUniform1f(u.pFogEnd, settings.m_FogEndDistance);
  glUniform3f(u.pFogColor, frame.horizon.r, frame.horizon.g, frame.horizon.b);
  // The quads run counter-clockwise on the screen, which counts as the back side here.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Smoke goes first: drawn after the flames, it would dim them.
  glUniform1i(u.pAdditive, 0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawParticles(smoke);
  glUniform1i(u.pAdditive, 1);
  // Adding does not depend on order, so the flames need no sort.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  DrawParticles(flames);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

}  // namespace hearth::gl
