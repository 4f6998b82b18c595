/*
 * Draws one frame of the current world with GL: the 3D scene for each camera, then the interface
 * and overlays on top. Gather() turns meshes, lines, particles and world text into one list of
 * items and resolves their materials to compact draw states. DrawCamera() then culls, sorts and
 * batches that shared list for each camera. Items refer to states, streamed vertices and GPU
 * meshes by index or pointer, so the list holds for a single frame only. Init() must succeed
 * before Render() draws; PrepareAhead() may run earlier to bake the font atlas on another thread.
 */
#include "engine/render/renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/antialiasing.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/culling.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_shaders.h"
#include "engine/render/text.h"
#include "engine/render/ui_button.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_layout.h"
#include "engine/render/viewport.h"
#include "engine/render/world_bend.h"
#include "engine/render/world_text.h"

namespace engine {

namespace {

// These three counts are the strides of the vertex buffers. The layout functions, the functions
// that push vertices and instances, and the shaders' attribute locations all depend on the same
// order, so they have to change together.
constexpr int kGeometryFloats = 12;   // position 3, normal 3, uv 2, colour 4
constexpr int kInterfaceFloats = 10;  // position 2, uv 2, colour 4, local 2
constexpr int kInstanceFloats = 29;   // model matrix 16, normal matrix 9, tint 4
// Under a software renderer the calling thread shades vertices and bins triangles, and the
// rasteriser's threads start on a frame's pixels only when the commands are flushed. Flushing
// after about this many triangles lets them fill the first part of the frame while this thread
// prepares the rest. Each flush costs a little per screen tile, so not after every draw.
constexpr int kSoftwareFlushTriangles = 10000;

// Compiles the platform header followed by `src`. Returns 0 on failure, with the driver's log in
// `error` when that is given and the shader object already deleted.
GLuint CompileShader(GLenum type, const char* src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* parts[2] = {shaders::kHeader, src};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile error: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// `src` with `defines` inserted after its first line (the sources start with a line break; the
// platform's #version header goes in front of them all).
std::string WithDefines(const char* src, const char* defines) {
  std::string s(src);
  auto eol = s.find('\n');
  return eol == std::string::npos ? s : s.insert(eol + 1, defines);
}

// Builds both stages with the same defines, so that the values passed between them match. Returns
// 0 on failure with nothing left allocated; otherwise the caller owns the program.
GLuint LinkProgram(const char* vs, const char* fs, std::string* error, const char* defines = "") {
  std::string vsText = WithDefines(vs, defines), fsText = WithDefines(fs, defines);
  GLuint v = CompileShader(GL_VERTEX_SHADER, vsText.c_str(), error);
  if (!v) return 0;
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, fsText.c_str(), error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader still attached is only marked for deletion and goes away with the program, so both
  // can be given up here whether or not the link succeeded.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link error: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLenum GlBlend(int factor) {
  switch (static_cast<BlendFactor>(factor)) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  // Reached only by a number outside the enum, which a material property can hold since it is a
  // plain number.
  return GL_ONE;
}

// Sets up the geometry vertex layout on the bound VAO/VBO.
void GeometryLayout() {
  // The attribute pointers capture the buffer bound to GL_ARRAY_BUFFER at the time of the call, so
  // both the vertex array and its buffer must be bound first.
  const GLsizei stride = kGeometryFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
}

// Per-instance attributes on the bound VAO (model matrix 4-7, normal matrix 8-10, tint 11); their
// pointers are set for each draw.
void InstanceAttributes() {
  for (GLuint a = 4; a <= 11; ++a) {
    glEnableVertexAttribArray(a);
    // Divisor 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(a, 1);
  }
}

void InterfaceLayout() {
  const GLsizei stride = kInterfaceFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
}

void PushGeometryVertex(std::vector<float>& out, Vector3 p, Vector3 n, Vector2 uv, Color c) {
  out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

// One mip level down of a single-channel w x h image: each texel the mean of its 2x2 block
// (a 1-texel side keeps its size).
std::vector<uint8_t> HalveAtlas(const std::vector<uint8_t>& src, int w, int h) {
  // Integer halving, never below 1, matches the level sizes GL expects: a 5 x 1 image becomes 2 x
  // 1. The + 2 in the sums below rounds to nearest, so texels 1, 1, 2, 2 average to (6 + 2) / 4 =
  // 2.
  int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  std::vector<uint8_t> out(static_cast<std::size_t>(nw) * nh);
  const int pairs = w / 2;  // column pairs wholly inside a row; a 1-texel row has none
  for (int y = 0; y < nh; ++y) {
    // The row numbers are clamped for an image one texel high, where both source rows are row 0.
    const uint8_t* r0 = src.data() + static_cast<std::size_t>(std::min(2 * y, h - 1)) * w;
    const uint8_t* r1 = src.data() + static_cast<std::size_t>(std::min(2 * y + 1, h - 1)) * w;
    uint8_t* row = out.data() + static_cast<std::size_t>(y) * nw;
    // Plain loop over whole pairs, which the compiler vectorises (the chain is baked at every start).
    for (int x = 0; x < pairs; ++x)
      row[x] = static_cast<uint8_t>((r0[2 * x] + r0[2 * x + 1] + r1[2 * x] + r1[2 * x + 1] + 2) / 4);
    // Runs only for an image one texel wide, where pairs is 0 and nw is 1; both columns then clamp
    // to column 0.
    for (int x = pairs; x < nw; ++x) {
      int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      row[x] = static_cast<uint8_t>((r0[x0] + r0[x1] + r1[x0] + r1[x1] + 2) / 4);
    }
  }
  return out;
}

// The font atlas with its mip chain, largest level first, averaged here: a driver's own
// glGenerateMipmap is slow under software GL.
struct AtlasChain {
  const Font* font = nullptr;
  std::vector<std::vector<uint8_t>> levels;
};

// Copies the font's atlas as level 0 and halves it until both sides are 1. A 512 x 256 atlas gives
// 10 levels. A null font gives an empty chain. It makes no GL calls itself, so it can run on a
// worker thread.
AtlasChain BakeAtlasChain(const Font* font) {
  AtlasChain chain;
  chain.font = font;
  if (!font) return chain;
  int w = font->atlasWidth(), h = font->atlasHeight();
  chain.levels.emplace_back(font->atlas().begin(), font->atlas().end());
  while (w > 1 || h > 1) {
    chain.levels.push_back(HalveAtlas(chain.levels.back(), w, h));
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  return chain;
}

// What Renderer::PrepareAhead() started, taken by the next Init().
std::future<AtlasChain>& PreparedAtlas() {
  // A function-local static, because PrepareAhead() can run before any Renderer exists.
  static std::future<AtlasChain> prepared;
  return prepared;
}

// Linear blend of all four channels; t is not clamped.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Holds the GL objects, the lists reused from frame to frame and a record of what GL was last
// told. Keeping it here leaves GL types out of the class that callers see.
struct Renderer::Impl {
  // The GPU side of one Mesh, keyed by mesh id. `version` is the mesh version last examined,
  // including one that could not be drawn, so an unchanged mesh costs only a comparison per frame.
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    // Weak, so that the cache does not keep a mesh alive; SweepMeshes() frees the buffers once it
    // has expired.
    std::weak_ptr<Mesh> mesh;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first index, index count per sub-mesh
    int64_t lastFrame = 0;
    bool drawable = false;
    bool warned = false;
  };
  // A material as the GL sees it; materials with equal states draw in one batch.
  struct DrawState {
    int lit = 1, texture = 0, bend = 0, cull = static_cast<int>(kDefaultCull);
    int src = static_cast<int>(kDefaultSrcBlend), dst = static_cast<int>(kDefaultDstBlend);
    bool blend = false, zwrite = true;
    Vector4 st{1, 1, 0, 0};
    // Compares each field, so a new field splits states by itself. Apply() must also learn to send
    // it, or draws would inherit the previous value.
    bool operator==(const DrawState&) const = default;
  };
  // One sub-mesh with one material, or one streamed run of triangles. Its raw pointers are
  // borrowed for the frame: the GpuMesh from `meshes`, the material from its renderer or from this
  // struct.
  struct Item {
    const GpuMesh* gpu = nullptr;  // null: streamed triangles (lines, particles)
    uint32_t first = 0, count = 0;
    const Material* material = nullptr;
    int state = 0;  // index into `states`
    Color tint{1, 1, 1, 1};
    Matrix4 model{1.0f};
    Vector3 center{0, 0, 0};  // world point that orders blended items; centre of the bounding sphere
    float radius = -1;        // bounding sphere, world units; < 0: never culled
    int queue = 0;
    uint32_t layerBit = 1;
    bool mirrored = false;
    bool cut = true;     // drawn by the program that discards see-through texels
    uint32_t order = 0;  // gathering order, the last tie-break of every sort
  };
  // Consecutive drawn items with one mesh range and state: one instanced draw.
  struct Batch {
    // Indexes `items`, not `visible`, so batches can be reordered without becoming invalid.
    uint32_t item = 0;      // the first item (for mesh, range and state)
    uint32_t instance = 0;  // first instance in the instance buffer
    uint32_t count = 0;
    float nearest = 0;      // distance of its nearest instance from the camera
  };
  // A run of interface vertices that needs its own uniforms. The fields after `mode` matter only
  // for shapes; glyph runs leave them at their defaults.
  struct UiDraw {
    GLint first = 0;
    GLsizei count = 0;
    int mode = 0, shape = 0, fill = -1;
    Vector2 size{0, 0};
    float radius = 0, fillAmount = 1;
  };

  bool ready = false;
  struct GeoUniforms {
    GLint viewProj, bend, bendA, bendB, camPos, camFwd, camRight, texST, lit, ambient, lightCount, lightDir,
        lightColor, fogMode, fogColor, fogParams, twoSided;
  };
  static constexpr int kVariants = 5;  // see shaders::kGeometryVariants
  // Variants Init() links. The dots (the aiming line, drawn only in play) wait for
  // LinkRemaining(), which the player calls once the first frame is up, or for their first draw:
  // a program costs a millisecond or more to link, and the first frame waits for each one linked.
  static constexpr bool kLinkedAtInit[kVariants] = {true, true, false, true, true};
  GLuint geoPrograms[kVariants] = {};
  bool linkFailed[kVariants] = {};  // a variant that did not build is not tried again
  // Read whenever a variant is linked, so Init() must set it before the first LinkVariant().
  bool vertexLighting = false;
  GeoUniforms geoUniforms[kVariants] = {};
  // The camera's uniforms, sent to a variant the first time it draws for that camera.
  struct CameraUniforms {
    // A copy rather than direct uniform calls, because uniforms belong to one program and a
    // variant may first be used halfway through a camera's batches.
    Matrix4 viewProj{1.0f};
    Vector3 eye{0}, fwd{0, 0, 1}, right{1, 0, 0}, ambient{0};
    Vector3 fogColor{0};
    Vector4 fogParams{0};
    int fogMode = -1;
    bool bend = false;
    Vector4 bendA{0};
    Vector2 bendB{0};
  } cameraUniforms;
  // Raised once per camera. A variant whose stamp differs still holds an earlier camera's uniforms
  // and gets the new ones in UseVariant().
  uint32_t cameraStamp = 0;
  uint32_t variantStamp[kVariants] = {};
  GLuint ui = 0;
  static constexpr int kInterfaceProgram = kVariants;  // after the geometry variants
  bool programDrawn[kVariants + 1] = {};
  GeoUniforms g{};  // of the program in use
  int variant = -1;
  struct {
    GLint screen, mode, atlas, shape, size, radius, fill, fillAmount;
  } u{};
  GLuint streamVao = 0, streamVbo = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint atlasTex = 0;
  // Offscreen multisampled frame, resolved into the window at the end of Render().
  int samples = 0;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  int msaaWidth = 0, msaaHeight = 0;
  const Font* font = nullptr;
  // Items keep pointers to the values. An unordered_map does not move its elements when it grows,
  // so uploading more meshes during gathering leaves those pointers valid; only erasing ends them.
  std::unordered_map<uint64_t, GpuMesh> meshes;
  int64_t frame = 0;
  Rect viewport;
  std::vector<float> stream;
  std::vector<float> uiVerts;
  std::vector<UiDraw> uiDraws;
  std::set<uint64_t> warnedMeshes;
  // Per frame, kept between frames so a steady frame allocates nothing.
  std::vector<Item> items;
  std::vector<DrawState> states;
  std::vector<std::pair<const Material*, uint32_t>> byMaterial;
  std::vector<uint32_t> visible;
  std::vector<float> distance;
  std::vector<Batch> batches;
  std::vector<float> instances;
  std::vector<MeshRenderer*> meshRenderers;
  std::vector<LineRenderer*> lineRenderers;
  std::vector<ParticleSystem*> particleSystems;
  std::vector<Light*> lights;
  std::vector<Vector3> lightDirs, lightColors;
  std::vector<Vector3> linePoints;
  GLuint instanceVbo = 0;
  // What the GL was last told, so repeated state is not sent again.
  DrawState applied;
  // False means that nothing is known about the GL state, so the next Apply() sends all of it.
  bool appliedValid = false;
  GLuint boundVao = 0;
  int glCalls = 0;
  // Triangles after which the drawing so far is flushed to the rasteriser; 0: never (a GPU).
  int flushTriangles = 0;
  int unflushedTriangles = 0;
  Material particleMaterial{"Particle"};
  Material worldTextMaterial{"Particle"};  // unlit, blended, both faces; glyphs of the atlas
  std::vector<Text*> texts;
  std::vector<world_text::CardVertex> card;

  // Deletes GL objects, so the context must still be current. Deleting the name 0 is ignored by
  // GL, which covers variants that were never linked.
  ~Impl() {
    if (!ready) return;
    for (auto& [id, m] : meshes) Release(m);
    glDeleteBuffers(1, &streamVbo);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteVertexArrays(1, &streamVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteVertexArrays(1, &uiVao);
    if (atlasTex) glDeleteTextures(1, &atlasTex);
    ReleaseMsaa();
    for (GLuint p : geoPrograms) glDeleteProgram(p);
    glDeleteProgram(ui);
  }

  static void Release(GpuMesh& m) {
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m.vao = m.vbo = m.ibo = 0;
  }

  // Also zeroes the names and size, so that it can be called repeatedly and BindMsaa() sees that
  // there is no frame to reuse.
  void ReleaseMsaa() {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    msaaFbo = msaaColor = msaaDepth = 0;
    msaaWidth = msaaHeight = 0;
  }

  // Binds the multisampled frame for a drawable of w x h, (re)made on a size change; false
  // (and multisampling off from then on) when the driver refuses it.
  bool BindMsaa(int w, int h) {
    if (samples <= 0) return false;
    // Renderbuffer storage has a fixed size, so the frame is kept only while the drawable has the
    // same width and height.
    if (msaaFbo && msaaWidth == w && msaaHeight == h) {
      glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
      return true;
    }
    ReleaseMsaa();
    glGenFramebuffers(1, &msaaFbo);
    glGenRenderbuffers(1, &msaaColor);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    // After a refusal `samples` is 0, so later calls return at the first line and the warning
    // appears once. The window's framebuffer is bound again so that the frame still has somewhere
    // to go.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("Multisampling is off: the driver cannot make a " + std::to_string(samples) + "x frame.");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      ReleaseMsaa();
      samples = 0;
      return false;
    }
    msaaWidth = w;
    msaaHeight = h;
    return true;
  }

  // Averages the samples into the window. Source and target rectangles are the same size, as a
  // multisampled blit requires, and only colour is copied. A blit obeys the scissor test, so that
  // must be off here. Leaves the window's framebuffer bound, which ReadPixels() reads from.
  void ResolveMsaa() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, msaaWidth, msaaHeight, 0, 0, msaaWidth, msaaHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Prepares everything that Render() needs, with the GL context current. On false `ready` stays
  // unset and Render() draws nothing.
  bool Init(std::string* error, int msaa, const std::string& gpuName) {
#ifndef __EMSCRIPTEN__
    // On desktop the GL functions are looked up at run time, so this has to come before the first
    // GL call.
    if (std::string missing = gl::Load(); !missing.empty()) {
      if (error) *error = "the OpenGL context lacks " + missing;
      return false;
    }
#endif
    const char* rendererName =
        gpuName.empty() ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : gpuName.c_str();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = ChooseMsaaSamples(rendererName ? rendererName : "", msaa, maxSamples);
    Log::Info(std::string("Renderer: ") + (rendererName ? rendererName : "unknown") + ", " +
              (samples ? std::to_string(samples) + "x multisampling" : "no multisampling") + ".");
    // A CPU rasteriser pays for every pixel: light per vertex there.
    const bool software = IsSoftwareRenderer(rendererName ? rendererName : "");
    // Zero also stands for a GPU elsewhere: softwareRasteriser() answers from this value.
    flushTriangles = software ? kSoftwareFlushTriangles : 0;
    vertexLighting = software;
    for (int v = 0; v < kVariants; ++v)
      if (kLinkedAtInit[v] && !LinkVariant(v, error)) return false;
    ui = LinkProgram(shaders::kInterfaceVertex, shaders::kInterfaceFragment, error);
    if (!ui) return false;
    auto U = [&](const char* n) { return glGetUniformLocation(ui, n); };
    u = {U("uScreen"), U("uMode"), U("uAtlas"), U("uShape"), U("uSize"), U("uRadius"), U("uFill"), U("uFillAmount")};

    // The vertex layouts of the two streamed buffers are recorded once here. Later frames replace
    // only the buffers' contents, which keeps the recorded pointers valid.
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    GeometryLayout();
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    InterfaceLayout();
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo);

    // get() waits for a bake that is still running and leaves the future empty, so a later Init()
    // bakes again unless PrepareAhead() is called first.
    AtlasChain chain = PreparedAtlas().valid() ? PreparedAtlas().get() : BakeAtlasChain(Font::DefaultQuietly());
    font = Font::Default();
    // A chain baked from a font other than the current default is not uploaded, because its glyph
    // positions would not match the layouts.
    if (font && chain.font == font) {
      glGenTextures(1, &atlasTex);
      glBindTexture(GL_TEXTURE_2D, atlasTex);
      // Rows of one-byte texels are not padded to four bytes; with the default alignment a level 2
      // texels wide would be read at the wrong stride.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      int w = font->atlasWidth(), h = font->atlasHeight();
      for (std::size_t lod = 0; lod < chain.levels.size(); ++lod) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(lod), GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE,
                     chain.levels[lod].data());
        // Must shrink exactly as BakeAtlasChain() does, since GL reads w * h bytes from each
        // level. The mipmapped filter below needs the chain complete down to 1 x 1.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
      }
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    ready = true;
    return true;
  }

  // The GPU copy of `mesh`, uploaded or refreshed as needed; null when it cannot be drawn.
  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
    // Creates an empty entry on first sight of the mesh. Stamping the frame on each call is what
    // keeps SweepMeshes() from dropping a mesh in use.
    GpuMesh& gm = meshes[mesh->id()];
    gm.lastFrame = frame;
    // An undrawable mesh takes this exit too, until its version changes, so it is not validated
    // again each frame.
    if (gm.vao && gm.version == mesh->version()) return gm.drawable ? &gm : nullptr;
    gm.version = mesh->version();
    gm.mesh = mesh;
    gm.ranges.clear();
    std::string problem = mesh->Validate();
    if (!problem.empty() || mesh->vertexCount() == 0) {
      gm.drawable = false;
      if (!problem.empty() && warnedMeshes.insert(mesh->id()).second)
        Log::Warning("Mesh '" + mesh->name + "' is not drawn: " + problem + ".");
      // The test at the top needs a vertex array to trust `version`; without this one the mesh
      // would be validated on each call.
      if (!gm.vao) glGenVertexArrays(1, &gm.vao);  // remember the version
      return nullptr;
    }
    const Mesh* src = mesh.get();
    // Missing normals are computed on a copy, so the caller's mesh and its version stay untouched.
    Mesh withNormals;
    if (src->normals().size() != src->vertexCount()) {
      withNormals = *src;
      withNormals.RecalculateNormals();
      src = &withNormals;
    }
    std::size_t n = src->vertexCount();
    // UVs and colours count only when there is one per vertex; otherwise (0, 0) and white are
    // used, and white leaves the material's tint unchanged.
    bool hasUv = src->uv().size() == n, hasColor = src->colors().size() == n;
    std::vector<float> data;
    data.reserve(n * kGeometryFloats);
    for (std::size_t i = 0; i < n; ++i)
      PushGeometryVertex(data, src->vertices()[i], src->normals()[i], hasUv ? src->uv()[i] : Vector2(0),
                         hasColor ? src->colors()[i] : Color{1, 1, 1, 1});
    std::vector<uint32_t> indices;
    for (int s = 0; s < src->subMeshCount(); ++s) {
      const auto& t = src->GetTriangles(s);
      // Sub-meshes share one index buffer and are recorded as ranges. With 36 and 12 indices the
      // ranges are (0, 36) and (36, 12).
      gm.ranges.push_back({static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(t.size())});
      indices.insert(indices.end(), t.begin(), t.end());
    }
    if (!gm.vao) glGenVertexArrays(1, &gm.vao);
    if (!gm.vbo) glGenBuffers(1, &gm.vbo);
    if (!gm.ibo) glGenBuffers(1, &gm.ibo);
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    GeometryLayout();
    InstanceAttributes();
    // The index buffer binding is stored in the vertex array itself, so it is made while gm.vao is
    // bound, and the array is unbound before anything else could change it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gm.drawable = true;
    return &gm;
  }

