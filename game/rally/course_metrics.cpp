/*
 * Turns a screen's pixel size into the course's width and its division into segments.
 */
#include "game/rally/course_metrics.h"

namespace morvik::game {

CourseMetrics CourseMetrics::ForScreen(int width, int height) {
  // The casts keep the fraction: 1080 × 1920 gives 0.5625, so 5 segments of 2.25 units.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  CourseMetrics m;
  m.halfWidth = aspect * cMainCameraHeight * 0.5f;
  m.segmentCount = aspect > cPadAspect ? ciPadSegmentCount : ciPhoneSegmentCount;
  m.segmentLength = aspect * cMainCameraHeight / static_cast<float>(m.segmentCount);
  return m;
}

}  // namespace morvik::game
