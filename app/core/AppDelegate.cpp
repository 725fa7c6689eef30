#include "app/core/AppDelegate.h"

#include "KTAudio/AudioManager.h"
#include "KTCore/Core.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/system/Console.h"
#include "KTCore/task/TaskQueue.h"
#include "KTMap/flat/LaunchTiles.h"
#include "KTNav/KTNav.h"
#include "KTNav/address/AddressManager.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/guidance/RouteSimulator.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/location/SnapManager.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNav/traffic/TrafficManager.h"
#include "KTNetwork/NetworkManager.h"
#include "KTNetwork/wikiImageManager.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/Device.h"
#include "KTPlatform/Http.h"
#include "KTPlatform/Reachability.h"
#include "KTPlatform/Storage.h"
#include "KTUI/ImageView.h"
#include "app/core/AudioLayer.h"
#include "app/core/ConfigFile.h"
#include "app/core/ConfigUpdateFetcher.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/LocationLayer.h"
#include "app/core/MapPrecacheManager.h"
#include "app/core/PowerMonitor.h"
#include "app/core/SaveFailureNotice.h"
#include "app/core/StorageLayout.h"
#include "app/core/URLHandler.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>
#include <string_view>

namespace {

using KTCore::EventManager;
using Provider = KTNav::Context::Type;

constexpr std::chrono::milliseconds kConfigCheckInterval = std::chrono::days(1);

using ModelList = std::initializer_list<std::string_view>;
constexpr ModelList kFirstPhoneModels = {"iPhone1,1", "iPhone1,2"};
/// Besides the first phones, these cannot drive a second screen.
constexpr ModelList kOlderModelsWithoutExternalDisplay = {"iPhone2,1", "iPod1,1", "iPod2,1", "iPod3,1"};

bool isModelAmong(ModelList models) {
    return std::ranges::find(models, KTPlatform::Device::model()) != models.end();
}

AppDelegate* running = nullptr;

KTCore::Vector2i articleThumbnailSize(const KTCore::Config& config) {
    const std::string suffix = AppDelegate::isDeviceRetina() ? "_retina" : "";
    return {config.getInt32("GenericSearch", ("articleimgmaxwidth" + suffix).c_str(), 0),
            config.getInt32("GenericSearch", ("articleimgmaxheight" + suffix).c_str(), 0)};
}

} // namespace

AppDelegate& app() {
    return *running;
}

void playButtonSound() {
    KTUI::send(running ? running->audioLayer() : nullptr, &AudioLayer::playButtonSound);
}

AppDelegate::AppDelegate(Parts parts) : m_parts(std::move(parts)), m_urlHandler(std::make_unique<URLHandler>()) {
    running = this;
}

AppDelegate::~AppDelegate() {
    running = nullptr;
}

void AppDelegate::applicationDidFinishLaunching() {
    // The first screen's map asks for its tiles while the main thread still builds and paints that screen; they are
    // read and decoded meanwhile only if the queue has started before.
    KTNav::getTaskQueue()->startSoon();
    StorageLayout::migrate();
    m_launchTime = KTPlatform::Clock::calendarSeconds();
    KTCore::initialize();
    StorageLayout::mountArchives(isTablet());
    m_config = ConfigFile::loadConfig();
    if (!m_config) {
        KTCore::shutdown();
        throw LaunchError("There is no readable configuration. Reinstall the application, or make one with\n"
                          "    velm-config encipher config.xml " +
                          KTPlatform::Storage::documentsDirectory() + "/config.enc");
    }
    KTPlatform::Reachability::setServicesAreLocal(
        KTPlatform::Http::isLoopbackUrl(m_config->getString("dds", "url", "")));
    KTNetwork::NetworkManager::initialize();
    services().startAdvertisements(m_config, isTablet());
    m_flowController = m_parts.createFlowController();
    m_flowController->startSplash();
    services().startSocialAndUsage();
    if (m_parts.createExternalTouchManager) {
        m_externalTouchManager = m_parts.createExternalTouchManager();
    }
    m_initializeStep.startOnce(0, [this] { initialize(); });
}

void AppDelegate::initialize() {
    m_events.on(EVENT_CONFIG_UPDATE_RECEIVED,
                [this](long update, long) { acceptConfigUpdate(*reinterpret_cast<KTCore::Stream*>(update)); });
    m_saveFailureNotice = std::make_unique<SaveFailureNotice>();
    m_guidanceLayer = std::make_unique<GuidanceLayer>();
    m_locationLayer = std::make_unique<LocationLayer>();
    m_audioLayer = std::make_unique<AudioLayer>(m_config);
    initializeNavigation();
    PrefsManager::initialize(isEnterprise());
    services().setAccountConfig(m_config);
    DestinationManager::initialize();
    KTNav::LocationManager::enableType(KTNav::Location::Type::Sensor, true);
    m_configFetcher = std::make_unique<ConfigUpdateFetcher>(m_config);
    KTNav::SnapManager::initialize(m_config);
    MapPrecacheManager::initialize();

    m_flowController->initialize();
    // Choosing the voice waits for the speech engine's start, which is mostly done once the first screen is built.
    services().startVoices();
    // Before the start-up screens can be done, for then a suspended pre-load is offered.
    MapPrecacheManager::sharedInstance().load();
    m_flowController->appInitDone();
    m_power = std::make_unique<PowerMonitor>(
        [this](KTPlatform::BatteryState state) { m_guidanceLayer->batteryStateDidChange(state); });
    m_guidanceLayer->startTraffic();
    m_initialized = true;
}

