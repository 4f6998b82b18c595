// The course's width on the current screen: half width, segment count and segment length.
// Owner: a plain value computed from the screen's size in pixels; nothing is kept.
#pragma once

namespace morvik::game {

struct CourseMetrics {
  static constexpr float cMainCameraHeight = 20.0f;  // world units; course width = this × aspect
  static constexpr int ciPhoneSegmentCount = 5;
  static constexpr int ciPadSegmentCount = 7;
  static constexpr float cPadAspect = 0.6f;  // width ÷ height above which a screen is a tablet's

  float halfWidth = 0;      // world units; obstacles stay within ±halfWidth
  int segmentCount = 0;     // segments across the course
  float segmentLength = 0;  // world units, one segment's width

  // The course on a `width` × `height` pixel screen (both > 0).
  static CourseMetrics ForScreen(int width, int height);
};

}  // namespace morvik::game
