#include "kit/sight/clear_sight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/find_tag.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "essential/timers.h"

namespace morvik::kit {

// Auto-transparency -------------------------------------------------------------------------

void AutoTransparentBase::Awake() {
  mRenderer = node().GetComponent<engine::MeshRenderer>();
  engine::MeshRenderer* r = mRenderer.Get();
  if (!r) return;
  mMaterials.assign(r->materials().begin(), r->materials().end());
  mOriginalTransparencies.assign(mMaterials.size(), 0.f);
  for (std::size_t i = 0; i < mMaterials.size(); ++i) {
    const auto& m = mMaterials[i];
    if (!m) continue;
    // A material listed twice is read twice before the fade touches it: the same opacity.
    mOriginalTransparencies[i] = m->IsKeywordEnabled("_Color") ? m->color().a : 1.f;
    if (!mOriginalShaders.count(m.get())) mOriginalShaders[m.get()] = std::string(m->shaderName());
  }
  if (!mMaterials.empty()) BeginTransparent();
}

void AutoTransparentBase::FixedUpdate() {
  if (mDone) return;
  if (mMaterials.empty()) {
    // Nothing to fade: done as soon as nobody wants it faded.
    if (!mShouldBeTransparent) {
      mDone = true;
      engine::World::Current().Destroy(this);
    }
    mShouldBeTransparent = false;
    return;
  }
  const float dt = engine::Time::fixedDeltaTime();
  bool restored = true;
  for (std::size_t i = 0; i < mMaterials.size(); ++i) {
    const auto& m = mMaterials[i];
    if (!m) continue;
    engine::Color c = m->color();
    float a = c.a;
    const float o = mOriginalTransparencies[i];
    if (!mShouldBeTransparent) {
      // Back towards the material's own opacity, and no further: one that started below full
      // opacity would otherwise climb past it to 1 and never count as restored.
      if (a < o)
        a = std::min(std::clamp(a + FadeInSpeed * dt, 0.f, 1.f), o);
      else if (a > o)
        a = std::max(std::clamp(a - FadeInSpeed * dt, 0.f, 1.f), o);
      if (std::fabs(o - a) > 1e-6f) restored = false;
    } else if (a > TargetTransparency) {
      a = std::clamp(a - FadeOutSpeed * dt, 0.f, 1.f);
    }
    c.a = a;
    m->SetColor(c);
  }
  if (restored && !mShouldBeTransparent) {
    EndTransparent();
    mDone = true;
    engine::World::Current().Destroy(this);
  }
  mShouldBeTransparent = false;
}

namespace {
// Made with the program: a fade starts and ends every few steps (the first in a frame of play),
// and some of these names are too long for a string's own buffer.
struct BlendNames {
  const std::string renderType = "RenderType", transparent = "Transparent", none;
  const std::string srcBlend = "_SrcBlend", dstBlend = "_DstBlend", zWrite = "_ZWrite";
  const std::string alphaTest = "_ALPHATEST_ON", alphaBlend = "_ALPHABLEND_ON",
                    alphaPremultiply = "_ALPHAPREMULTIPLY_ON";
};
const BlendNames g_blend_names;
const BlendNames& Names() { return g_blend_names; }
}  // namespace

void AutoTransparentBuiltIn::BeginTransparent() {
  const BlendNames& n = Names();
  for (const auto& m : mMaterials) {
    if (!m) continue;
    m->SetOverrideTag(n.renderType, n.transparent);
    m->SetInt(n.srcBlend, static_cast<int>(engine::BlendFactor::SrcAlpha));
    m->SetInt(n.dstBlend, static_cast<int>(engine::BlendFactor::OneMinusSrcAlpha));
    m->SetInt(n.zWrite, 0);
    m->DisableKeyword(n.alphaTest);
    m->EnableKeyword(n.alphaBlend);
    m->DisableKeyword(n.alphaPremultiply);
    m->SetRenderQueue(engine::kTransparentShaderQueue);
  }
}

void AutoTransparentBuiltIn::EndTransparent() {
  const BlendNames& n = Names();
  for (const auto& m : mMaterials) {
    if (!m) continue;
    m->SetOverrideTag(n.renderType, n.none);
    m->SetInt(n.srcBlend, static_cast<int>(engine::BlendFactor::One));
    m->SetInt(n.dstBlend, static_cast<int>(engine::BlendFactor::Zero));
    m->SetInt(n.zWrite, 1);
    m->DisableKeyword(n.alphaTest);
    m->DisableKeyword(n.alphaBlend);
    m->DisableKeyword(n.alphaPremultiply);
    m->SetRenderQueue(-1);
  }
}

void AutoTransparentSimpleLit::BeginTransparent() {
  for (const auto& m : mMaterials) {
    if (!m) continue;
    m->SetColor("_Color", {0, 0, 0, 1});
    m->SetShader(cSimpleLitShader);
    m->EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
  }
}

void AutoTransparentSimpleLit::EndTransparent() {
  for (const auto& m : mMaterials)
    if (m) m->SetShader(mOriginalShaders[m.get()]);
}

// Clear sight -------------------------------------------------------------------------------

void ClearSightBehaviour::Awake() {
  mPlayer = engine::FindWithTag(cTargetTag);
  // Room for what the sight line meets, made with the camera rather than during play.
  mHits.reserve(64);
  mRenderers.reserve(64);
  mPlan.hits.reserve(64);
  mPlan.fades.reserve(64);
}

void ClearSightBehaviour::FixedUpdate() {
  mPlan.valid = mPlan.valid && ClearMode == ClearSightMode::Transparent;
  if (ClearMode == ClearSightMode::None) return;
  engine::Node* target = mPlayer.Get();
  if (!target || !target->activeInHierarchy()) {
    // The target may come later (or again, after a level load).
    mPlayer = engine::FindWithTag(cTargetTag);
    target = mPlayer.Get();
    if (!target) return;
  }
  engine::Physics::OverlapCapsule(node().position(), target->position(), static_cast<float>(Radius), LayerMask,
                                  true, mHits);
  if (mPlan.valid && mPlan.stateVersion == engine::Node::stateVersion() && mPlan.target == target &&
      mPlan.hits == mHits) {
    for (AutoTransparentBase* fade : mPlan.fades) fade->BeTransparent();
    return;
  }
  const bool planning = ClearMode == ClearSightMode::Transparent;
  mPlan.valid = false;
  mPlan.fades.clear();
  for (engine::Collider* collider : mHits) {
    if (!collider || !collider->nodePtr()) continue;
    engine::Node& owner = *collider->nodePtr();
    if (owner.IsChildOf(target)) continue;
    owner.GetComponentsInChildren<engine::MeshRenderer>(mRenderers, false);
    for (engine::MeshRenderer* r : mRenderers) {
      engine::Node& rn = r->node();
      if (ClearMode == ClearSightMode::Transparent) {
        auto* fade = rn.GetComponent<AutoTransparentBuiltIn>();
        if (fade && fade->Done()) continue;  // restored this frame; a new one comes next step
        if (!fade) {
          fade = rn.AddComponent<AutoTransparentBuiltIn>();
          fade->FadeInSpeed = FadeInSpeed;
          fade->FadeOutSpeed = FadeOutSpeed;
          fade->TargetTransparency = TargetTransparency;
        }
        fade->BeTransparent();
        mPlan.fades.push_back(fade);
      } else {
        engine::Ref<engine::Node> victim(&rn);
        essential::DelayTimer::Create(DisableDelay, engine::BindFn<>(this, "DisableObstruction", [victim] {
                                        if (engine::Node* n = victim.Get()) n->SetActive(false);
                                      }));
      }
    }
  }
  if (!planning) return;
  // Taken after this step's own additions, so the next step finds the version unchanged unless
  // something else changed meanwhile.
  mPlan.valid = true;
  mPlan.stateVersion = engine::Node::stateVersion();
  mPlan.target = target;
  mPlan.hits.assign(mHits.begin(), mHits.end());
}

}  // namespace morvik::kit
