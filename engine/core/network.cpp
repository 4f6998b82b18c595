/*
 * Answers reachability queries by calling a replaceable function held in a function-local static,
 * which exists from its first use and starts out empty.
 */
#include "engine/core/network.h"

namespace engine {
namespace {
std::function<NetworkReachability()>& Source() {
  static std::function<NetworkReachability()> source;
  return source;
}
}  // namespace

NetworkReachability Network::InternetReachability() {
  return Source() ? Source()() : NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Network::SetReachabilitySource(std::function<NetworkReachability()> source) { Source() = std::move(source); }

}  // namespace engine
