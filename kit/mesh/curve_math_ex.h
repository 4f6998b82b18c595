// Laying template instances along a curve, or on circles around it, a number per frame, and
// placing a node at a distance along a curve. Static helpers; the instances end under the parent
// given in the args (each below its own "Circle" and "Center" nodes); the routine runs on the
// curve's math component and stops when the caller's destroyed event is raised.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/curve/curve_math.h"
#include "engine/event/signal.h"
#include "essential/analytics.h"
#include "kit/mesh/curve_layout.h"
#include "kit/motion/curve_utility.h"

namespace morvik::kit {

template <class T>
struct AlongCurveSetting {
  engine::Template Template;                  // its root carries the T
  float Distance = 0;                         // world units along the curve; negative: skipped
  engine::Vector3 CircleOffsetAngle{0, 0, 0};  // Euler degrees added to the curve's rotation there
  float Scale = 1;
};

// An AlongCurveSetting laid on a circle around the curve.
template <class T>
struct SurroundCurveSetting : AlongCurveSetting<T> {
  float Radius = 0;                     // world units from the curve
  engine::Vector3 CenterAxis{0, 0, 1};  // forward, right or up: the axis turned about
  float CenterAngle = 0;                // degrees
};

template <class T>
using CurveLayoutCompleted = std::function<void(const std::vector<T*>&)>;

// What both kinds of layout are given besides their settings.
template <class T>
struct CurveLayoutCreateArgs {
  engine::Ref<engine::CurveMath> CurveMath;
  engine::Ref<engine::Node> Parent;
  int CountPerFrame = 1;
  CurveLayoutCompleted<T> CompletedCallback;

  void InitCreateArgs(engine::Node* parent, int countPerFrame) {
    Parent = parent;
    CountPerFrame = countPerFrame < 1 ? 1 : countPerFrame;
  }
};

template <class T>
struct AlongCurveArgs : CurveLayoutCreateArgs<T> {
  std::vector<AlongCurveSetting<T>> AlongCurveSettings;
};

template <class T>
struct SurroundCurveArgs : CurveLayoutCreateArgs<T> {
  std::vector<SurroundCurveSetting<T>> SurroundCurveSettings;
};

// The instances one layout has made so far.
template <class T>
struct CurveLayoutSandbox {
  std::vector<T*> m_Instances;
};

class CurveMathEx {
 public:
  // From the next frame on, lays one instance per setting along the curve, CountPerFrame per
  // frame, then calls CompletedCallback with them all. Raising `behaviourDestroyedEvent` stops it.
  template <class T>
  static void Along(engine::CurveMath* curveMath, AlongCurveArgs<T> args, engine::Sink<>& behaviourDestroyedEvent) {
    essential::Guarded([&] {
      engine::CurveMath& math = Required(curveMath);
      args.CurveMath = curveMath;
      Run(math, LayAlong<T>(std::move(args)), behaviourDestroyedEvent);
    });
  }
  // The same around the curve: each instance `Radius` from it, turned by CenterAngle about CenterAxis.
  template <class T>
  static void Surround(engine::CurveMath* curveMath, SurroundCurveArgs<T> args,
                       engine::Sink<>& behaviourDestroyedEvent) {
    essential::Guarded([&] {
      engine::CurveMath& math = Required(curveMath);
      args.CurveMath = curveMath;
      Run(math, LaySurround<T>(std::move(args)), behaviourDestroyedEvent);
    });
  }
  // The node's world position and rotation become the curve's at `distance` turned by
  // `offsetAngle` (Euler degrees); its local scale becomes one. Failures are reported.
  static void SetDistanceAlongCurve(engine::Node* trans, const engine::CurveMath* curveMath, float distance,
                                    engine::Vector3 offsetAngle);

  // The centre node's Euler angles for a Surround setting's axis and angle.
  static engine::Vector3 SurroundEulerAngle(engine::Vector3 centerAxis, float centerAngle);

