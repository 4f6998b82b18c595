// Small helpers of the course and prize code: layer tests by name and instantiation of a
// template that must be set. Static helpers; they keep nothing.
#pragma once
#include <string>

#include "engine/core/node.h"
#include "engine/core/template.h"

namespace morvik::game {

// Layer names the course and prizes test against.
inline constexpr const char* cTennisLayer = "Tennis";
inline constexpr const char* cTennisCenterLayer = "TennisCenter";

// True when `node` exists and its layer's name is not blank and equals `layer`.
bool IsOnLayer(const engine::Node* node, const std::string& layer);

// Instantiates `t` under `parent`; the engine's missing-reference error naming `what` when the
// template is not set.
engine::Node* InstantiateRequired(const engine::Template& t, engine::Node* parent, bool worldPositionStays,
                                  const char* what);

// The first `T` on `node`, or the missing-reference error naming `what`.
template <class T>
T& RequireComponent(const engine::Node* node, const char* what) {
  T* c = node ? node->GetComponent<T>() : nullptr;
  if (!c) throw engine::MissingReferenceError(std::string(what) + " is missing.");
  return *c;
}

}  // namespace morvik::game
