#include "platform/app/desktop_services.h"

#include "platform/data/asset_store.h"

namespace peekshot::platform {

DesktopServices::DesktopServices(const RunOptions& options, PreferenceStore& store,
                                 AudioBackend& audio, AssetStore& assets, AppControl& app) {
  m_permissions.denyAll(options.denyPermissions);
  m_set.store(store)
      .audio(audio)
      .assets(assets)
      .app(app)
      .mainThread(m_mainThread)
      .permissions(m_permissions)
      .clock(m_clock)
      .script(m_script);
  m_log.setEcho(false);
  if (options.ads != AdsOption::Off) {
    // The ad game code reports the settings file's problems; the client only takes its
    // own part of it.
    std::vector<std::string> ignored;
    AdsSettings settings = AdsSettings::load(assets.resolve(kAdsSettingsAsset), ignored);
    m_houseAds = std::make_unique<HouseAdsClient>(
        m_mainThread, assets, m_log,
        options.ads == AdsOption::Fail ? HouseAdsMode::Fail : HouseAdsMode::Serve,
        std::move(settings.house));
    m_set.ads(*m_houseAds);
  }
  m_script.setAds(m_houseAds.get(), &m_log);
}

DesktopServices::~DesktopServices() = default;

void DesktopServices::frame(Log& log) {
  m_permissions.deliver();
  for (std::string& line : m_log.takeFrameLines()) log.line(std::move(line));
}

void DesktopServices::attach(Engine& engine) {
  if (m_houseAds) m_houseAds->attach(engine);
}

}  // namespace peekshot::platform
