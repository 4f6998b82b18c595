/*
 * Builds the node tree advertising runs on and registers its start-up hooks. Both builders create
 * the canvas node and leave the rest to one shared routine, which sets the canvas up the way the
 * banner stop later checks it, then gives the canvas component a handle to the stop.
 */
#include "business/ads/ads_setup.h"

#include "business/ads/ad_network.h"
#include "business/ads/ads_canvas.h"
#include "business/ads/ui_banner_stop.h"
#include "business/ads/xiaomi/mi_oauth_initializer.h"
#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "engine/render/ui_canvas.h"

namespace morvik::business::ads {
namespace {
void Fill(engine::Node& canvasNode, const AdsSettings& s) {
  auto* canvas = canvasNode.AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  auto* scaler = canvasNode.AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // Must equal the stop's r_ReferenceResolution: with another value ValidateCanvas logs an error
  // and GetScreenY answers the lowest float.
  scaler->referenceResolution = {1000, 1000};
  scaler->matchWidthOrHeight = 1;

  engine::Node* stopNode = canvasNode.CreateChild("UIBannerStop");
  // On the overlay canvas a node's height is its screen y in pixels.
  float pixelsPerReference = static_cast<float>(engine::Screen::height()) / 1000.0f;
  // The default stopHeight of 120 on a screen 1920 pixels high gives 120 * 1.92 = 230.4;
  // GetScreenY adds the bottom inset later, so none is included here.
  stopNode->SetPosition({static_cast<float>(engine::Screen::width()) * 0.5f, s.stopHeight * pixelsPerReference, 0});
  auto* stop = stopNode->AddComponent<UIBannerStop>();
  stop->IsTesting = s.isTesting;
  AdNetworkParam xiaomi;
  xiaomi.AdNetworkName = internal::AdNetworkName::XiaoMi;
  xiaomi.AdSdkParam->Android = s.xiaomiAppId;
  xiaomi.BannerParam->Android = s.bannerUnitId;
  xiaomi.InterstitialParam->Android = s.interstitialUnitId;
  xiaomi.AppOpenArgs->Android = s.appOpenUnitId;
  xiaomi.RewardParam->Android = s.rewardUnitId;
  stop->AdNetworkParams->push_back(std::move(xiaomi));

  auto* ads = canvasNode.AddComponent<AdsCanvas>();
  // InitAds does nothing while this handle is empty, so ads would never load without it.
  ads->UIBannerStop = stop;
}
}  // namespace

engine::Node* BuildAdsCanvas(engine::Scene& scene, const AdsSettings& settings) {
  engine::Node* node = scene.CreateRoot("AdsCanvas");
  Fill(*node, settings);
  return node;
}

engine::Node* BuildAdsCanvas(engine::Node& parent, const AdsSettings& settings) {
  engine::Node* node = parent.CreateChild("AdsCanvas");
  Fill(*node, settings);
  return node;
}

void RegisterStartup() {
  engine::Application::AfterSceneLoad([] { internal::RemoteOrder::InitRemoteSettings(); });
  engine::Application::AfterSceneLoad([] { xiaomi::MiOauthInitializer::Lay(); });
}

}  // namespace morvik::business::ads
