// Evenly spaced points along straight segments, and rows of template instances. Static
// helpers; the instances belong to the parent given in the args.
#pragma once
#include <vector>

#include "kit/geometry/dots_instance.h"
#include "kit/numeric/numeric.h"

namespace morvik::kit {

template <class T>
struct SegmentObjectsArgs {
  engine::Ref<engine::Component> Behaviour;
  int CountPerFrame = 1;
  engine::Template Template;
  engine::Ref<engine::Node> Parent;
  engine::Vector3 Scale{1, 1, 1};
  engine::Vector3 Start{0, 0, 0};
  engine::Vector3 ApproximatelyEnd{0, 0, 0};
  float Space = 1;  // world units between points
  kit::RoundingMode RoundingMode = kit::RoundingMode::Round;
  DotsCompletedCallback<T> CompletedCallback;
};

class DotsSegment {
 public:
  // Points at spacing, 2·spacing, ... n·spacing from `start` towards `approximatelyEnd`, n being
  // the distance over spacing rounded by `roundingMode`; the start itself is not included.
  // None unless spacing > 0 and n > 0.
  static std::vector<engine::Vector3> CreateSegmentDots(engine::Vector3 start, engine::Vector3 approximatelyEnd,
                                                        float spacing, RoundingMode roundingMode);

  template <class T>
  static void CreateSegment(const SegmentObjectsArgs<T>& args, engine::Sink<>& behaviourDestroyingEvent) {
    if (!args.Behaviour) return;
    DotsCircleInstanceArgs<T> inst;
    inst.InitInstanceArgs(args.Template, args.Parent.Get(), args.Scale, args.CountPerFrame);
    auto points = CreateSegmentDots(args.Start, args.ApproximatelyEnd, args.Space, args.RoundingMode);
    DotsCircleInstance<T>::Start(*args.Behaviour, behaviourDestroyingEvent,
                                 DotsCircleInstance<T>(std::move(inst), engine::math::kUp, args.CompletedCallback),
                                 std::move(points), false);
  }
};

class DotsParabola {
 public:
  // Not provided: always none.
  static std::vector<engine::Vector3> CreateParabolaDots(engine::Vector3, engine::Vector3, float, int) { return {}; }
};

}  // namespace morvik::kit
