/*
 * Answers what a material looks like by layering: a value set on the material wins, then the
 * default its shader declares, then a fixed fallback. Shaders sit in a constant table and are
 * looked up by name at each query, so changing the shader changes the defaults at once while
 * values already set stay. Keywords are pointers to shared names but are compared by text. Queue
 * and transparency come from the override, the shader and the keywords, not from the blend
 * properties.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <set>

namespace engine {
namespace {

// An opaque shader gets queue 2000, blend One/Zero and depth writes; a transparent one gets queue
// 3000, SrcAlpha/OneMinusSrcAlpha and no depth writes, so it does not hide what is drawn behind it
// later.
Shader MakeShader(std::string name, bool lit, bool bendable, bool transparent) {
  Shader s;
  s.name = std::move(name);
  s.lit = lit;
  s.bendable = bendable;
  s.renderQueue = transparent ? kTransparentShaderQueue : kGeometryQueue;
  s.vectors["_Color"] = {1, 1, 1, 1};
  s.vectors["_MainTex_ST"] = {1, 1, 0, 0};
  if (bendable) s.vectors["_BendSettings"] = {0, 0, 0, 0};
  // Number properties are all floats, so enums are stored by value: SrcAlpha becomes 5.
  auto factor = [](BlendFactor f) { return static_cast<float>(f); };
  s.floats["_SrcBlend"] = factor(transparent ? kDefaultSrcBlend : BlendFactor::One);
  s.floats["_DstBlend"] = factor(transparent ? kDefaultDstBlend : BlendFactor::Zero);
  s.floats["_ZWrite"] = transparent ? 0.f : 1.f;
  s.floats["_Cull"] = static_cast<float>(kDefaultCull);
  return s;
}

// Built on the first call and constant afterwards. The vector never grows again, so pointers into
// it stay valid.
const std::vector<Shader>& BuiltIns() {
  static const std::vector<Shader> shaders = [] {
    std::vector<Shader> v;
    v.push_back(MakeShader("Lit", true, true, false));
    v.push_back(MakeShader("Lit/Transparent", true, true, true));
    v.push_back(MakeShader("Unlit", false, true, false));
    v.push_back(MakeShader("Unlit/Transparent", false, true, true));
    Shader line = MakeShader("Line", false, true, true);
    line.floats["_Cull"] = static_cast<float>(CullMode::Off);
    v.push_back(line);
    Shader particle = MakeShader("Particle", false, true, true);
    particle.floats["_Cull"] = static_cast<float>(CullMode::Off);
    v.push_back(particle);
    // Starts as opaque. The keyword changes what transparent() answers, while renderQueue() stays
    // 2000.
    Shader simple = MakeShader("Lit/Simple", true, true, false);
    simple.transparentKeyword = "_SURFACE_TYPE_TRANSPARENT";
    v.push_back(simple);
    return v;
  }();
  return shaders;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
  for (auto& s : BuiltIns())
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string> Shader::BuiltInNames() {
  std::vector<std::string> names;
  for (auto& s : BuiltIns()) names.push_back(s.name);
  return names;
}

// The built-in table is made with the first material, which a scene's build makes, rather than at
// the first look-up, which may come in a frame of play.
Material::Material(std::string shader) : shader_(shader.data(), shader.size()) { BuiltIns(); }

namespace {
// Every keyword name ever enabled, each stored once; nodes of a set never move, so the pointers
// materials hold stay valid for the process.
const std::string* KeywordName(std::string_view k) {
  // Its nodes come from the pool: a keyword is often first enabled in a frame of play.
  static std::set<std::string, std::less<>, pool::Allocator<std::string>> names;
  // std::less<> lets the set be searched with a string_view; a string is made only for a new name.
  auto it = names.find(k);
  if (it == names.end()) it = names.emplace(k).first;
  return &*it;
}
}  // namespace

void Material::EnableKeyword(std::string_view k) {
  if (!IsKeywordEnabled(k)) keywords_.push_back(KeywordName(k));
}

void Material::DisableKeyword(std::string_view k) {
  keywords_.erase(std::remove_if(keywords_.begin(), keywords_.end(), [k](const std::string* n) { return *n == k; }),
                  keywords_.end());
}

bool Material::IsKeywordEnabled(std::string_view k) const {
  return std::any_of(keywords_.begin(), keywords_.end(), [k](const std::string* n) { return *n == k; });
}

// The first occurrence fixes the order: A, B, A gives A, B.
void Material::SetShaderKeywords(const std::vector<std::string>& keywords) {
  keywords_.clear();
  for (auto& k : keywords) EnableKeyword(k);
}

// Another material's list holds names already kept and without duplicates: copied as it is.
void Material::SetShaderKeywords(KeywordList keywords) {
  // The view may be of this very list, and a vector must not be assigned from its own range.
  if (keywords.names_ != &keywords_) keywords_.assign(keywords.names_->begin(), keywords.names_->end());
}

bool Material::HasProperty(const std::string& n) const {
  if (vectors_.count(n) || floats_.count(n)) return true;
  const Shader* s = shader();
  return s && (s->vectors.count(n) || s->floats.count(n));
}

Vector4 Material::GetVector(const std::string& n) const {
  if (auto it = vectors_.find(n); it != vectors_.end()) return it->second;
  if (const Shader* s = shader())
    if (auto it = s->vectors.find(n); it != s->vectors.end()) return it->second;
  return {0, 0, 0, 0};
}

Color Material::GetColor(const std::string& n) const {
  // Tells a missing property (white) from one that is zero. A name held only as a number passes
  // this test and gives all zeros.
  if (!HasProperty(n)) return {1, 1, 1, 1};
  Vector4 v = GetVector(n);
  return {v.x, v.y, v.z, v.w};
}

namespace {
const std::string& MainColor() {
  static const std::string name = "_Color";
  return name;
}
}  // namespace

// Fades read and set the main colour every frame: once set it is looked up once, then read and
// written in place.
Color Material::color() const {
  // Only a colour set on this material is cached; the shader's default is looked up each time.
  // SetVector on "_Color" writes the same entry, so the pointer sees it. Code that erased the
  // entry would have to reset the pointer.
  if (!main_color_.entry)
    if (auto it = vectors_.find(MainColor()); it != vectors_.end()) main_color_.entry = const_cast<Vector4*>(&it->second);
  if (const Vector4* v = main_color_.entry) return {v->x, v->y, v->z, v->w};
  return GetColor(MainColor());
}

void Material::SetColor(Color c) {
  if (!main_color_.entry) main_color_.entry = &vectors_[MainColor()];
  *main_color_.entry = {c.r, c.g, c.b, c.a};
}

float Material::GetFloat(const std::string& n) const {
  if (auto it = floats_.find(n); it != floats_.end()) return it->second;
  if (const Shader* s = shader())
    if (auto it = s->floats.find(n); it != s->floats.end()) return it->second;
  return 0;
}

Vector2 Material::mainTextureScale() const {
  // Without the fallback, a material with no known shader would get scale 0.
  Vector4 st = HasProperty("_MainTex_ST") ? GetVector("_MainTex_ST") : Vector4(1, 1, 0, 0);
  return {st.x, st.y};
}

Vector2 Material::mainTextureOffset() const {
  Vector4 st = HasProperty("_MainTex_ST") ? GetVector("_MainTex_ST") : Vector4(1, 1, 0, 0);
  return {st.z, st.w};
}

void Material::SetMainTextureScale(Vector2 s) {
  // Scale and offset share one vector, so the other half is read back first: scale (2, 3) with
  // offset (0.5, 0) stores {2, 3, 0.5, 0}.
  Vector2 o = mainTextureOffset();
  SetVector("_MainTex_ST", {s.x, s.y, o.x, o.y});
}

void Material::SetMainTextureOffset(Vector2 o) {
  Vector2 s = mainTextureScale();
  SetVector("_MainTex_ST", {s.x, s.y, o.x, o.y});
}

int Material::renderQueue() const {
  // 0 is a real override; any negative value means none.
  if (renderQueueOverride >= 0) return renderQueueOverride;
  const Shader* s = shader();
  return s ? s->renderQueue : kGeometryQueue;
}

bool Material::transparent() const {
  // The override counts here: "Lit/Transparent" moved to queue 2000 is no longer transparent, as
  // it has no keyword.
  if (renderQueue() >= kTransparentQueue) return true;
  const Shader* s = shader();
  return s && !s->transparentKeyword.empty() && IsKeywordEnabled(s->transparentKeyword);
}

void Material::SetOverrideTag(const std::string& tag, const std::string& value) {
  // An empty value removes the tag, so an empty answer from GetTag means it is not set.
  if (value.empty())
    tags_.erase(tag);
  else
    tags_[tag] = value;
}

std::string Material::GetTag(const std::string& tag) const {
  auto it = tags_.find(tag);
  return it == tags_.end() ? std::string() : it->second;
}

}  // namespace engine
