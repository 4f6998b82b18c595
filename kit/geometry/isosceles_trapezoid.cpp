/*
 * Turns a height inside a trapezoid into the x range between its two legs, and draws random points
 * from that range. GetPoint picks y, GetRandomValueAlongLeg picks x at that y, and
 * GetMinMaxAlongLeg does the interpolation and runs the shape asserts for both. Nothing is stored
 * between calls.
 */
#include "kit/geometry/isosceles_trapezoid.h"

#include "engine/core/assert.h"
#include "engine/core/random.h"

namespace morvik::kit {
namespace {
void AssertShape(engine::Vector3 tl, engine::Vector3 tr, engine::Vector3 bl, engine::Vector3 br) {
  engine::Assert::IsTrue(tl.y == tr.y && bl.y == br.y, "The trapezoid's top and bottom edges must be horizontal.");
  engine::Assert::IsTrue(tl.y > bl.y, "The trapezoid's top edge must lie above its bottom edge.");
  engine::Assert::IsTrue(tl.x <= tr.x && bl.x <= br.x, "The trapezoid's left corners must lie left of its right ones.");
  engine::Assert::IsTrue(tl.z == tr.z && tl.z == bl.z && tl.z == br.z, "The trapezoid's corners must share one z.");
}
}  // namespace

bool IsoscelesTrapezoid::GetMinMaxAlongLeg(engine::Vector3 tl, engine::Vector3 tr, engine::Vector3 bl,
                                           engine::Vector3 br, float y, float& xMin, float& xMax) {
  AssertShape(tl, tr, bl, br);
  engine::Assert::IsTrue(bl.y <= y && y <= tl.y, "The height must lie between the bottom and the top edge.");
  // k is the share of the height already descended, 0 at the top edge and 1 at the bottom; the
  // asserted order of the edges makes the divisor positive. With top x 2 to 4 at y 10 and bottom x
  // 0 to 6 at y 0, y = 5 gives k = 0.5 and the range 1 to 5.
  float k = (tl.y - y) / (tl.y - bl.y);
  xMin = tl.x + k * (bl.x - tl.x);
  xMax = tr.x + k * (br.x - tr.x);
  return true;
}

float IsoscelesTrapezoid::GetRandomValueAlongLeg(engine::Vector3 tl, engine::Vector3 tr, engine::Vector3 bl,
                                                 engine::Vector3 br, float y) {
  float xMin = 0, xMax = 0;
  GetMinMaxAlongLeg(tl, tr, bl, br, y, xMin, xMax);
  return engine::Random::Range(xMin, xMax);
}

engine::Vector3 IsoscelesTrapezoid::GetPoint(engine::Vector3 tl, engine::Vector3 tr, engine::Vector3 bl,
                                             engine::Vector3 br) {
  float y = engine::Random::Range(bl.y, tl.y);
  float x = GetRandomValueAlongLeg(tl, tr, bl, br, y);
  return {x, y, tl.z};
}

}  // namespace morvik::kit
