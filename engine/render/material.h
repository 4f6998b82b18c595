// Materials as data: a shader chosen by name, enabled shader keywords, and named colour, vector
// and number properties. The renderer reads them; game code changes them freely.
// Owner: materials are shared through std::shared_ptr; a renderer's own copies (its instances)
// are made on first access to MeshRenderer::materials().
//
// Built-in shaders: "Lit" (diffuse lighting, fog, world bend), "Lit/Transparent", "Unlit",
// "Unlit/Transparent", "Line" and "Particle" (unlit, blended), "Lit/Simple" (lit; blended while
// the keyword "_SURFACE_TYPE_TRANSPARENT" is on). Each declares the properties below with
// defaults. Common properties: "_Color" (main colour), "_MainTex_ST" (texture scale xy, offset
// zw), "_SrcBlend"/"_DstBlend" (blend factors, numbered as BlendFactor), "_ZWrite" (0/1),
// "_Cull" (0 off, 1 front, 2 back); bendable shaders also "_BendSettings" (see world_bend.h).
#pragma once
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/pool.h"
#include "engine/math/math.h"

namespace engine {

enum class BlendFactor {
  Zero = 0, One = 1, DstColor = 2, SrcColor = 3, OneMinusDstColor = 4, SrcAlpha = 5,
  OneMinusSrcColor = 6, DstAlpha = 7, OneMinusDstAlpha = 8, SrcAlphaSaturate = 9, OneMinusSrcAlpha = 10
};
// The faces "_Cull" leaves out.
enum class CullMode { Off = 0, Front = 1, Back = 2 };
// What a material without the properties gets: back faces culled, ordinary alpha blending.
inline constexpr CullMode kDefaultCull = CullMode::Back;
inline constexpr BlendFactor kDefaultSrcBlend = BlendFactor::SrcAlpha;
inline constexpr BlendFactor kDefaultDstBlend = BlendFactor::OneMinusSrcAlpha;

// Render queues: lower draws first; from kTransparentQueue on, objects are blended and drawn back
// to front after every opaque object.
inline constexpr int kGeometryQueue = 2000;
inline constexpr int kAlphaTestQueue = 2450;
inline constexpr int kTransparentQueue = 2500;
inline constexpr int kTransparentShaderQueue = 3000;  // where the built-in blended shaders draw
inline constexpr int kOverlayQueue = 4000;

struct Shader {
  std::string name;
  bool lit = true;
  bool bendable = true;
  int renderQueue = kGeometryQueue;
  std::string transparentKeyword;  // when enabled on a material, it is drawn blended
  std::map<std::string, Vector4> vectors;  // declared vector and colour properties, defaults
  std::map<std::string, float> floats;     // declared number properties, defaults

  // A built-in shader by name; null when there is none.
  static const Shader* Find(std::string_view name);
  static std::vector<std::string> BuiltInNames();
};

// A material's enabled shader keywords, in order: a view of the material's list, valid until the
// material changes. Keywords are few and named in code, and every instanced material copies its
// list, so each distinct name is kept once for the process and lists hold pointers to them.
class KeywordList {
 public:
  using Names = std::vector<const std::string*, pool::Allocator<const std::string*>>;
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string*;
    using reference = const std::string&;
    const_iterator() = default;
    explicit const_iterator(Names::const_iterator it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return *it_; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(it_++); }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    Names::const_iterator it_{};
  };
  using iterator = const_iterator;
  using value_type = std::string;
  using size_type = std::size_t;

  explicit KeywordList(const Names& names) : names_(&names) {}
  const_iterator begin() const { return const_iterator(names_->begin()); }
  const_iterator end() const { return const_iterator(names_->end()); }
  std::size_t size() const { return names_->size(); }
  bool empty() const { return names_->empty(); }
  const std::string& operator[](std::size_t i) const { return *(*names_)[i]; }
  std::vector<std::string> ToVector() const { return {begin(), end()}; }
  friend bool operator==(const KeywordList& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  friend class Material;
  const Names* names_;
};

class Material {
 public:
  explicit Material(std::string shader = "Lit");
  Material(const Material& other) = default;  // an independent copy (an instance)
  Material& operator=(const Material& other) = default;

  std::string name;

  // Shader: by name; shader() is null for an unknown or empty name (the material "has no
  // shader"); the renderer then draws it with "Lit".
  std::string_view shaderName() const { return shader_; }
  void SetShader(std::string_view name) { shader_.assign(name.data(), name.size()); }
  const Shader* shader() const { return Shader::Find(shader_); }

  // Keywords: an ordered list without duplicates.
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  KeywordList shaderKeywords() const { return KeywordList(keywords_); }
  void SetShaderKeywords(const std::vector<std::string>& keywords);  // duplicates dropped
  void SetShaderKeywords(KeywordList keywords);
  void ClearShaderKeywords() { keywords_.clear(); }

  // Properties. A property exists when it was set or its shader declares it; reading one that
  // does not exist gives zero (vectors, numbers) or opaque white (colours).
  bool HasProperty(const std::string& name) const;
  void SetVector(const std::string& name, Vector4 v) { vectors_[name] = v; }
  Vector4 GetVector(const std::string& name) const;
  void SetColor(const std::string& name, Color c) { vectors_[name] = {c.r, c.g, c.b, c.a}; }
  Color GetColor(const std::string& name) const;
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const;
  void SetInt(const std::string& name, int v) { floats_[name] = static_cast<float>(v); }
  int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }

  // The main colour ("_Color").
  Color color() const;
  void SetColor(Color c);
  // Texture scale and offset ("_MainTex_ST").
  Vector2 mainTextureScale() const;
  Vector2 mainTextureOffset() const;
  void SetMainTextureScale(Vector2 s);
  void SetMainTextureOffset(Vector2 o);
  // Built-in procedural textures by name: "" (plain), "Dots" (round dots, one per texture tile),
  // "Soft" (a soft round spot, for particles).
  std::string mainTexture;

  // Render queue: -1 means the shader's own.
  int renderQueueOverride = -1;
  int renderQueue() const;
  void SetRenderQueue(int q) { renderQueueOverride = q; }
  bool transparent() const;

  // Override tags ("RenderType" ...), kept for callers; the renderer does not read them.
  void SetOverrideTag(const std::string& tag, const std::string& value);
  std::string GetTag(const std::string& tag) const;

 private:
  // From the pool, like the property maps: an instance made as a level starts copies it.
  std::basic_string<char, std::char_traits<char>, pool::Allocator<char>> shader_;
  KeywordList::Names keywords_;
  // Instanced copies are made and dropped during play (a fade per hidden object), so their
  // property maps draw from the pool.
  template <class V>
  using Properties = std::map<std::string, V, std::less<std::string>, pool::Allocator<std::pair<const std::string, V>>>;
  Properties<Vector4> vectors_;
  Properties<float> floats_;
  Properties<std::string> tags_;
  // The main colour's entry in vectors_ once it is known (a map entry stays where it is until
  // the map goes). A copy finds its own again.
  struct MainColorEntry {
    Vector4* entry = nullptr;
    MainColorEntry() = default;
    MainColorEntry(const MainColorEntry&) {}
    MainColorEntry& operator=(const MainColorEntry&) {
      entry = nullptr;
      return *this;
    }
  };
  mutable MainColorEntry main_color_;
};

}  // namespace engine
