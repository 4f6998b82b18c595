// Fills a set of points with instances of a template, a number per frame, on a routine of the
// component that asked for them. Owner: the instances belong to the "Center" node (circles, arcs,
// polygons; it ends under the parent) or to the parent (segments); the routine belongs to the
// asking component and stops with it.
#pragma once
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/event/signal.h"
#include "engine/math/math.h"
#include "kit/geometry/circle.h"

namespace morvik::kit {

template <class T>
using DotsCompletedCallback = std::function<void(const std::vector<T*>&)>;

// How the instances are made: how many per frame, from which template, under which parent, at
// which local scale.
template <class T>
struct DotsCircleInstanceArgs {
  int CountPerFrame = 1;  // at least 1
  engine::Template Template;
  engine::Ref<engine::Node> Parent;
  engine::Vector3 Scale{1, 1, 1};

  void InitInstanceArgs(engine::Template t, engine::Node* parent, engine::Vector3 scale, int countPerFrame) {
    Template = std::move(t);
    Parent = parent;
    Scale = scale;
    CountPerFrame = countPerFrame < 2 ? 1 : countPerFrame;
  }
};

namespace internal {
// The instance's T: the node itself, or the T component on its root.
template <class T>
T* PickInstance(engine::Node* node) {
  if constexpr (std::is_same_v<T, engine::Node>) {
    return node;
  } else {
    return node ? node->GetComponent<T>() : nullptr;
  }
}
}  // namespace internal

template <class T>
class DotsCircleInstance {
 public:
  DotsCircleInstance(DotsCircleInstanceArgs<T> args, engine::Vector3 axis, DotsCompletedCallback<T> completed)
      : m_Args(std::move(args)), m_Axis(axis), m_CompletedCallback(std::move(completed)) {}

  // Starts placing instances at `points` around the parent (ringed: turned towards the centre
  // under a "Center" node) or along a segment (plain children of the parent). The routine runs
  // on `behaviour`; raising `behaviourDestroyingEvent` stops it.
  static void Start(engine::Component& behaviour, engine::Sink<>& behaviourDestroyingEvent, DotsCircleInstance inst,
                    std::vector<engine::Vector3> points, bool ringed) {
    auto handle = std::make_shared<engine::RoutineHandle>();
    *handle = ringed ? behaviour.StartRoutine(RingRoutine(std::move(inst), std::move(points)))
                     : behaviour.StartRoutine(SegmentRoutine(std::move(inst), std::move(points)));
    engine::Ref<engine::Component> owner(&behaviour);
    behaviourDestroyingEvent.Subscribe(engine::BindFn<>(&behaviour, "StopDotsRoutine", [owner, handle] {
      if (auto* b = owner.Get()) b->StopRoutine(*handle);
    }));
  }

 private:
  // Waits after index 0 and after every CountPerFrame-th index.
  bool WaitsAfter(std::size_t i) const {
    return i == 0 || i % static_cast<std::size_t>(m_Args.CountPerFrame < 1 ? 1 : m_Args.CountPerFrame) == 0;
  }

  static engine::Routine RingRoutine(DotsCircleInstance inst, std::vector<engine::Vector3> points) {
    co_await engine::NextFrame{};
    engine::Ref<engine::Node> parent = inst.m_Args.Parent;
    engine::Vector3 centerPos = parent->position();
    engine::Ref<engine::Node> center = engine::World::Current().CreateNode("Center");
    center->SetPosition(centerPos);
    std::vector<engine::Ref<engine::Node>> made;
    for (std::size_t i = 0; i < points.size(); ++i) {
      engine::Node* n = engine::Instantiate(inst.m_Args.Template, center.Get());
      if (!n) co_return;  // an empty template (already logged)
      n->SetPosition(points[i]);
      engine::Vector3 up = SameVector(inst.m_Axis, engine::math::kForward) ? n->forward()
                           : SameVector(inst.m_Axis, engine::math::kRight) ? n->right()
                                                                           : n->up();
      n->LookAt(centerPos, up);
      n->SetLocalScale(inst.m_Args.Scale);
      made.emplace_back(n);
      if (inst.WaitsAfter(i)) co_await engine::NextFrame{};
    }
    center->SetParent(parent.Get(), true);
    center->SetLocalRotation(engine::math::Identity());
    Complete(inst, made);
  }

  static engine::Routine SegmentRoutine(DotsCircleInstance inst, std::vector<engine::Vector3> points) {
    co_await engine::NextFrame{};
    std::vector<engine::Ref<engine::Node>> made;
    for (std::size_t i = 0; i < points.size(); ++i) {
      engine::Node* n = engine::Instantiate(inst.m_Args.Template, inst.m_Args.Parent.Get());
      if (!n) co_return;  // an empty template (already logged)
      n->SetPosition(points[i]);
      n->SetLocalRotation(engine::math::Identity());
      n->SetLocalScale(inst.m_Args.Scale);
      made.emplace_back(n);
      if (inst.WaitsAfter(i)) co_await engine::NextFrame{};
    }
    Complete(inst, made);
  }

  static void Complete(const DotsCircleInstance& inst, const std::vector<engine::Ref<engine::Node>>& made) {
    if (!inst.m_CompletedCallback) return;
    std::vector<T*> out;
    out.reserve(made.size());
    for (auto& n : made) out.push_back(internal::PickInstance<T>(n.Get()));
    inst.m_CompletedCallback(out);
  }

  DotsCircleInstanceArgs<T> m_Args;
  engine::Vector3 m_Axis;
  DotsCompletedCallback<T> m_CompletedCallback;
};

}  // namespace morvik::kit
