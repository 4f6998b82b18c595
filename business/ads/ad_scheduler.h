// The scheduler: validates and orders the network records, creates one network per record and
// files its placements with the loaders, a frame apart; the result is the AdNetworkLoader.
// Owner: a scheduler lives for one call; its task keeps the records array and a copy of the
// event record until the result has been handed over.
#pragma once
#include <functional>
#include <memory>

#include "business/ads/ad_loader.h"
#include "business/ads/ad_network.h"
#include "engine/core/callable.h"
#include "engine/core/routine.h"

namespace morvik::business::ads::internal {

class AdScheduler : public std::enable_shared_from_this<AdScheduler> {
 public:
  // Kept in itself, not on the heap, like a callback made during play: the hub's holds a pointer
  // and a flag.
  using Result = engine::Callable<void(std::shared_ptr<AdNetworkLoader>)>;
  static constexpr double c_WaitSeconds = 0.001;  // s of game time; each wait ends at a later frame

  // Asynchronous: `done` receives the loader, or null when the records are rejected or the event
  // record is missing (then at once).
  void CreateAdNetworkLoader(const AdNetworkParams& adNetworkParams, const AdEventParam* adEventParam, Result done);
  // Rejects a missing or empty array, orders that cannot be fetched, and duplicate network names;
  // writes the fetched orders into the records as it goes.
  static bool IsAdNetworkParamsValid(std::vector<AdNetworkParam>* adNetworkParams);
  // Asynchronous; see CreateAdNetworkLoader.
  void CreateAdNetworks(const AdNetworkParams& adNetworkParams, const AdEventParam* adEventParam, Result done);

 private:
  static engine::Routine CreateAdNetworksTask(AdNetworkParams params, std::shared_ptr<AdEventParam> events,
                                              Result done);
};

}  // namespace morvik::business::ads::internal
