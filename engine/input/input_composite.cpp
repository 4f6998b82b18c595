/*
 * Finds, for a named part, the strongest reading among the controls bound to it, so several
 * controls can drive one part. An unbound part gives zero, and a composite's default actuation is
 * the largest magnitude over its parts.
 */
#include "engine/input/input_composite.h"

#include <algorithm>

namespace engine::input {
namespace {
float MagnitudeOf(const InputBindingCompositeContext::Reading& r) {
  return r.kind == ControlKind::Button ? std::fabs(r.value.x) : glm::length(r.value);
}
}  // namespace

const InputBindingCompositeContext::Reading* InputBindingCompositeContext::Largest(std::string_view part) const {
  const Reading* best = nullptr;
  // The strict comparison keeps the earliest reading on a tie: magnitudes 1, 1 and 0 pick the
  // first.
  for (const auto& r : readings_)
    if (r.part == part && (!best || MagnitudeOf(r) > MagnitudeOf(*best))) best = &r;
  return best;
}

float InputBindingCompositeContext::EvaluateMagnitude(std::string_view part) const {
  const Reading* r = Largest(part);
  return r ? MagnitudeOf(*r) : 0.f;
}

Vector2 InputBindingCompositeContext::ReadVector2(std::string_view part) const {
  const Reading* r = Largest(part);
  return r ? r->value : Vector2{0, 0};
}

float InputComposite::EvaluateMagnitude(const InputBindingCompositeContext& context) {
  float best = 0;
  for (const auto& p : Parts()) best = std::max(best, context.EvaluateMagnitude(p.name));
  return best;
}

}  // namespace engine::input
