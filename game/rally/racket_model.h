// A marker on the racket's model node.
// Owner: a component on the model node of the racket template; it holds nothing.
#pragma once
#include "engine/core/component.h"

namespace morvik::game {

class RacketModel : public engine::Component {};

}  // namespace morvik::game
