// Finding nodes by tag: the first active node with a tag in the loaded scenes, then among the
// persistent nodes, depth first in hierarchy order.
// Owner: a stateless query over the current World; the pointer is valid within the frame.
#pragma once
#include <string_view>

namespace engine {

class Node;

// Null when no World exists, the tag is empty or no active node carries it.
Node* FindWithTag(std::string_view tag);

}  // namespace engine
