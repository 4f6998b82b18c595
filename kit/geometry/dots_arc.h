// Evenly spaced points on circular arcs, and arcs of template instances. Static helpers; the
// instances belong to the parent given in the args (see dots_instance.h).
#pragma once
#include <vector>

#include "kit/geometry/dots_instance.h"

namespace morvik::kit {

class DotsArc {
 public:
  template <class T>
  struct DotsArcAndInstanceArgs {
    engine::Ref<engine::Component> Behaviour;
    float Radius = 1;
    int Count = 0;
    float StartDegree = 0;
    float EndDegree = 0;
    engine::Vector3 Axis = engine::math::kUp;
    DotsCircleInstanceArgs<T> InstanceArgs;
    DotsCompletedCallback<T> CompletedCallback;

    void InitCreateArgs(engine::Component* behaviour) { Behaviour = behaviour; }
    void InitArcArgs(float radius, int count, float startDegrees, float endDegrees, engine::Vector3 axis) {
      Radius = radius;
      Count = count;
      StartDegree = startDegrees;
      EndDegree = endDegrees;
      Axis = axis;
    }
    void InitInstanceArgs(engine::Template t, engine::Node* parent, engine::Vector3 scale, int countPerFrame) {
      InstanceArgs.InitInstanceArgs(std::move(t), parent, scale, countPerFrame);
    }
  };

  // `count` points from startDegrees to endDegrees, both included (all at startDegrees for one
  // point). Asserts radius > 0, count > 0, both angles in [0, 360] and start <= end.
  static std::vector<engine::Vector3> CreateArcDots(engine::Vector3 center, float radius, int count,
                                                    float startDegrees, float endDegrees, engine::Vector3 axis);

  template <class T>
  static void CreateArc(const DotsArcAndInstanceArgs<T>& args, engine::Sink<>& behaviourDestroyingEvent) {
    if (!args.Behaviour || !args.InstanceArgs.Parent) return;
    auto points = CreateArcDots(args.InstanceArgs.Parent->position(), args.Radius, args.Count, args.StartDegree,
                                args.EndDegree, args.Axis);
    DotsCircleInstance<T>::Start(*args.Behaviour, behaviourDestroyingEvent,
                                 DotsCircleInstance<T>(args.InstanceArgs, args.Axis, args.CompletedCallback),
                                 std::move(points), true);
  }
};

}  // namespace morvik::kit
