// The platform's network reachability, as the platform (or the stand-in that plays it) reports it.
// Owner: one process-wide source, set by whoever stands for the platform; reachable by default.
#pragma once
#include <functional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Network {
 public:
  // The source's answer; ReachableViaLocalAreaNetwork when no source is set.
  static NetworkReachability InternetReachability();
  // Sets the source (an empty function restores the default).
  static void SetReachabilitySource(std::function<NetworkReachability()> source);
};

}  // namespace engine
