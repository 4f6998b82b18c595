/*
 * Keeps a window of fixed width inside a difficulty interval and draws random values from it.
 * Construction and Slide both go through Place, which does the clamping; SetMinMax bypasses it.
 */
#include "essential/difficulty/limit_range.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/math/math.h"

namespace morvik::essential {

LimitRange::LimitRange(float fromLimit, float toLimit, float range)
    : m_FromLimit(fromLimit),
      m_ToLimit(toLimit),
      m_Range(range),
      m_IntFromLimit(static_cast<int>(std::ceil(fromLimit))),
      m_IntToLimit(static_cast<int>(std::ceil(toLimit))),
      m_RangeSigh(toLimit >= fromLimit ? 1.f : -1.f) {
  InitPosition();
}

// Half a width inwards from the start: for 10 down to 0 with width 4 the centre is 8 and the
// window 6 to 10.
void LimitRange::InitPosition() { Place(m_FromLimit + m_RangeSigh * (m_Range / 2)); }

void LimitRange::Slide(float pos) { Place(pos); }

void LimitRange::SetMinMax(float pos, float halfRange) {
  m_Min = pos - halfRange;
  m_Max = pos + halfRange;
}

// For 0 to 10 with width 4 the centre stays within 2 to 8, so p = 9 gives the window 6 to 10.
void LimitRange::Place(float p) {
  float half = m_Range / 2;
  float lo = std::min(m_FromLimit, m_ToLimit) + half;
  float hi = std::max(m_FromLimit, m_ToLimit) - half;
  float centre = p < lo ? lo : (p > hi ? hi : p);
  m_Min = centre - half;
  m_Max = centre + half;
}

float LimitRange::Random() const { return engine::Random::Range(m_Min, m_Max); }

int LimitRange::RandomInt() const {
  int v = engine::math::RoundToEvenInt(Random());
  return std::clamp(v, std::min(m_IntFromLimit, m_IntToLimit), std::max(m_IntFromLimit, m_IntToLimit));
}

}  // namespace morvik::essential