  // One instance: see the source. Nothing for a negative distance.
  template <class T>
  static void CreateAndLay(CurveLayoutSandbox<T>& sandbox, const engine::Template& t, engine::Node* parent,
                           const engine::CurveMath* curveMath, float distance, engine::Vector3 circleOffsetAngle,
                           engine::Vector3 eulerAngle, float scale, float x) {
    if (distance < 0) return;
    engine::Node* root = engine::Instantiate(t, nullptr, false);
    T* instance = Pick<T>(root);
    sandbox.m_Instances.push_back(instance);
    if (auto* layout = AsLayout(instance)) layout->SetDistance(distance);
    engine::Node* circle = engine::World::Current().CreateNode(root->name() + "Circle");
    circle->SetParent(parent, false);
    engine::Quaternion rotation;
    const engine::Vector3 position = CurveUtility::CalcPositionAndRotation(curveMath, distance, rotation, circleOffsetAngle);
    circle->SetPositionAndRotation(position, rotation);
    circle->SetLocalScale({1, 1, 1});
    engine::Node* center = engine::World::Current().CreateNode(root->name() + "Center");
    center->SetParent(circle, false);
    root->SetParent(center, false);
    root->SetLocalRotation(engine::math::Identity());
    root->SetLocalScale({scale, scale, scale});
    root->SetLocalPosition({x, 0, 0});
    center->SetLocalEulerAngles(eulerAngle);
  }

 private:
  static engine::CurveMath& Required(engine::CurveMath* math);

  template <class T>
  static T* Pick(engine::Node* root) {
    if constexpr (std::is_same_v<T, engine::Node>) {
      return root;
    } else {
      return root ? root->GetComponent<T>() : nullptr;
    }
  }
  template <class T>
  static ICurveLayout* AsLayout(T* instance) {
    if constexpr (std::is_base_of_v<ICurveLayout, T>) {
      return instance;
    } else {
      return dynamic_cast<ICurveLayout*>(instance);
    }
  }

  static void Run(engine::CurveMath& math, engine::Routine routine, engine::Sink<>& destroyed) {
    auto handle = std::make_shared<engine::RoutineHandle>(math.StartRoutine(std::move(routine)));
    engine::Ref<engine::CurveMath> owner(&math);
    destroyed.Subscribe(engine::BindFn<>(&math, "StopCurveLayout", [owner, handle] {
      if (auto* m = owner.Get()) m->StopRoutine(*handle);
    }));
  }

  // Waits a frame, then lays every setting through `lay`, CountPerFrame per frame, and hands the
  // instances to `completed`. With nothing to lay (`empty`) the list handed on is empty. A
  // failure (reported) ends the routine there.
  template <class T, class Settings, class Lay>
  static engine::Routine LayRoutine(int countPerFrame, Settings settings, bool empty, CurveLayoutCompleted<T> completed,
                                    Lay lay) {
    co_await engine::NextFrame{};
    CurveLayoutSandbox<T> sandbox;
    if (!empty) {
      int made = 0;
      for (const auto& setting : settings) {
        bool ok = false;
        essential::Guarded([&] {
          lay(sandbox, setting);
          ok = true;
        });
        if (!ok) co_return;
        if (++made % (countPerFrame < 1 ? 1 : countPerFrame) == 0) co_await engine::NextFrame{};
      }
    }
    essential::Guarded([&] {
      if (completed) completed(sandbox.m_Instances);
    });
  }

  template <class T>
  static engine::Routine LayAlong(AlongCurveArgs<T> args) {
    engine::Ref<engine::Node> parent = args.Parent;
    engine::Ref<engine::CurveMath> math = args.CurveMath;
    const bool empty = args.AlongCurveSettings.empty();
    return LayRoutine<T>(args.CountPerFrame, std::move(args.AlongCurveSettings), empty, std::move(args.CompletedCallback),
                         [parent, math](CurveLayoutSandbox<T>& sandbox, const AlongCurveSetting<T>& s) {
                           CreateAndLay(sandbox, s.Template, parent.Get(), math.Get(), s.Distance,
                                        s.CircleOffsetAngle, {0, 0, 0}, s.Scale, 0);
                         });
  }

  template <class T>
  static engine::Routine LaySurround(SurroundCurveArgs<T> args) {
    engine::Ref<engine::Node> parent = args.Parent;
    engine::Ref<engine::CurveMath> math = args.CurveMath;
    const bool empty = args.SurroundCurveSettings.empty() || !math;
    return LayRoutine<T>(args.CountPerFrame, std::move(args.SurroundCurveSettings), empty,
                         std::move(args.CompletedCallback),
                         [parent, math](CurveLayoutSandbox<T>& sandbox, const SurroundCurveSetting<T>& s) {
                           CreateAndLay(sandbox, s.Template, parent.Get(), math.Get(), s.Distance,
                                        s.CircleOffsetAngle, SurroundEulerAngle(s.CenterAxis, s.CenterAngle), s.Scale,
                                        s.Radius);
                         });
  }
};

}  // namespace morvik::kit