  // Drops the buffers of meshes that are gone or were not uploaded or drawn for more than 600
  // frames. As Render() calls this every 120 frames, an idle mesh goes 601 to 720 frames after its
  // last use, and is uploaded again if it returns.
  void SweepMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.mesh.expired() || frame - it->second.lastFrame > 600) {
        Release(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The ribbon of a line, facing the camera at `eye`, appended to the stream.
  void BuildLine(const LineRenderer& line, Vector3 eye, uint32_t& first, uint32_t& count) {
    // Left in `linePoints` on purpose: GatherLines() takes the item's centre from it after this
    // call.
    linePoints = line.WorldPositions();
    const std::vector<Vector3>& pts = linePoints;
    // Counted in vertices, as glDrawArrays expects, and read before anything is appended.
    first = static_cast<uint32_t>(stream.size() / kGeometryFloats);
    count = 0;
    if (pts.size() < 2) return;
    std::vector<float> along(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    // The lower limit keeps the division by `total` defined when all points coincide.
    float total = std::max(along.back(), 1e-6f);
    std::vector<Vector3> left(pts.size()), right(pts.size());
    std::vector<Vector2> uvL(pts.size()), uvR(pts.size());
    std::vector<Color> col(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
      // The direction at a point runs from its predecessor to its successor, which mitres the
      // corner; the two end points use themselves in place of the missing neighbour.
      Vector3 a = pts[i == 0 ? 0 : i - 1], b = pts[i + 1 < pts.size() ? i + 1 : i];
      Vector3 t = math::Normalized(b - a);
      Vector3 side = math::Normalized(glm::cross(t, eye - pts[i]));
      // Where the line points straight at the eye the cross product vanishes and gives no side
      // direction, so world up stands in for the view direction.
      if (glm::length(side) < 0.5f) side = math::Normalized(glm::cross(t, Vector3(0, 1, 0)));
      float f = along[i] / total;
      float w = line.startWidth + (line.endWidth - line.startWidth) * f;
      left[i] = pts[i] - side * (w * 0.5f);
      right[i] = pts[i] + side * (w * 0.5f);
      float uCoord = line.textureMode == LineRenderer::TextureMode::Tile
                         ? along[i] / std::max(std::max(line.startWidth, line.endWidth), 1e-4f)
                         : f;
      uvL[i] = {uCoord, 0};
      uvR[i] = {uCoord, 1};
      col[i] = Mix(line.startColor, line.endColor, f);
    }
    // Each segment becomes two triangles that share the sides of their neighbours, so the ribbon
    // has no gaps at the joints. The normal is simply world up.
    Vector3 up(0, 1, 0);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      PushGeometryVertex(stream, left[i], up, uvL[i], col[i]);
      PushGeometryVertex(stream, right[i], up, uvR[i], col[i]);
      PushGeometryVertex(stream, right[i + 1], up, uvR[i + 1], col[i + 1]);
      PushGeometryVertex(stream, left[i], up, uvL[i], col[i]);
      PushGeometryVertex(stream, right[i + 1], up, uvR[i + 1], col[i + 1]);
      PushGeometryVertex(stream, left[i + 1], up, uvL[i + 1], col[i + 1]);
      count += 6;
    }
  }

  // Camera-facing quads for the live particles of `ps`, appended to the stream. Particles fade
  // out over the last quarter of their life.
  void BuildParticles(const ParticleSystem& ps, Vector3 camRight, Vector3 camUp, uint32_t& first, uint32_t& count) {
    first = static_cast<uint32_t>(stream.size() / kGeometryFloats);
    count = 0;
    const Node& node = ps.node();
    // Right cross up points away from the viewer in this engine's axes, so the quads take the
    // opposite as their normal.
    Vector3 facing = glm::cross(camRight, camUp);
    for (const Particle& p : ps.particles()) {
      Vector3 c = ps.main.worldSpace ? p.position : node.TransformPoint(p.position);
      float half = p.size * 0.5f;
      if (half <= 0) continue;
      float life = p.lifetime > 0 ? p.age / p.lifetime : 0;
      Color col = p.color;
      // At 90 percent of its life a particle has (1 - 0.9) / 0.25 = 0.4 of its alpha left.
      if (life > 0.75f) col.a *= std::max(0.f, (1 - life) / 0.25f);
      float a = p.rotation * math::kDeg2Rad;
      // Turns the camera's axes within the screen plane, so a particle's rotation spins the card
      // while it still faces the camera.
      Vector3 r = (camRight * std::cos(a) + camUp * std::sin(a)) * half;
      Vector3 u = (camUp * std::cos(a) - camRight * std::sin(a)) * half;
      Vector3 q0 = c - r - u, q1 = c + r - u, q2 = c + r + u, q3 = c - r + u;
      PushGeometryVertex(stream, q0, -facing, {0, 0}, col);
      PushGeometryVertex(stream, q1, -facing, {1, 0}, col);
      PushGeometryVertex(stream, q2, -facing, {1, 1}, col);
      PushGeometryVertex(stream, q0, -facing, {0, 0}, col);
      PushGeometryVertex(stream, q2, -facing, {1, 1}, col);
      PushGeometryVertex(stream, q3, -facing, {0, 1}, col);
      count += 6;
    }
  }

  // Reduces a material to the values that GL needs, filling in a default for each property that is
  // missing. Materials with different names but equal results share a state and can be batched
  // together.
  DrawState Resolve(const Material& m, const BendController* bend) const {
    static const Shader* fallback = Shader::Find("Lit");
    const Shader* sh = m.shader();
    if (!sh) sh = fallback;
    DrawState d;
    d.lit = sh->lit ? 1 : 0;
    d.st = m.HasProperty("_MainTex_ST") ? m.GetVector("_MainTex_ST") : Vector4(1, 1, 0, 0);
    d.texture = m.mainTexture == "Dots" ? 1 : m.mainTexture == "Soft" ? 2 : m.mainTexture == "Glyphs" ? 3 : 0;
    // Without an active controller no material bends, which is why SendCameraUniforms() may leave
    // the bend settings unsent.
    d.bend = static_cast<int>((sh->bendable && bend) ? MaterialBendType(m) : BendType::None);
    // Adding 0.5 before the cast rounds the float property, so 1.9999 reads as 2.
    d.cull = m.HasProperty("_Cull") ? static_cast<int>(m.GetFloat("_Cull") + 0.5f) : static_cast<int>(kDefaultCull);
    d.blend = m.transparent();
    if (d.blend) {
      d.src = m.HasProperty("_SrcBlend") ? m.GetInt("_SrcBlend") : static_cast<int>(kDefaultSrcBlend);
      d.dst = m.HasProperty("_DstBlend") ? m.GetInt("_DstBlend") : static_cast<int>(kDefaultDstBlend);
      // Transparent by keyword with opaque factors: plain alpha blending.
      if (d.src == static_cast<int>(BlendFactor::One) && d.dst == static_cast<int>(BlendFactor::Zero)) {
        d.src = static_cast<int>(kDefaultSrcBlend);
        d.dst = static_cast<int>(kDefaultDstBlend);
      }
      // Blended surfaces write depth only when asked to, since they would otherwise hide what is
      // drawn behind them later; opaque ones below write it unless told not to.
      d.zwrite = m.HasProperty("_ZWrite") && m.GetFloat("_ZWrite") > 0.5f;
    } else {
      d.zwrite = !m.HasProperty("_ZWrite") || m.GetFloat("_ZWrite") > 0.5f;
    }
    return d;
  }

  // Gives every item the index of its material's state, resolving each material once.
  void ResolveStates(const BendController* bend) {
    states.clear();
    byMaterial.clear();
    // Sorting pairs of material and index puts items with the same material side by side, so each
    // material is resolved once without a map.
    for (uint32_t i = 0; i < items.size(); ++i) byMaterial.emplace_back(items[i].material, i);
    std::sort(byMaterial.begin(), byMaterial.end());
    const Material* last = nullptr;
    int state = 0;
    for (auto [mat, i] : byMaterial) {
      if (mat != last || states.empty()) {
        DrawState d = Resolve(*mat, bend);
        // A linear search is enough as it runs once per material, not once per item. The position
        // found becomes the state number that sorting and batching compare.
        auto found = std::find(states.begin(), states.end(), d);
        state = static_cast<int>(found - states.begin());
        if (found == states.end()) states.push_back(d);
        last = mat;
      }
      items[i].state = state;
      const DrawState& d = states[state];
      // Anything that may have see-through texels must use the program that discards them.
      // Streamed items are included because their alpha comes from vertex colours, which are not
      // examined here.
      items[i].cut = d.blend || d.texture != 0 || items[i].tint.a < 0.999f || !items[i].gpu;
    }
  }

  // The program for a material's texture, with or without cutting see-through texels (the
  // order of shaders::kGeometryVariants).
  static int VariantOf(int texture, bool cut) { return texture == 0 ? (cut ? 1 : 0) : 1 + texture; }

  // Links variant v and looks up its uniforms. A name that the program does not use gets location
  // -1, which GL ignores when it is set. On failure geoPrograms[v] stays 0.
  bool LinkVariant(int v, std::string* error) {
    std::string defines = std::string(vertexLighting ? "#define VERTEX_LIGHTING 1\n" : "") + shaders::kGeometryVariants[v];
    GLuint geo = LinkProgram(shaders::kGeometryVertex, shaders::kGeometryFragment, error, defines.c_str());
    if (!geo) return false;
    geoPrograms[v] = geo;
    auto G = [&](const char* n) { return glGetUniformLocation(geo, n); };
    geoUniforms[v] = {G("uViewProj"), G("uBend"), G("uBendA"), G("uBendB"), G("uCamPos"), G("uCamFwd"),
                      G("uCamRight"), G("uTexST"), G("uLit"), G("uAmbient"), G("uLightCount"), G("uLightDir"),
                      G("uLightColor"), G("uFogMode"), G("uFogColor"), G("uFogParams"), G("uTwoSided")};
    return true;
  }

  // Whether variant v can draw, linking it if Init() left it for later; one that does not build
  // is reported once, and its materials are not drawn.
  bool EnsureVariant(int v) {
    if (geoPrograms[v]) return true;
    if (linkFailed[v]) return false;
    std::string why;
    if (LinkVariant(v, &why)) return true;
    linkFailed[v] = true;
    Log::Error("Renderer: a shader program cannot be built, so what uses it is not drawn (" + why + ").");
    return false;
  }

  // Under a software renderer the first draw with a program builds that program's pixel and
  // triangle-setup code on this thread, for milliseconds each. What is queued is flushed first, so
  // the rasteriser's threads fill those pixels meanwhile; in the first frame that is most of them.
  void FlushBeforeFirstDrawWith(int program) {
    if (programDrawn[program]) return;
    programDrawn[program] = true;
    if (flushTriangles > 0 && unflushedTriangles > 0) {
      ++glCalls, glFlush();
      unflushedTriangles = 0;
    }
  }

  // Makes variant v the program in use, or returns false if it cannot be built; the caller must
  // then skip the draw, as the previous program is still active.
  bool UseVariant(int v) {
    if (v == variant) return true;
    if (!EnsureVariant(v)) return false;
    FlushBeforeFirstDrawWith(v);
    ++glCalls, glUseProgram(geoPrograms[v]);
    g = geoUniforms[v];
    variant = v;
    // The per-material uniforms belong to the program, so what was sent to the previous one says
    // nothing about this one.
    appliedValid = false;
    if (variantStamp[v] != cameraStamp) {
      variantStamp[v] = cameraStamp;
      SendCameraUniforms();
    }
    return true;
  }

  void SendCameraUniforms() {
    const CameraUniforms& c = cameraUniforms;
    glUniformMatrix4fv(g.viewProj, 1, GL_FALSE, glm::value_ptr(c.viewProj));
    glUniform3f(g.camPos, c.eye.x, c.eye.y, c.eye.z);
    glUniform3f(g.camFwd, c.fwd.x, c.fwd.y, c.fwd.z);
    glUniform3f(g.camRight, c.right.x, c.right.y, c.right.z);
    glUniform3f(g.ambient, c.ambient.x, c.ambient.y, c.ambient.z);
    glUniform1i(g.fogMode, c.fogMode);
    glUniform3f(g.fogColor, c.fogColor.x, c.fogColor.y, c.fogColor.z);
    glUniform4f(g.fogParams, c.fogParams.x, c.fogParams.y, c.fogParams.z, c.fogParams.w);
    glUniform1i(g.lightCount, static_cast<GLint>(lightDirs.size()));
    // Reads element 0, so the light lists must not be empty; DrawCamera() adds a key light when
    // the scene has none.
    glUniform3fv(g.lightDir, static_cast<GLsizei>(lightDirs.size()), glm::value_ptr(lightDirs[0]));
    glUniform3fv(g.lightColor, static_cast<GLsizei>(lightColors.size()), glm::value_ptr(lightColors[0]));
    glCalls += 11;
    if (c.bend) {
      glUniform4f(g.bendA, c.bendA.x, c.bendA.y, c.bendA.z, c.bendA.w);
      glUniform2f(g.bendB, c.bendB.x, c.bendB.y);
      glCalls += 2;
    }
  }

  // Sends only what differs from the last draw. Apart from the resets that clear `appliedValid`,
  // the scene's blend, cull and depth-write state has to pass through here, or `applied` would no
  // longer describe the GL.
  void Apply(const DrawState& d, bool mirrored) {
    const bool all = !appliedValid;
    if (all || d.lit != applied.lit) ++glCalls, glUniform1i(g.lit, d.lit);
    if (all || d.st != applied.st) ++glCalls, glUniform4f(g.texST, d.st.x, d.st.y, d.st.z, d.st.w);
    if (all || d.bend != applied.bend) ++glCalls, glUniform1i(g.bend, d.bend);
    // The front face is kept in `applied.cull` sign-free; a mirroring scale turns the winding around.
    int cull = d.cull * 2 + (mirrored ? 1 : 0);
    if (all || cull != applied.cull) {
      constexpr int kOff = static_cast<int>(CullMode::Off);
      // `applied.cull` stores the mode doubled plus one when mirrored, so mode 2 mirrored is 5 and
      // 5 / 2 gives the mode back. Only the vertex-lit programs have this uniform; elsewhere its
      // location is -1.
      if (g.twoSided >= 0 && (all || (d.cull == kOff) != (applied.cull / 2 == kOff)))
        ++glCalls, glUniform1i(g.twoSided, d.cull == kOff ? 1 : 0);
      if (d.cull == kOff) {
        ++glCalls, glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(d.cull == static_cast<int>(CullMode::Front) ? GL_FRONT : GL_BACK);
        glCalls += 2;
      }
      // Meshes wind their front faces clockwise; a mirroring scale reverses that on screen.
      ++glCalls, glFrontFace(mirrored ? GL_CCW : GL_CW);
    }
    if (all || d.blend != applied.blend || d.src != applied.src || d.dst != applied.dst) {
      if (d.blend) {
        glEnable(GL_BLEND);
        // The alpha channel has fixed factors of its own, whatever the material asks for colour. A
        // target alpha of 1 therefore stays 1: drawing 0.3 over it gives 0.3 + 1 * 0.7.
        glBlendFuncSeparate(GlBlend(d.src), GlBlend(d.dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glCalls += 2;
      } else {
        ++glCalls, glDisable(GL_BLEND);
      }
    }
    if (all || d.zwrite != applied.zwrite) ++glCalls, glDepthMask(d.zwrite ? GL_TRUE : GL_FALSE);
    applied = d;
    applied.cull = cull;
    appliedValid = true;
  }

  void BindVao(GLuint vao) {
    // Skips binding the array that is already bound. Code that calls glBindVertexArray directly
    // during a scene must leave `boundVao` telling the truth, as Gather() does.
    if (vao == boundVao) return;
    ++glCalls, glBindVertexArray(vao);
    boundVao = vao;
  }

  // Appends one instance: model matrix, normal matrix, tint.
  void PushInstance(const Item& it) {
    const float* m = glm::value_ptr(it.model);
    instances.insert(instances.end(), m, m + 16);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: a scale
    // of 2 along x multiplies the normal's x by 0.5. The vertex shader restores the length.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
    const float* n = glm::value_ptr(nm);
    instances.insert(instances.end(), n, n + 9);
    instances.insert(instances.end(), {it.tint.r, it.tint.g, it.tint.b, it.tint.a});
  }

  // Points a mesh's per-instance attributes at `firstInstance` of the instance buffer.
  void InstanceLayout(uint32_t firstInstance) {
    // The pointers are moved for each batch because a draw call with a base instance is not part
    // of GL 3.3 or ES 3.0. They attach to the buffer bound to GL_ARRAY_BUFFER, so instanceVbo must
    // still be bound from DrawCamera().
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const uintptr_t base = static_cast<uintptr_t>(firstInstance) * stride;
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    for (int c = 0; c < 3; ++c)
      glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
    // 16 floats of model matrix and 9 of normal matrix come before the tint, hence the offset of
    // 25.
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 25 * sizeof(float)));
    glCalls += 8;
  }

  // Draws one batch and adds it to the statistics; a batch whose program cannot be built is
  // skipped and not counted.
  void DrawBatch(const Batch& b, Stats& stats) {
    const Item& it = items[b.item];
    if (!UseVariant(VariantOf(states[it.state].texture, it.cut))) return;
    Apply(states[it.state], it.mirrored);
    if (it.gpu) {
      BindVao(it.gpu->vao);
      InstanceLayout(b.instance);
      ++glCalls, glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
                                         reinterpret_cast<void*>(static_cast<uintptr_t>(it.first) * sizeof(uint32_t)),
                                         static_cast<GLsizei>(b.count));
    } else {
      // Streamed geometry is already in world space: constant identity instance attributes.
      BindVao(streamVao);
      // The comparisons yield 1 on the diagonal and 0 elsewhere, one matrix column per call. The
      // values apply because the stream's vertex array leaves attributes 4 to 11 disabled.
      for (int c = 0; c < 4; ++c) glVertexAttrib4f(4 + c, c == 0, c == 1, c == 2, c == 3);
      for (int c = 0; c < 3; ++c) glVertexAttrib3f(8 + c, c == 0, c == 1, c == 2);
      glVertexAttrib4f(11, it.tint.r, it.tint.g, it.tint.b, it.tint.a);
      ++glCalls, glDrawArrays(GL_TRIANGLES, static_cast<GLint>(it.first), static_cast<GLsizei>(it.count));
      glCalls += 8;
    }
    ++stats.drawCalls;
    stats.instances += static_cast<int>(b.count);
    // A mesh of 36 indices drawn 10 times counts as 36 / 3 * 10 = 120 triangles.
    const int triangles = static_cast<int>(it.count / 3 * b.count);
    stats.triangles += triangles;
    unflushedTriangles += triangles;
    if (flushTriangles > 0 && unflushedTriangles >= flushTriangles) {
      ++glCalls, glFlush();
      unflushedTriangles = 0;
    }
  }

  // Whether item `i` can join the batch that starts with item `j`.
  bool SameBatch(uint32_t i, uint32_t j) const {
    // The tint is left out because it travels with each instance, so differently coloured copies
    // of a mesh share a draw. Streamed items have no GpuMesh and therefore always stand alone.
    const Item& a = items[i];
    const Item& b = items[j];
    return a.gpu && a.gpu == b.gpu && a.first == b.first && a.count == b.count && a.state == b.state &&
           a.mirrored == b.mirrored && a.cut == b.cut;
  }

  // Groups `visible` (already in drawing order) into batches and fills their instances.
  void BuildBatches() {
    batches.clear();
    instances.clear();
    uint32_t n = 0;
    for (std::size_t k = 0; k < visible.size(); ++k) {
      uint32_t i = visible[k];
      // Comparing with the last batch alone is enough, since the sort has already placed equal
      // items next to each other.
      if (!batches.empty() && SameBatch(i, batches.back().item)) {
        ++batches.back().count;
      } else {
        // Within equal opaque items the sort puts the nearest first, so the distance of the item
        // that opens the batch is the batch's nearest.
        batches.push_back({i, n, 1, distance[i]});
      }
      // Only mesh items occupy a slot in the instance buffer; `n` must advance in step with
      // PushInstance() or later batches would read the wrong matrices.
      if (items[i].gpu) {
        PushInstance(items[i]);
        ++n;
      }
    }
  }

  // Draws the gathered items as one camera sees them. `k` is the number of drawable pixels per
  // logical screen pixel. It relies on Gather() having run this frame.
  void DrawCamera(Camera& cam, float k, Stats& stats) {
    // The interface pass or an earlier camera may have left another program in use, so the first
    // batch has to select its own.
    variant = -1;
    Rect pr = cam.pixelRect();
    GLint x = static_cast<GLint>(std::lround(viewport.x + pr.x * k));
    GLint y = static_cast<GLint>(std::lround(viewport.y + pr.y * k));
    GLsizei w = static_cast<GLsizei>(std::lround(pr.width * k)), h = static_cast<GLsizei>(std::lround(pr.height * k));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor and the depth mask, so the scissor
    // confines the clear to this camera's rectangle and the mask must be on for depth to be
    // cleared.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    appliedValid = false;
    glCalls += 4;
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
      Color c = cam.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glCalls += 2;
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
      ++glCalls, glClear(GL_DEPTH_BUFFER_BIT);
    }
    ++glCalls, glDisable(GL_SCISSOR_TEST);
    ++stats.cameras;

    Matrix4 view = cam.worldToCameraMatrix(), proj = cam.projectionMatrix();
    Vector3 eye = cam.node().position();
    Vector3 fwd = cam.node().forward();
    Vector3 flat = Vector3(fwd.x, 0, fwd.z);
    // Looking straight up or down leaves no horizontal forward, so the camera's up vector supplies
    // the heading. If that fails too, world z is used, which makes `right` the x axis.
    if (glm::length(flat) < 1e-3f) {
      Vector3 up = cam.node().up();
      flat = Vector3(up.x, 0, up.z);
    }
    flat = glm::length(flat) < 1e-3f ? Vector3(0, 0, 1) : glm::normalize(flat);
    Vector3 right = glm::cross(Vector3(0, 1, 0), flat);
    const RenderSettingsData& rs = RenderSettings::Current();
    int fogMode = rs.fog ? static_cast<int>(rs.fogMode) : -1;
    float linearStrength = 1;
    // A density of 0.005 against a reference of 0.01 gives half-strength linear fog. Without a
    // reference the strength stays 1.
    if (rs.fogDensityReference > 0) linearStrength = std::clamp(rs.fogDensity / rs.fogDensityReference, 0.f, 1.f);
    lightDirs.clear();
    lightColors.clear();
    World::Current().FindObjectsOfType(lights);
    for (Light* l : lights) {
      // The shaders' light arrays have 4 places, so enabled lights after the fourth are left out.
      if (!l->enabled() || lightDirs.size() >= 4) continue;
      lightDirs.push_back(math::Normalized(l->node().forward()));
      lightColors.push_back(Vector3(l->color.r, l->color.g, l->color.b) * l->intensity);
    }
    if (lightDirs.empty()) {  // a soft key light, so a scene without lights still shows its shapes
      lightDirs.push_back(math::Normalized(math::Euler(50, -30, 0) * math::kForward));
      lightColors.push_back(Vector3(0.9f, 0.88f, 0.85f));
    }
    // The bend is the same for every bent material of the frame.
    const BendController* bend = BendController::Active();
    BendView bendView;
    if (bend) bendView = BendView(*bend, eye, flat, right);
    // The camera's uniforms, sent to each program variant when it first draws for this camera.
    CameraUniforms& cu = cameraUniforms;
    cu.viewProj = proj * view;
    cu.eye = eye;
    cu.fwd = flat;
    cu.right = right;
    cu.ambient = {rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b};
    cu.fogMode = fogMode;
    cu.fogColor = {rs.fogColor.r, rs.fogColor.g, rs.fogColor.b};
    // The shared fog code of the vertex-lit programs multiplies by the last value in each mode, so
    // it must be 1 when the fog is not linear.
    cu.fogParams = {rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity, fogMode == 0 ? linearStrength : 1.f};
    cu.bend = bend != nullptr;
    if (bend) {
      cu.bendA = {bend->verticalSize, bend->verticalOffset, bend->horizontalSize, bend->horizontalOffset};
      cu.bendB = {bend->curvatureSize, bend->curvatureOffset};
    }
    // Both stamps start at 0, so raising this one before the first draw marks every variant as out
    // of date.
    ++cameraStamp;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCalls += 2;

    // What this camera sees: its layers, inside its frustum (bent items where they are drawn).
    Frustum frustum = Frustum::FromViewProjection(proj * view);
    visible.clear();
    // Indexed by item rather than by place in `visible`, so the values stay right when `visible`
    // is sorted.
    distance.assign(items.size(), 0.f);
    for (uint32_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      if (!(cam.cullingMask & it.layerBit)) continue;
      // Streamed items have a negative radius and skip the frustum test, because no bounding
      // sphere is computed for them.
      if (it.radius >= 0) {
        int bt = states[it.state].bend;
        float r = it.radius;
        Vector3 c = it.center;
        if (bt == static_cast<int>(BendType::Runner)) c = bendView.Apply(c, r);
        // Spiral items are taken as visible without a test; the sphere of a Runner item has just
        // been moved to where the bend puts it.
        bool seen = bt == static_cast<int>(BendType::Spiral) || frustum.Sees(c, r);
        if (!seen) {
          ++stats.culled;
          continue;
        }
      }
      visible.push_back(i);
      distance[i] = glm::length(it.center - eye);
    }
    // Opaque first, grouped by state and mesh so equal items batch; blended back to front.
    std::sort(visible.begin(), visible.end(), [&](uint32_t ia, uint32_t ib) {
      const Item& a = items[ia];
      const Item& b = items[ib];
      bool ba = states[a.state].blend, bb = states[b.state].blend;
      // True exactly when b is the blended one, which puts all opaque items first.
      if (ba != bb) return bb;
      if (a.queue != b.queue) return a.queue < b.queue;
      if (ba) {
        // Surfaces farther away must already be in the frame when a nearer one blends over them;
        // equal distances keep gathering order, so the result does not flicker.
        if (distance[ia] != distance[ib]) return distance[ia] > distance[ib];
        return a.order < b.order;
      }
      if (a.state != b.state) return a.state < b.state;
      // The built-in < is not guaranteed to order pointers to separate objects, while std::less
      // is.
      if (a.gpu != b.gpu) return std::less<const GpuMesh*>()(a.gpu, b.gpu);
      if (a.first != b.first) return a.first < b.first;
      if (a.mirrored != b.mirrored) return b.mirrored;
      if (a.cut != b.cut) return b.cut;
      if (distance[ia] != distance[ib]) return distance[ia] < distance[ib];
      return a.order < b.order;
    });
    BuildBatches();
    // Opaque batches near to far within their queue, so the depth test spares hidden pixels.
    for (std::size_t lo = 0; lo < batches.size();) {
      const Item& first = items[batches[lo].item];
      if (states[first.state].blend) break;  // blended ones follow, already back to front
      std::size_t hi = lo + 1;
      while (hi < batches.size() && !states[items[batches[hi].item].state].blend &&
             items[batches[hi].item].queue == first.queue)
        ++hi;
      // Only whole batches move. Each carries its own offset into the instance buffer, so the
      // instance data stays where it is.
      std::sort(batches.begin() + lo, batches.begin() + hi, [&](const Batch& x, const Batch& y) {
        if (x.nearest != y.nearest) return x.nearest < y.nearest;
        return items[x.item].order < items[y.item].order;
      });
      lo = hi;
    }
    if (!instances.empty()) {
      // One upload serves all batches of this camera. The buffer stays bound, because
      // InstanceLayout() points the attributes at it.
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
                   GL_STREAM_DRAW);
      glCalls += 2;
    }
    for (const Batch& b : batches) DrawBatch(b, stats);
    // Leaves depth writes on and blending off for whatever follows, and since that bypasses
    // Apply(), the record of applied state is dropped.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    BindVao(0);
    glCalls += 2;
    appliedValid = false;
  }

  // No camera: a plain backdrop under the interface.
  void Backdrop() {
    // Clears within the viewport only, so the bars around it keep the black from Render().
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.width),
              static_cast<GLsizei>(viewport.height));
    glClearColor(0.12f, 0.13f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }

  // Gathering: what the cameras draw, once per frame ----------------------------------------

  // Every camera's items of the frame, their states resolved and the streamed triangles uploaded.
  void Gather(World& world, const std::vector<Camera*>& cameras, float k) {
    items.clear();
    stream.clear();
    // This one camera chooses the levels of detail and the direction streamed cards face; other
    // cameras draw the same geometry.
    Camera& mainCam = Camera::main() ? *Camera::main() : *cameras[0];
    GatherMeshes(world, mainCam, k);
    GatherLines(world, mainCam.node().position());
    GatherEffects(world, mainCam);
    ResolveStates(BendController::Active());
    if (!stream.empty()) {
      glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.size() * sizeof(float)), stream.data(),
                   GL_STREAM_DRAW);
      glCalls += 2;
    }
    // Upload() binds vertex arrays without BindVao() and leaves none bound, so the record is set
    // to match.
    boundVao = 0;
    glActiveTexture(GL_TEXTURE0);  // the glyphs of world text
    glBindTexture(GL_TEXTURE_2D, atlasTex);
  }

  // Mesh renderers, each sub-mesh an item, at the level of detail the main camera sees.
  void GatherMeshes(World& world, const Camera& mainCam, float k) {
    const Vector3 eye = mainCam.node().position();
    // Screen pixels per world unit at unit distance (perspective) or anywhere (orthographic).
    const Matrix4 mainProj = mainCam.projectionMatrix();
    // The last diagonal element is 0 in a perspective projection and 1 in an orthographic one.
    const bool perspective = mainProj[3][3] == 0;
    // For a projection scale of 2 and a camera 1000 pixels high at k = 1 this is 1000, so a sphere
    // of radius 0.5 seen from 10 units away has a radius of 50 pixels.
    const float pixelsPerUnit = mainProj[1][1] * 0.5f * mainCam.pixelRect().height * k;
    world.FindObjectsOfType(meshRenderers);
    for (MeshRenderer* r : meshRenderers) {
      if (!r->enabled()) continue;
      const auto& mesh = r->drawnMesh();
      const auto& mats = r->sharedMaterials();
      if (!mesh || mats.empty()) continue;
      const Matrix4& model = r->node().localToWorld();
      uint32_t layerBit = 1u << (r->node().layer() & 31);
      // Bounding sphere of the mesh in world space.
      Bounds local = mesh->bounds();
      Vector3 center = Vector3(model * Vector4(local.center, 1));
      // The matrix columns are the transformed axes; the longest one scales the radius, so a scale
      // of (1, 3, 2) triples it.
      float stretch = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                glm::length(Vector3(model[2]))});
      float radius = glm::length(local.extents) * stretch;
      const std::shared_ptr<Mesh>* drawn = &mesh;
      if (!mesh->lods().empty()) {
        float pixels = radius * pixelsPerUnit / (perspective ? std::max(glm::length(center - eye), 1e-3f) : 1.f);
        // Picks the level with the smallest limit that still admits the size on screen. At 50
        // pixels, levels limited to 80 and 200 both qualify and the one for 80 wins; above every
        // limit the full mesh is kept.
        float bound = std::numeric_limits<float>::infinity();
        for (const Mesh::Lod& lod : mesh->lods())
          if (lod.mesh && pixels <= lod.maxPixels && lod.maxPixels < bound) {
            bound = lod.maxPixels;
            drawn = &lod.mesh;
          }
      }
      GpuMesh* gpu = Upload(*drawn);
      if (!gpu) continue;
      // A negative determinant means that an odd number of axes is flipped, which reverses the
      // winding of the triangles.
      bool mirrored = glm::determinant(glm::mat3(model)) < 0;
      for (std::size_t i = 0; i < mats.size(); ++i) {
        if (!mats[i]) continue;
        // Materials beyond the last sub-mesh draw that sub-mesh again: 3 materials on 2 sub-meshes
        // use 0, 1, 1. Sub-meshes without a material are not drawn.
        std::size_t sub = std::min(i, gpu->ranges.size() - 1);
        auto [first, count] = gpu->ranges[sub];
        if (count == 0) continue;
        Item it;
        it.gpu = gpu;
        it.first = first;
        it.count = count;
        it.material = mats[i].get();
        it.tint = mats[i]->color();
        it.model = model;
        it.center = center;
        it.radius = radius;
        it.queue = mats[i]->renderQueue();
        it.layerBit = layerBit;
        it.mirrored = mirrored;
        it.order = static_cast<uint32_t>(items.size());
        items.push_back(it);
      }
    }
  }

  // Line renderers: ribbons facing `eye`, streamed.
  void GatherLines(World& world, Vector3 eye) {
    world.FindObjectsOfType(lineRenderers);
    for (LineRenderer* l : lineRenderers) {
      if (!l->enabled() || !l->material || l->positionCount() < 2) continue;
      Item it;
      BuildLine(*l, eye, it.first, it.count);
      if (it.count == 0) continue;
      it.material = l->material.get();
      it.tint = l->material->color();
      it.queue = l->material->renderQueue();
      it.layerBit = 1u << (l->node().layer() & 31);
      // The midpoint between the two ends serves only to give the line a distance for sorting.
      it.center = (linePoints.front() + linePoints.back()) * 0.5f;
      it.order = static_cast<uint32_t>(items.size());
      items.push_back(it);
    }
  }

  // Particles and text in the world: streamed cards facing `facingCam`.
  void GatherEffects(World& world, const Camera& facingCam) {
    // Particles bend with the world, so effects stay where their scene content is drawn.
    if (const BendController* bc = BendController::Active()) {
      // Cleared on each frame before the current keyword is set, so the bend of an earlier
      // controller does not linger on this long-lived material.
      particleMaterial.ClearShaderKeywords();
      particleMaterial.EnableKeyword(BendKeyword(bc->bendType));
      particleMaterial.SetVector(kBendSettingsProperty, {static_cast<float>(bc->bendType), 0, 0, 0});
    } else {
      particleMaterial.ClearShaderKeywords();
    }
    particleMaterial.mainTexture = "Soft";
    Vector3 camRight = facingCam.node().right(), camUp = facingCam.node().up();
    world.FindObjectsOfType(particleSystems);
    for (ParticleSystem* ps : particleSystems) {
      if (!ps->enabled() || ps->particleCount() == 0) continue;
      Item it;
      BuildParticles(*ps, camRight, camUp, it.first, it.count);
      // Particles with no size add no vertices, so a system with live particles can still come out
      // empty.
      if (it.count == 0) continue;
      it.material = &particleMaterial;
      it.tint = particleMaterial.color();
      it.queue = particleMaterial.renderQueue();
      it.layerBit = 1u << (ps->node().layer() & 31);
      it.center = ps->node().position();
      it.order = static_cast<uint32_t>(items.size());
      items.push_back(it);
    }
    // Text in the world: cards facing the camera, depth-tested and bent like the scene.
    worldTextMaterial.SetShaderKeywords(particleMaterial.shaderKeywords());
    worldTextMaterial.SetVector(kBendSettingsProperty, particleMaterial.GetVector(kBendSettingsProperty));
    // The tint of text items stays white, because the colour of each glyph is already in the
    // card's vertices.
    worldTextMaterial.mainTexture = "Glyphs";
    world.FindObjectsOfType(texts);
    for (Text* t : texts) {
      if (!t->enabled() || !world_text::InWorld(t->node())) continue;
      card.clear();
      // Text set to face with its node uses the node's axes and can be seen from the side or from
      // behind; other text turns with the main camera.
      const bool onNode = t->facing == Text::Facing::Node;
      const Vector3 right = onNode ? t->node().right() : camRight, up = onNode ? t->node().up() : camUp;
      world_text::BuildCard(*t, right, up, card);
      if (card.empty()) continue;
      Item it;
      // Taken before the card is appended, since it is the index of the first vertex that the loop
      // below adds.
      it.first = static_cast<uint32_t>(stream.size() / kGeometryFloats);
      const Vector3 facing = glm::cross(right, up);
      for (const auto& v : card) PushGeometryVertex(stream, v.position, -facing, v.uv, v.color);
      it.count = static_cast<uint32_t>(card.size());
      it.material = &worldTextMaterial;
      it.queue = worldTextMaterial.renderQueue();
      it.layerBit = 1u << (t->node().layer() & 31);
      it.center = t->node().position();
      it.order = static_cast<uint32_t>(items.size());
      items.push_back(it);
    }
  }

  // Interface -------------------------------------------------------------------------------

  void Quad(Rect r, Color c, Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1}) {
    // Writes two triangles, 6 vertices, and must keep the float order of InterfaceLayout(). The
    // last pair is the position within the element, which the shader uses for outlines and fills.
    float x0 = r.x, y0 = r.y, x1 = r.xMax(), y1 = r.yMax();
    float w = r.width, h = r.height;
    auto v = [&](float x, float y, float u, float vv, float lx, float ly) {
      uiVerts.insert(uiVerts.end(), {x, y, u, vv, c.r, c.g, c.b, c.a, lx, ly});
    };
    v(x0, y0, uv0.x, uv0.y, 0, 0);
    v(x1, y0, uv1.x, uv0.y, w, 0);
    v(x1, y1, uv1.x, uv1.y, w, h);
    v(x0, y0, uv0.x, uv0.y, 0, 0);
    v(x1, y1, uv1.x, uv1.y, w, h);
    v(x0, y1, uv0.x, uv1.y, 0, h);
  }

  void Shape(Rect r, Color c, int shape, float radius, int fill, float amount) {
    // Drops shapes that could not show, so the shader does not meet an empty size.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    UiDraw d;
    d.first = static_cast<GLint>(uiVerts.size() / kInterfaceFloats);
    Quad(r, c);
    d.count = 6;
    d.mode = 0;
    d.shape = shape;
    d.size = {r.width, r.height};
    d.radius = radius;
    d.fill = fill;
    d.fillAmount = amount;
    uiDraws.push_back(d);
  }

  // Lays the text out at its size on screen, shrinks it if it does not fit, and appends shadow and
  // glyphs as one run.
  void TextBlock(const Text& text, const ui::Placement& p) {
    if (!font || text.text().empty() || text.color.a <= 0) return;
    float px = text.fontSize * p.scale;
    if (px < 1) return;
    auto align = text.align == Text::Align::Left    ? Font::Align::Left
                 : text.align == Text::Align::Right ? Font::Align::Right
                                                    : Font::Align::Center;
    Font::Layout lay = font->LayOut(text.text(), px, align, text.color, p.scale);
    if (lay.quads.empty()) return;
    // The text is laid out again at the smaller size, with the scale for the layout reduced by the
    // same ratio, instead of stretching the finished quads.
    if (const float fitted = ui::FitTextPixels(px, lay.width, p); fitted < px) {
      if (fitted < 1) return;
      lay = font->LayOut(text.text(), fitted, align, text.color, p.scale * fitted / px);
      px = fitted;
      if (lay.quads.empty()) return;
    }
    float left, top;
    if (p.sized) {
      left = align == Font::Align::Left    ? p.rect.x
             : align == Font::Align::Right ? p.rect.xMax() - lay.width
                                           : p.rect.x + (p.rect.width - lay.width) * 0.5f;
      // y grows upwards, so this is the upper edge of the block. In a rectangle from y = 100 with
      // height 60, text 40 high starts at 150 and ends at 110, leaving 10 on either side.
      top = p.rect.y + (p.rect.height + lay.height) * 0.5f;
    } else {
      left = p.rect.x - lay.width * 0.5f;
      top = p.rect.y + lay.height * 0.5f;
    }
    UiDraw d;
    d.first = static_cast<GLint>(uiVerts.size() / kInterfaceFloats);
    d.mode = 1;
    // A soft drop shadow keeps labels readable over the scene.
    float off = std::max(1.f, px * 0.04f);
    // All shadows go first, offset right and down, so no glyph is darkened by the shadow of its
    // neighbour. At 50 pixels the offset is 2.
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& q : lay.quads) {
        Rect r{left + q.p0.x + (pass ? 0 : off), top + q.p0.y - (pass ? 0 : off), q.p1.x - q.p0.x, q.p1.y - q.p0.y};
        Color c = pass ? q.color : Color{0, 0, 0, q.color.a * 0.35f};
        Quad(r, c, q.uv0, q.uv1);
      }
    d.count = static_cast<GLsizei>(uiVerts.size() / kInterfaceFloats) - d.first;
    uiDraws.push_back(d);
  }

  // Rebuilds the interface geometry from scratch in the order in which the elements are collected;
  // that order decides what covers what, because depth testing is off.
  void BuildInterface(const Button* pressed, Stats& stats) {
    uiVerts.clear();
    uiDraws.clear();
    auto elements = ui::CollectElements();
    for (const auto& e : elements) {
      const ui::Placement& p = e.placement;
      switch (e.kind) {
        case ui::Element::Image: {
          auto* im = static_cast<const Image*>(e.component);
          Rect r = p.rect;
          // Without a rectangle of its own, the element's placement is a point and the image is
          // centred on it at its own size.
          if (!p.sized) {
            Vector2 s = im->size * p.scale;
            r = {p.rect.x - s.x * 0.5f, p.rect.y - s.y * 0.5f, s.x, s.y};
          }
          int fill = im->type == Image::Type::Filled ? static_cast<int>(im->fillMethod) : -1;
          Shape(r, im->color, static_cast<int>(im->shape), im->cornerRadius * p.scale, fill,
                std::clamp(im->fillAmount, 0.f, 1.f));
          ++stats.uiElements;
          break;
        }
        case ui::Element::Button: {
          auto* b = static_cast<const Button*>(e.component);
          auto* im = b->GetComponent<Image>();
          // An enabled Image on the same node is the button's look and is drawn as an element
          // itself, so the plain button is drawn only when there is none.
          if (!p.sized || (im && im->enabled())) break;
          Color c = !b->interactable ? Color{0.45f, 0.47f, 0.5f, 0.85f}
                    : b == pressed   ? Color{0.07f, 0.33f, 0.66f, 0.95f}
                                     : Color{0.11f, 0.48f, 0.90f, 0.92f};
          // A button 60 high at scale 1 gets a corner radius of 30, a full half circle; one 120
          // high is limited to 36.
          Shape(p.rect, c, static_cast<int>(Image::Shape::RoundedRect), std::min(p.rect.height * 0.5f, 36 * p.scale),
                -1, 1);
          ++stats.uiElements;
          break;
        }
        case ui::Element::Text:
          if (p.world) break;  // drawn in the 3D pass
          TextBlock(*static_cast<const Text*>(e.component), p);
          ++stats.uiElements;
          break;
      }
    }
  }

  // The plug-ins' overlays, after the game's interface.
  void BuildOverlay(const overlay::Layout& layout) {
    // Boxes and labels are interleaved: `after` says how many boxes lie beneath a label. With 5
    // boxes and labels after 2 and 4, the order is boxes 0-1, label, boxes 2-3, label, box 4.
    // `nextBox` only moves forward, so the labels are expected in rising order of `after`.
    std::size_t nextBox = 0;
    auto boxesUpTo = [&](std::size_t end) {
      for (; nextBox < std::min(end, layout.boxes.size()); ++nextBox) {
        const overlay::Box& b = layout.boxes[nextBox];
        auto shape = b.circle ? Image::Shape::Circle : b.radius > 0 ? Image::Shape::RoundedRect : Image::Shape::Rect;
        Shape(b.rect, b.color, static_cast<int>(shape), b.radius, -1, 1);
      }
    };
    for (const overlay::Label& l : layout.labels) {
      boxesUpTo(l.after);
      // Tested after the boxes were added, so a label that is skipped does not hold back the boxes
      // beneath it.
      if (!font || l.text.empty() || l.pixels < 1 || l.color.a <= 0) continue;
      Font::Layout lay = font->LayOut(l.text, l.pixels, Font::Align::Center, l.color);
      if (lay.quads.empty()) continue;
      float left = l.rect.x + (l.rect.width - lay.width) * 0.5f;
      float top = l.rect.y + (l.rect.height + lay.height) * 0.5f;
      UiDraw d;
      d.first = static_cast<GLint>(uiVerts.size() / kInterfaceFloats);
      d.mode = 1;
      for (const auto& q : lay.quads)
        Quad({left + q.p0.x, top + q.p0.y, q.p1.x - q.p0.x, q.p1.y - q.p0.y}, q.color, q.uv0, q.uv1);
      d.count = static_cast<GLsizei>(uiVerts.size() / kInterfaceFloats) - d.first;
      uiDraws.push_back(d);
    }
    // The boxes that no label waited for go on top of the last label.
    boxesUpTo(layout.boxes.size());
  }

  void DrawInterface(Stats& stats) {
    if (uiDraws.empty()) return;
    // Back to the whole viewport, as the last camera may have covered only a part of it.
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.width),
               static_cast<GLsizei>(viewport.height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Ordinary alpha blending for colour; the separate alpha factors keep an opaque target opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    FlushBeforeFirstDrawWith(kInterfaceProgram);
    glUseProgram(ui);
    // At least 1, since the vertex shader divides by it.
    glUniform2f(u.screen, static_cast<float>(std::max(Screen::width(), 1)), static_cast<float>(std::max(Screen::height(), 1)));
    glUniform1i(u.atlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(float)), uiVerts.data(), GL_STREAM_DRAW);
    glCalls += 14;
    int mode = -1;
    for (std::size_t i = 0; i < uiDraws.size(); ++i) {
      const UiDraw& d = uiDraws[i];
      // Runs can be joined when one starts at the vertex where the previous ends: 12 vertices from
      // 0 and 18 from 12 become one draw of 30. The loop moves `i` forward so that the joined runs
      // are not drawn again.
      GLsizei count = d.count;
      // Glyph runs have no uniforms of their own: neighbours draw together.
      if (d.mode == 1)
        while (i + 1 < uiDraws.size() && uiDraws[i + 1].mode == 1 && uiDraws[i + 1].first == d.first + count)
          count += uiDraws[++i].count;
      // `mode` starts at -1, so the first draw always sends it and later ones only on a change.
      if (d.mode != mode) ++glCalls, glUniform1i(u.mode, mode = d.mode);
      if (d.mode == 0) {
        glUniform1i(u.shape, d.shape);
        glUniform2f(u.size, d.size.x, d.size.y);
        glUniform1f(u.radius, d.radius);
        glUniform1i(u.fill, d.fill);
        glUniform1f(u.fillAmount, d.fillAmount);
        glCalls += 5;
      }
      ++glCalls, glDrawArrays(GL_TRIANGLES, d.first, count);
      ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
};

