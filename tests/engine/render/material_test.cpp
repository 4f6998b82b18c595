// Materials: keywords, properties with shader defaults, transparency, per-renderer instances,
// the bend keyword convention, and fog factors.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/world_bend.h"

using namespace engine;

// Enabling a name that is already present changes nothing, so "A" keeps its first place and the
// list reads A, B rather than A, B, A.
TEST(Material, KeywordsAreAnOrderedSetAndCanBeReplaced) {
  Material m;
  m.EnableKeyword("A");
  m.EnableKeyword("B");
  m.EnableKeyword("A");
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"A", "B"}));
  m.DisableKeyword("A");
  EXPECT_FALSE(m.IsKeywordEnabled("A"));
  EXPECT_TRUE(m.IsKeywordEnabled("B"));
  // "B" is still enabled here, so its absence afterwards shows that the call replaces the list
  // instead of adding to it. The second "X" is dropped as a repeat.
  m.SetShaderKeywords({"X", "Y", "X"});
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"X", "Y"}));
}

// Lists share the names they hold, never the list: a copy, and a list taken from another
// material, change on their own; a material given its own list keeps it.
TEST(Material, KeywordListsOfCopiesAndTakenListsAreIndependent) {
  Material a;
  a.SetShaderKeywords({"_ALPHABLEND_ON", "WORLD_BEND_RUNNER"});
  Material copy = a;
  // Passes a std::string where the other calls pass literals, so both argument forms must find the
  // same stored name.
  copy.DisableKeyword(std::string("WORLD_BEND_RUNNER"));
  copy.EnableKeyword("_ALPHAPREMULTIPLY_ON");
  EXPECT_EQ(a.shaderKeywords(), (std::vector<std::string>{"_ALPHABLEND_ON", "WORLD_BEND_RUNNER"}));
  EXPECT_EQ(copy.shaderKeywords(), (std::vector<std::string>{"_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}));

  Material taker;
  // Gives the taker a keyword of its own, so the check below also proves that taking a list
  // discards the old one.
  taker.EnableKeyword("OLD");
  taker.SetShaderKeywords(copy.shaderKeywords());
  // Emptying the source after its list was taken would empty the taker too if the two shared one
  // list.
  copy.ClearShaderKeywords();
  EXPECT_EQ(taker.shaderKeywords(), (std::vector<std::string>{"_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}));
  EXPECT_TRUE(copy.shaderKeywords().empty());
  // Hands the material its own list. A setter that emptied its storage before reading an argument
  // that refers to it would lose both names.
  taker.SetShaderKeywords(taker.shaderKeywords());
  EXPECT_EQ(taker.shaderKeywords().ToVector(), (std::vector<std::string>{"_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}));
}

TEST(Material, PropertiesFallBackToTheShadersDefaults) {
  Material lit("Lit");
  EXPECT_TRUE(lit.HasProperty("_Color"));
  EXPECT_TRUE(lit.HasProperty(kBendSettingsProperty));
  EXPECT_FALSE(lit.HasProperty("_Unknown"));
  EXPECT_EQ(lit.color(), (Color{1, 1, 1, 1}));
  // Nothing has set _ZWrite on this material, so the 1 comes from the shader.
  EXPECT_EQ(lit.GetInt("_ZWrite"), 1);
  lit.SetColor({0.5f, 0.25f, 0, 0.75f});
  EXPECT_EQ(lit.GetVector("_Color"), Vector4(0.5f, 0.25f, 0, 0.75f)) << "colours and vectors share storage";
  // Setting the offset must leave the scale at the (1, 1) it had before.
  lit.SetMainTextureOffset({0.3f, 0.1f});
  EXPECT_EQ(lit.mainTextureScale(), Vector2(1, 1));
  EXPECT_EQ(lit.mainTextureOffset(), Vector2(0.3f, 0.1f));
  // An int is read back as a float, so the two accessors must reach the same value under one name.
  lit.SetInt("_SrcBlend", 5);
  EXPECT_EQ(lit.GetFloat("_SrcBlend"), 5);

  // An empty shader name gives a null shader and so no defaults: a property exists once it has
  // been set on the material, and a missing vector reads as zeros instead of failing.
  Material none("");
  EXPECT_EQ(none.shader(), nullptr);
  EXPECT_FALSE(none.HasProperty(kBendSettingsProperty));
  none.SetVector("_Custom", {1, 2, 3, 4});
  EXPECT_TRUE(none.HasProperty("_Custom"));
  EXPECT_EQ(none.GetVector("_Missing"), Vector4(0));
}

// Two separate routes lead to transparency: the render queue (3000 here, or the one that comes
// with "Lit/Transparent") and the surface keyword. Each is tried while the other says opaque.
TEST(Material, TransparencyFollowsTheQueueOrTheShadersKeyword) {
  Material m("Lit");
  EXPECT_FALSE(m.transparent());
  m.SetRenderQueue(3000);
  EXPECT_TRUE(m.transparent());
  // -1 is not stored as a queue; it drops the override, so the material reports its shader's own
  // queue again.
  m.SetRenderQueue(-1);
  EXPECT_EQ(m.renderQueue(), kGeometryQueue);
  EXPECT_TRUE(Material("Lit/Transparent").transparent());
  m.SetShader("Lit/Simple");
  EXPECT_FALSE(m.transparent());
  m.EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
  EXPECT_TRUE(m.transparent());
}

// The keyword switches bending on, and the first component of the settings vector picks the type.
// Both are needed: without the keyword or without the vector the answer is None.
TEST(Material, BendKeywordsAndTheBendTypeAMaterialAsksFor) {
  EXPECT_EQ(BendKeyword(2), std::string(kBendKeywordPrefix) + "RUNNER");
  EXPECT_EQ(BendKeyword(29), std::string(kBendKeywordPrefix) + "SPIRAL");
  // 7 has no name of its own, so the number itself becomes the suffix.
  EXPECT_EQ(BendKeyword(7), std::string(kBendKeywordPrefix) + "7");
  Material m;
  m.SetVector(kBendSettingsProperty, {29, 1, 2, 3});
  EXPECT_EQ(MaterialBendType(m), BendType::None) << "no keyword, no bend";
  m.EnableKeyword(BendKeyword(29));
  EXPECT_EQ(MaterialBendType(m), BendType::Spiral);
  // The keyword for 29 is still enabled while the vector now says 2. The answer is Runner, so the
  // type is read from the vector and not from the keyword's name.
  m.SetVector(kBendSettingsProperty, {2, 1, 2, 3});
  EXPECT_EQ(MaterialBendType(m), BendType::Runner);
  Material unlit("");
  unlit.EnableKeyword(BendKeyword(2));
  EXPECT_EQ(MaterialBendType(unlit), BendType::None) << "a material without the settings vector stays flat";
}

TEST(MeshRendererMaterials, InstancesAreCopiedOnFirstAccessOnly) {
  World world;
  auto shared = std::make_shared<Material>("Lit");
  auto* a = world.CreateNode("a")->AddComponent<MeshRenderer>();
  auto* b = world.CreateNode("b")->AddComponent<MeshRenderer>();
  // The same material fills both slots, yet each slot must get its own instance; mats[0] and
  // mats[1] differ below.
  a->SetSharedMaterials({shared, shared});
  b->SetSharedMaterial(shared);
  // This first call makes the copies and puts them in the renderer's slots. The other renderer is
  // never asked for instances, so it keeps the shared material.
  auto mats = a->materials();
  ASSERT_EQ(mats.size(), 2u);
  EXPECT_NE(mats[0], shared);
  EXPECT_NE(mats[0], mats[1]);
  EXPECT_EQ(a->materials()[0], mats[0]) << "the same instances on later calls";
  mats[0]->SetColor({1, 0, 0, 1});
  EXPECT_EQ(shared->color(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(a->sharedMaterials()[0], mats[0]) << "after instancing the renderer draws its instances";
}

// A factor of 1 means no fog and 0 means full fog. Linear fog from 10 to 30 gives (30 - 20) / 20 =
// 0.5 at distance 20, clamped to 1 at 5 and to 0 at 50. A non-zero reference scales the fog by
// density / reference: 0.005 / 0.01 halves full fog to 0.5, and density 0 removes it. Both
// exponential cases have density * distance = 1, whose square is also 1, hence the same exp(-1).
TEST(RenderSettingsFog, FactorsPerMode) {
  RenderSettingsData s;
  s.fog = true;
  s.fogStartDistance = 10;
  s.fogEndDistance = 30;
  struct Case {
    FogMode mode;
    float density, reference, distance, expected;
  } cases[] = {
      {FogMode::Linear, 0.01f, 0, 5, 1},       {FogMode::Linear, 0.01f, 0, 20, 0.5f},
      {FogMode::Linear, 0.01f, 0, 50, 0},      {FogMode::Linear, 0.005f, 0.01f, 50, 0.5f},
      {FogMode::Linear, 0, 0.01f, 50, 1},      {FogMode::Exponential, 0.1f, 0, 10, std::exp(-1.f)},
      {FogMode::ExponentialSquared, 0.1f, 0, 10, std::exp(-1.f)},
  };
  for (const auto& c : cases) {
    s.fogMode = c.mode;
    s.fogDensity = c.density;
    s.fogDensityReference = c.reference;
    EXPECT_NEAR(RenderSettings::FogFactor(s, c.distance), c.expected, 1e-5f)
        << static_cast<int>(c.mode) << " at " << c.distance;
  }
  s.fog = false;
  EXPECT_EQ(RenderSettings::FogFactor(s, 1000), 1);
}

TEST(Material, CopiesKeepTheirOwnMainColour) {
  Material original("Lit");
  original.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
  // The read before copying matters: a material that remembered where its colour is stored could
  // hand that place on to its copies, and their writes would then land here.
  EXPECT_EQ(original.color(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));

  Material copy(original);
  copy.SetColor({1, 0, 0, 1});
  Material assigned("Lit");
  // The target already has a colour of its own, so assignment is tested over existing state and
  // not just on a fresh material.
  assigned.SetColor({0, 1, 0, 1});
  assigned = original;
  assigned.SetColor({0, 0, 1, 1});
  EXPECT_EQ(original.color(), (Color{0.1f, 0.2f, 0.3f, 0.4f})) << "the copies wrote into the original";
  EXPECT_EQ(copy.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(assigned.color(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(copy.GetVector("_Color"), Vector4(1, 0, 0, 1)) << "the main colour is the _Color property";

  // Set by name after being read: the main colour is that value.
  copy.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(copy.color(), (Color{0.5f, 0.5f, 0.5f, 1}));
}
