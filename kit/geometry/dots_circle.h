// Evenly spaced points on circles, and circles of template instances. Static helpers; the
// instances belong to the parent given in the args (see dots_instance.h).
#pragma once
#include <vector>

#include "kit/geometry/dots_instance.h"

namespace morvik::kit {

template <class T>
struct DotsCircleAndInstanceArgs {
  engine::Ref<engine::Component> Behaviour;  // runs the creation
  float Radius = 1;
  int Count = 0;
  engine::Vector3 Axis = engine::math::kUp;
  float InitialDegree = 0;
  bool IsClockwise = false;
  DotsCircleInstanceArgs<T> InstanceArgs;
  DotsCompletedCallback<T> CompletedCallback;

  void InitCreateArgs(engine::Component* behaviour) { Behaviour = behaviour; }
  void InitCircleArgs(float radius, int count, engine::Vector3 axis, float initialDegree, bool isClockwise) {
    Radius = radius;
    Count = count;
    Axis = axis;
    InitialDegree = initialDegree;
    IsClockwise = isClockwise;
  }
  void InitInstanceArgs(engine::Template t, engine::Node* parent, engine::Vector3 scale, int countPerFrame) {
    InstanceArgs.InitInstanceArgs(std::move(t), parent, scale, countPerFrame);
  }
};

class DotsCircle {
 public:
  // `count` points starting at initialDegrees, 360/count degrees apart, counter-clockwise (or
  // clockwise, starting at initialDegrees + 360). Asserts radius > 0 and count > 0.
  static std::vector<engine::Vector3> CreateCircleDots(engine::Vector3 center, float radius, int count,
                                                       engine::Vector3 axis, float initialDegrees, bool isClockwise);

  // Instances of the template on the circle around the parent, a few per frame from the next
  // frame on. Nothing without a behaviour or a parent.
  template <class T>
  static void CreateCircle(const DotsCircleAndInstanceArgs<T>& args, engine::Sink<>& behaviourDestroyingEvent) {
    if (!args.Behaviour || !args.InstanceArgs.Parent) return;
    auto points = CreateCircleDots(args.InstanceArgs.Parent->position(), args.Radius, args.Count, args.Axis,
                                   args.InitialDegree, args.IsClockwise);
    DotsCircleInstance<T>::Start(*args.Behaviour, behaviourDestroyingEvent,
                                 DotsCircleInstance<T>(args.InstanceArgs, args.Axis, args.CompletedCallback),
                                 std::move(points), true);
  }
};

}  // namespace morvik::kit
