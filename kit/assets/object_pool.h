// A pool of scene objects made from one template: instances live under one parent node, a free
// instance is one whose node is inactive, and returned instances beyond a maximum are destroyed.
// Owner: the instances belong to the parent node; the pool holds handles to them. The filling
// routine runs on the owning component and never outlives the pool's state.
#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/pool.h"
#include "engine/core/component.h"
#include "engine/core/failure.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "kit/assets/behaviour_destroyed.h"

namespace morvik::kit {

template <class T>
class ObjectPool {
 public:
  // Pre-creates `capacity` instances under parentBehaviour's node, one per frame starting now.
  // Instances beyond `maxLength` are destroyed when returned. Failures leave the pool empty.
  ObjectPool(engine::Template t, engine::Component* parentBehaviour, int capacity, int maxLength)
      : m(engine::pool::MakeShared<State>()) {
    m->mTemplate = std::move(t);
    m->mMaxLength = maxLength;
    // Room for the most the pool keeps, and the one rented past it until it comes back, now
    // rather than as play rents them.
    constexpr int kReservedAtMost = 64;
    m->mPool.reserve(static_cast<std::size_t>(std::clamp(std::max(capacity, maxLength) + 1, 0, kReservedAtMost)));
    // A pool without a parent or a filling routine still rents by creating on demand.
    engine::Guard(Swallow{}, [&] {
      if (!parentBehaviour || !parentBehaviour->Alive()) return;
      m->mParent = &parentBehaviour->node();
      if (capacity > 0) parentBehaviour->StartRoutine(Fill(m, capacity));
    });
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // A new instance under the parent (template's local pose), inactive; null on failure.
  T* Create() { return CreateIn(m); }

  // The first free instance (node not active in the hierarchy), or a new one. Activated unless
  // the caller activates it (manualActive). Null on failure.
  T* Rent(bool manualActive = false) {
    T* found = nullptr;
    if (!engine::Guard(Swallow{}, [&] {
          for (auto& ref : m->mPool) {
            T* t = ref.Get();
            if (t && !t->node().activeInHierarchy()) {
              found = t;
              break;
            }
          }
          if (!found) found = Create();
          if (found && !manualActive) found->node().SetActive(true);
        }))
      return nullptr;
    return found;
  }

  // Deactivates the instance; with more than maxLength instances alive it leaves the pool and
  // is destroyed.
  void Return(T* instance) {
    engine::Guard(Swallow{}, [&] {
      if (!instance || !instance->Alive()) return;
      instance->node().SetActive(false);
      if (static_cast<int>(m->mPool.size()) > m->mMaxLength) {
        Forget(*m, instance);
        engine::World::Current().Destroy(&instance->node());
      }
    });
  }

  void Remove(T* instance) { Forget(*m, instance); }

  // Every instance the pool knows, rented and free alike, in creation order (entries of
  // destroyed instances read as empty).
  using InstanceList = std::vector<engine::Ref<T>, engine::pool::Allocator<engine::Ref<T>>>;  // from the pool
  const InstanceList& Instances() const { return m->mPool; }
  std::size_t Count() const { return m->mPool.size(); }
  int MaxLength() const { return m->mMaxLength; }

 private:
  // The pool swallows its failures: callers get a null instance, nothing is reported.
  using Swallow = engine::reporters::Silently;
  struct State {
    engine::Template mTemplate;
    engine::Ref<engine::Node> mParent;
    int mMaxLength = 0;
    InstanceList mPool;
  };

  static void Forget(State& s, T* instance) {
    auto it = std::find_if(s.mPool.begin(), s.mPool.end(), [&](const engine::Ref<T>& r) { return r.Get() == instance; });
    if (it != s.mPool.end()) s.mPool.erase(it);
  }

  static T* CreateIn(const std::shared_ptr<State>& s) {
    T* made = nullptr;
    engine::Guard(Swallow{}, [&] {
      if (!s->mTemplate) return;
      engine::Node* node = engine::Instantiate(s->mTemplate, &s->mParent.Require(), false);
      if (!node) return;
      node->SetActive(false);
      T* instance = node->GetComponent<T>();
      if (!instance) return;
      if (auto* notifier = dynamic_cast<IBehaviourDestroyed<T>*>(instance)) {
        std::weak_ptr<State> weak = s;
        notifier->Destroyed().Subscribe(engine::BindFn<T*>(s.get(), "ObjectPool.Remove", [weak](T* gone) {
          if (auto alive = weak.lock()) Forget(*alive, gone);
        }));
      }
      s->mPool.emplace_back(instance);
      made = instance;
    });
    return made;
  }

  static engine::Routine Fill(std::weak_ptr<State> weak, int capacity) {
    for (int i = 0; i < capacity; ++i) {
      auto s = weak.lock();
      if (!s) co_return;
      CreateIn(s);
      s.reset();
      co_await engine::NextFrame{};
    }
  }

  std::shared_ptr<State> m;
};

}  // namespace morvik::kit
