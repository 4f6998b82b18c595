// Keeping a target in sight: ClearSightBehaviour, on a camera, finds every collider between the
// camera and the node tagged "ClearSightTarget" in each physics step and fades it (or switches it
// off); the fading is an auto-transparency component on each renderer in the way, which turns its
// materials transparent, lowers their opacity while marked, raises it again afterwards and removes
// itself once every material is back at its initial opacity.
// Owner: components on their nodes. ClearSightBehaviour holds a handle to its target; an
// auto-transparency component belongs to the renderer's node and its material instances.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/layers.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
class Collider;
}

namespace morvik::kit {

class AutoTransparentBase : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::FixedUpdate;
  float FadeInSpeed = 0;         // opacity regained per second while not in the way
  float FadeOutSpeed = 0;        // opacity lost per second while in the way
  float TargetTransparency = 0;  // opacity below which fading out stops

  // Marks the object to be faded in this physics step (call it in every step it stays in the way).
  void BeTransparent() { mShouldBeTransparent = true; }
  bool ShouldBeTransparent() const { return mShouldBeTransparent; }
  // True once the materials are restored and the component is on its way out.
  bool Done() const { return mDone; }
  using MaterialList = std::vector<std::shared_ptr<engine::Material>, engine::pool::Allocator<std::shared_ptr<engine::Material>>>;
  const MaterialList& Materials() const { return mMaterials; }

  void Awake() override;
  void FixedUpdate() override;

 protected:
  virtual void BeginTransparent() = 0;
  virtual void EndTransparent() = 0;

  engine::Ref<engine::MeshRenderer> mRenderer;
  MaterialList mMaterials;
  // A fade is added and dropped every few steps; its maps draw from the pool.
  template <class V>
  using ByMaterial = std::map<const engine::Material*, V, std::less<const engine::Material*>,
                              engine::pool::Allocator<std::pair<const engine::Material* const, V>>>;
  ByMaterial<std::string> mOriginalShaders;
  // Each material's opacity before the fade, by its place in mMaterials (read every step, so a
  // plain index rather than a map lookup).
  std::vector<float, engine::pool::Allocator<float>> mOriginalTransparencies;
  bool mShouldBeTransparent = false;
  bool mDone = false;
};

// Switches the materials to alpha blending through their blend properties, keywords and render
// queue, and back.
class AutoTransparentBuiltIn : public AutoTransparentBase {
 protected:
  void BeginTransparent() override;
  void EndTransparent() override;
};

// Switches the materials to the simple-lit shader with its transparent surface keyword, and back
// to their own shaders.
class AutoTransparentSimpleLit : public AutoTransparentBase {
 public:
  static constexpr const char* cSimpleLitShader = "Lit/Simple";

 protected:
  void BeginTransparent() override;
  void EndTransparent() override;
};

enum class ClearSightMode { None = 0, Transparent = 1, Disable = 2 };

class ClearSightBehaviour : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::FixedUpdate;
  static constexpr const char* cTargetTag = "ClearSightTarget";

  engine::LayerMask LayerMask = engine::LayerMask::None();  // layers searched for obstructions
  int32_t Radius = 1;                                        // of the search capsule, world units
  ClearSightMode ClearMode = ClearSightMode::Transparent;
  float FadeInSpeed = 0.6f;         // copied into new auto-transparency components
  float FadeOutSpeed = 0.2f;
  float TargetTransparency = 0.3f;
  float DisableDelay = 0.2f;        // seconds before an obstruction is switched off (Disable)

  engine::Node* Player() const { return mPlayer.Get(); }

  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Ref<engine::Node> mPlayer;
  // Kept from step to step, so a step allocates nothing.
  std::vector<engine::Collider*> mHits;
  std::vector<engine::MeshRenderer*, engine::pool::Allocator<engine::MeshRenderer*>> mRenderers;
  // What the last fading step did with what it found: the fades it marked, in order. While the
  // sight line meets the same colliders for the same target and nothing has been added, enabled,
  // woken, destroyed, re-parented or switched on or off anywhere since (the scene's state version
  // is where that step left it), the renderers below them and their fades are the same, so the
  // step marks those fades again instead of searching the colliders' nodes.
  struct Plan {
    bool valid = false;
    uint64_t stateVersion = 0;
    engine::Node* target = nullptr;
    std::vector<engine::Collider*> hits;
    std::vector<AutoTransparentBase*, engine::pool::Allocator<AutoTransparentBase*>> fades;
  } mPlan;
};

}  // namespace morvik::kit
