// A drawing window of fixed width that slides along a difficulty interval; random draws come
// from the window. Value type, no ownership; draws use the engine's generator.
#pragma once

namespace morvik::essential {

class LimitRange {
 public:
  // The interval runs from fromLimit (where difficulty starts; it may be the larger end) to
  // toLimit; `range` is the window's width. The window starts at fromLimit.
  LimitRange(float fromLimit, float toLimit, float range);

  // Puts the window back at the start of the interval.
  void InitPosition();
  // Centres the window at `pos`, kept inside the interval.
  void Slide(float pos);
  // Sets the window to pos ± halfRange, unclamped.
  void SetMinMax(float pos, float halfRange);

  // Uniform in the window, both ends included.
  float Random() const;
  // Random() rounded to the nearest integer (halves to even), kept between the interval's ends
  // rounded up.
  int RandomInt() const;

  float FromLimit() const { return m_FromLimit; }
  float ToLimit() const { return m_ToLimit; }
  float RangeSigh() const { return m_RangeSigh; }  // +1 for a rising interval, -1 for a falling one
  float Range() const { return m_Range; }
  float Min() const { return m_Min; }
  float Max() const { return m_Max; }

 private:
  // Window centred at p, the centre clamped to the interval shrunk by half the width (tested low
  // end first, which decides when the window is wider than the interval).
  void Place(float p);

  float m_FromLimit, m_ToLimit, m_Range;
  int m_IntFromLimit, m_IntToLimit;
  float m_RangeSigh;
  float m_Min = 0, m_Max = 0;
};

}  // namespace morvik::essential
