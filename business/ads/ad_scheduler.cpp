#include "engine/core/pool.h"
#include "business/ads/ad_scheduler.h"

#include <algorithm>

#include "business/ads/ad_tasks.h"
#include "essential/analytics.h"

namespace morvik::business::ads::internal {
using essential::Guarded;

bool AdScheduler::IsAdNetworkParamsValid(std::vector<AdNetworkParam>* params) {
  if (!params || params->empty()) return false;
  auto orders = RemoteOrder::GetOrders(params);
  if (!orders || orders->size() != params->size()) return false;
  for (std::size_t i = 0; i < params->size(); ++i) {
    AdNetworkName name = (*params)[i].AdNetworkName;
    // The count includes the record itself, so a unique name gives 1. A duplicate stops the loop
    // here, with the orders of earlier records already overwritten.
    auto same = std::count_if(params->begin(), params->end(), [name](const AdNetworkParam& p) { return p.AdNetworkName == name; });
    if (same != 1) return false;
    (*params)[i].Order = (*orders)[i];
  }
  return true;
}

void AdScheduler::CreateAdNetworkLoader(const AdNetworkParams& params, const AdEventParam* events, Result done) {
  if (!IsAdNetworkParamsValid(params.get()) || !events) {
    if (done) done(nullptr);
    return;
  }
  CreateAdNetworks(params, events, std::move(done));
}

void AdScheduler::CreateAdNetworks(const AdNetworkParams& params, const AdEventParam* events, Result done) {
  auto copy = events ? engine::pool::MakeShared<AdEventParam>(*events) : nullptr;
  AdTaskHost::Run(CreateAdNetworksTask(params, std::move(copy), std::move(done)), weak_from_this().lock());
}

engine::Routine AdScheduler::CreateAdNetworksTask(AdNetworkParams params, std::shared_ptr<AdEventParam> events,
                                                  Result done) {
  // Waits count game time, so none ends while the game is paused.
  co_await engine::WaitForSeconds{c_WaitSeconds};
  std::shared_ptr<AdNetworkLoader> loader;
  if (params && events) {
    bool ok = false;
    Guarded([&] {
      loader = engine::pool::MakeShared<AdNetworkLoader>();
      // By order, records of the same order as listed: an insertion sort, as a stable sort takes a
      // buffer from the heap and there are a few records.
      for (std::size_t i = 1; i < params->size(); ++i)
        for (std::size_t j = i; j > 0 && (*params)[j].Order < (*params)[j - 1].Order; --j)
          std::swap((*params)[j], (*params)[j - 1]);
      ok = true;
    });
    if (!ok) loader.reset();
    for (std::size_t i = 0; loader && i < params->size(); ++i) {
      Guarded([&] {
        AdNetworkParam& record = (*params)[i];
        // Every placement reports to the hub. A record left without one of its parameter
        // objects simply gets no handlers there (and no placement of that format).
        if (record.AppOpenArgs) {
          record.AppOpenArgs->Opening = events->AppOpenOpening;
          record.AppOpenArgs->Closed = events->AppOpenClosed;
        }
        if (record.InterstitialParam) {
          record.InterstitialParam->Opening = events->InterstitialOpening;
          record.InterstitialParam->Closed = events->InterstitialClosed;
        }
        if (record.RewardParam) {
          record.RewardParam->Opening = events->RewardOpening;
          record.RewardParam->Rewarded = events->Rewarded;
          record.RewardParam->Closed = events->RewardClosed;
        }
        loader->SplitAdNetwork(AdNetworkFactory::Create(record));
      });
      co_await engine::WaitForSeconds{c_WaitSeconds};
    }
  }
  Guarded([&] {
    if (done) done(loader);
  });
}

}  // namespace morvik::business::ads::internal