// Starts baking the default font's atlas on another thread, so that Init() finds it finished or
// under way. A second call before Init() has taken the result does nothing.
void Renderer::PrepareAhead() {
  if (PreparedAtlas().valid()) return;
  PreparedAtlas() = std::async(std::launch::async, [] { return BakeAtlasChain(Font::DefaultQuietly()); });
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can destroy Impl only where the struct is complete.
Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error, int msaa, const std::string& gpuName) {
  return impl_->Init(error, msaa, gpuName);
}

bool Renderer::LinkRemaining() {
  bool all = true;
  // EnsureVariant() stands before the && so that it runs for each variant, even after one has
  // failed.
  for (int v = 0; v < Impl::kVariants; ++v) all = impl_->EnsureVariant(v) && all;
  return all;
}

int Renderer::msaaSamples() const { return impl_->samples; }
bool Renderer::softwareRasteriser() const { return impl_->flushTriangles > 0; }

Rect Renderer::viewport() const { return impl_->viewport; }

// Draws one frame into a drawable of dw x dh pixels. The statistics are reset first, so a renderer
// that is not ready reports zeros.
void Renderer::Render(int dw, int dh) {
  Impl& m = *impl_;
  stats_ = {};
  if (!m.ready) return;
  m.glCalls = 0;
  m.unflushedTriangles = 0;
  ++m.frame;
  m.viewport = FitViewport(dw, dh, Screen::width(), Screen::height());
  // Converts logical screen pixels to drawable ones: a viewport 540 wide for a screen 1080 wide
  // gives 0.5.
  const float k = Screen::width() > 0 ? m.viewport.width / Screen::width() : 1.f;

  const bool multisampled = m.BindMsaa(dw, dh);
  // The whole drawable is cleared, not just the viewport, so the bars beside it are black. Scissor
  // and depth mask are set first because glClear obeys both.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (World* world = World::CurrentOrNull()) {
    auto cameras = Camera::allCameras();
    if (cameras.empty()) {
      m.Backdrop();
    } else {
      m.Gather(*world, cameras, k);
      for (Camera* cam : cameras) m.DrawCamera(*cam, k, stats_);
    }
    m.BuildInterface(pressed_, stats_);
    if (overlay_) m.BuildOverlay(*overlay_);
    m.DrawInterface(stats_);
  }
  // Comes after the interface so that its edges are resolved together with the scene.
  if (multisampled) m.ResolveMsaa();
  // The rest of the frame to the rasteriser now, not only at the swap.
  if (m.flushTriangles > 0) ++m.glCalls, glFlush();
  stats_.glCalls = m.glCalls;
  // Done after drawing, because the items of this frame point into the mesh cache.
  if (m.frame % 120 == 0) m.SweepMeshes();
}

// Copies the viewport, without the bars, from the back buffer as RGBA. It must run before the
// buffers are swapped, as the back buffer's contents are undefined afterwards. `width` and
// `height` are set even when it returns false for an empty viewport.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  const Rect& vp = impl_->viewport;
  width = static_cast<int>(vp.width);
  height = static_cast<int>(vp.height);
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  rgba.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // GL delivers the bottom row first while images store the top row first, so the rows are copied
  // in reverse: with 3 rows, output row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + (height - 1 - y) * row, row, rgba.data() + y * row);
  return glGetError() == GL_NO_ERROR;
}

// Expects tightly packed RGBA with the top row first, as ReadPixels() produces. Returns false for
// an empty size, for a buffer shorter than width * height * 4 bytes, or when the file cannot be
// written.
bool Renderer::SavePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