void AppDelegate::initializeNavigation() {
    KTNav::initialize(m_config);
    KTNav::GuidanceManager::initialize(m_config);
    KTNav::GuidanceManager::setContext(Provider::DDS);
    KTNav::AddressManager::initialize(m_config);
    KTNav::AddressManager::setSearchContext(Provider::Bing);
    KTNav::AddressManager::setGeocodeContext(Provider::Bing);
    KTNav::AddressManager::setPreferedThumbnailSize(articleThumbnailSize(*m_config));
    KTNav::TiledMapManager::initialize(m_config);
}

void AppDelegate::applicationWillTerminate() {
    if (!m_flowController) {
        return;
    }
    m_initializeStep.stop();
    EventManager::broadcastEvent(EVENT_APP_TERMINATE);
    // Nobody would read a notice now.
    m_saveFailureNotice.reset();
    if (m_initialized) {
        MapPrecacheManager::sharedInstance().suspend();
        MapPrecacheManager::sharedInstance().save();
    }
    // While the screens are still there to add what they know.
    PrefsManager::saveState();
    KTNav::LaunchTiles::save();
    m_flowController->shutdown();
    MapPrecacheManager::shutdown();
    PrefsManager::shutdown();

    // The guidance layer goes before the engine, so it never hears guidance end, and the route is there to resume.
    m_power.reset();
    m_locationLayer.reset();
    m_guidanceLayer.reset();
    m_audioLayer.reset();
    m_externalTouchManager.reset();
    m_configFetcher.reset();
    m_events.clear();
    KTNetwork::wikiImageManager::sharedInstance().shutdown();
    services().shutdown();

    KTNav::TrafficManager::shutdown();
    KTNav::GuidanceManager::shutdown();
    KTNav::RouteSimulator::shutdown();
    KTNav::AddressManager::shutdown();
    KTNav::SnapManager::shutdown();
    KTNav::TiledMapManager::shutdown();
    KTNav::shutdown();
    DestinationManager::shutdown();
    KTAudio::AudioManager::shutdown();
    KTNetwork::NetworkManager::shutdown();
    m_flowController.reset();
    KTCore::shutdown();
    m_initialized = false;
}

void AppDelegate::applicationWillResignActive() {
    if (m_initialized) {
        m_guidanceLayer->appResignedActive();
        m_locationLayer->appResignedActive();
        m_power->pause();
    }
}

void AppDelegate::applicationDidBecomeActive() {
    services().appDidBecomeActive();
    if (m_initialized) {
        m_guidanceLayer->appResumedActive();
        m_locationLayer->appResumedActive();
        m_power->resume();
    }
}

void AppDelegate::applicationDidEnterBackground() {
    // The libraries keep the configuration that they started with; a new one takes a new launch.
    if (m_configUpdated && !m_guidanceLayer->isGuidanceActive()) {
        KTUI::Application::shared()->quit();
        return;
    }
    m_inBackground = true;
    EventManager::broadcastEvent(EVENT_APP_BACKGROUND, m_inBackground);
    if (m_initialized) {
        MapPrecacheManager::sharedInstance().save();
    }
    PrefsManager::saveState();
    KTNav::LaunchTiles::save();
    m_flowController->appMovedToBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    m_inBackground = false;
    EventManager::broadcastEvent(EVENT_APP_BACKGROUND, m_inBackground);
    m_flowController->appMovedToForeground();
    if (m_configFetcher && m_nextConfigCheckMs < KTPlatform::Clock::monotonicMs()) {
        m_configFetcher->recheck();
    }
}

bool AppDelegate::handleOpenURL(const std::string& url) {
    if (services().willHandleURL(url)) {
        return services().handleURL(url);
    }
    if (m_flowController && m_flowController->readyToGo()) {
        m_urlHandler->openUrl(url);
    } else {
        m_urlHandler->saveUrlToOpen(url);
    }
    return true;
}

void AppDelegate::externalScreenDidChange() {
    if (m_initialized) {
        m_flowController->screenChanged();
    }
}

void AppDelegate::acceptConfigUpdate(KTCore::Stream& update) {
    m_nextConfigCheckMs = KTPlatform::Clock::monotonicMs() + kConfigCheckInterval.count();
    std::string refusal;
    const KTCore::ObjectRef<KTCore::Config> config = ConfigFile::loadEncryptedConfig(update, &refusal);
    if (!config) {
        KTCore::Console::printError("App", "Refusing the configuration update: %s", refusal.c_str());
        return;
    }
    if (ConfigFile::version(*config) <= ConfigFile::version(*m_config)) {
        return;
    }
    m_config = config;
    m_configUpdated = ConfigFile::storeUpdate(update) || m_configUpdated;
    services().setAccountConfig(m_config);
}

const std::shared_ptr<KTUI::Window>& AppDelegate::window() const {
    return KTUI::Application::shared()->mainWindow();
}

bool AppDelegate::isTablet() {
    return KTPlatform::Device::isTablet();
}

bool AppDelegate::isDeviceRetina() {
    return KTPlatform::Device::isRetina();
}

bool AppDelegate::isiPhone3G() {
    return isModelAmong(kFirstPhoneModels);
}

bool AppDelegate::deviceSupportsExternalDisplay() {
    return !isTablet() && !isModelAmong(kFirstPhoneModels) && !isModelAmong(kOlderModelsWithoutExternalDisplay);
}

void AppDelegate::setContentScalingOnButtonBackground(KTUI::View* button) {
    const KTUI::Rect kGrowingPart{0.1F, 0, 0.8F, 1};
    if (!button) {
        return;
    }
    for (const KTUI::ViewPtr& subview : button->subviews()) {
        if (auto* imageView = dynamic_cast<KTUI::ImageView*>(subview.get())) {
            imageView->setImage(imageView->image().stretchedIn(kGrowingPart));
        }
    }
}

std::string AppDelegate::deviceIDReplacement() {
    return KTPlatform::Device::identifier();
}
