// Points on the sides of regular polygons, and polygons of template instances. Static helpers;
// the instances belong to the parent given in the args (see dots_instance.h).
#pragma once
#include <vector>

#include "kit/geometry/dots_circle.h"

namespace morvik::kit {

template <class T>
struct DotsPolygonAndInstanceArgs : DotsCircleAndInstanceArgs<T> {
  int NumberOfCuts = 0;  // points added inside each side
};

class DotsPolygon {
 public:
  // Each corner (CreateCircleDots with sidesCount points) followed by numberOfCuts points that
  // divide its side to the next corner into equal parts. Asserts radius > 0, sidesCount > 0 and
  // numberOfCuts >= 0.
  static std::vector<engine::Vector3> CreatePolygonDots(engine::Vector3 center, float radius, int sidesCount,
                                                        int numberOfCuts, engine::Vector3 axis, float initialDegrees,
                                                        bool isClockwise);

  template <class T>
  static void CreatePolygon(const DotsPolygonAndInstanceArgs<T>& args, engine::Sink<>& behaviourDestroyingEvent) {
    if (!args.Behaviour || !args.InstanceArgs.Parent) return;
    auto points = CreatePolygonDots(args.InstanceArgs.Parent->position(), args.Radius, args.Count, args.NumberOfCuts,
                                    args.Axis, args.InitialDegree, args.IsClockwise);
    DotsCircleInstance<T>::Start(*args.Behaviour, behaviourDestroyingEvent,
                                 DotsCircleInstance<T>(args.InstanceArgs, args.Axis, args.CompletedCallback),
                                 std::move(points), true);
  }
};

}  // namespace morvik::kit
