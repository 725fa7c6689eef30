#pragma once

#include "KTCore/config/Config.h"
#include "KTCore/event/EventListener.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTUI/Application.h"
#include "app/core/AppServices.h"
#include "app/core/FlowControllerInterface.h"

#include <functional>
#include <memory>
#include <stdexcept>

class AudioLayer;
class ConfigUpdateFetcher;
class ExternalTouchManager;
class GuidanceLayer;
class LocationLayer;
class PowerMonitor;
class SaveFailureNotice;
class URLHandler;

/// The application cannot start; the message tells the user what to do.
class LaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Owns the life of the application: the only place where the libraries, stores, layers and services are started and
/// stopped. One exists at a time, on the main thread; everything reaches it through app().
class AppDelegate : public KTUI::ApplicationDelegate {
public:
    /// What stands above the application core.
    struct Parts {
        std::unique_ptr<AppServices> services;
        std::function<std::shared_ptr<FlowControllerInterface>()> createFlowController;
        std::function<std::shared_ptr<ExternalTouchManager>()> createExternalTouchManager = {};
    };

    explicit AppDelegate(Parts parts);
    ~AppDelegate() override;

    /// Throws LaunchError when there is no configuration.
    void applicationDidFinishLaunching() override;
    void applicationWillTerminate() override;
    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    bool handleOpenURL(const std::string& url) override;
    void externalScreenDidChange() override;

    // These exist from the launch to the termination.
    FlowControllerInterface& flowController() const { return *m_flowController; }
    AppServices& services() const { return *m_parts.services; }
    URLHandler& urlHandler() const { return *m_urlHandler; }
    KTCore::Config* getConfig() const { return m_config; }
    const std::shared_ptr<KTUI::Window>& window() const;
    FacebookLayer* facebookLayer() const { return services().facebookLayer(); }
    UsageTracker* usageTracker() const { return services().usageTracker(); }
    ExternalTouchManager* externalTouchManager() const { return m_externalTouchManager.get(); }

    // These are null until the initialize step, one pass of the run loop after the launch.
    GuidanceLayer* guidanceLayer() const { return m_guidanceLayer.get(); }
    LocationLayer* locationLayer() const { return m_locationLayer.get(); }
    AudioLayer* audioLayer() const { return m_audioLayer.get(); }
    VoiceManager* voiceManager() const { return services().voiceManager(); }

    bool initialized() const { return m_initialized; }
    bool inBackground() const { return m_inBackground; }
    /// In seconds since 1970.
    double launchTime() const { return m_launchTime; }

    void logEvent(int event) const { services().logEvent(event); }
    void clearUsageLog() const { services().clearUsageLog(); }
    void writeUsageLog(KTCore::Stream* stream) const { services().writeUsageLog(stream); }

    static bool isTablet();
    static bool isDeviceRetina();
    /// Whether the device is one of the two oldest phone models.
    static bool isiPhone3G();
    /// Never on the tablet, whose own screen shows everything.
    static bool deviceSupportsExternalDisplay();
    static std::string deviceIDReplacement();
    static constexpr bool isBackgroundSupported() { return true; }
    static constexpr bool isEnterprise() { return false; }
    static constexpr bool enableWaypoints() { return true; }
    /// Lets only the middle of the art of the view's image views grow, so that their ends keep their shape.
    static void setContentScalingOnButtonBackground(KTUI::View* button);

private:
    void initialize();
    void initializeNavigation();
    void acceptConfigUpdate(KTCore::Stream& update);

    Parts m_parts;
    KTCore::ObjectRef<KTCore::Config> m_config;
    std::shared_ptr<FlowControllerInterface> m_flowController;
    std::shared_ptr<ExternalTouchManager> m_externalTouchManager;
    std::unique_ptr<GuidanceLayer> m_guidanceLayer;
    std::unique_ptr<LocationLayer> m_locationLayer;
    std::unique_ptr<AudioLayer> m_audioLayer;
    std::unique_ptr<URLHandler> m_urlHandler;
    std::unique_ptr<ConfigUpdateFetcher> m_configFetcher;
    std::unique_ptr<PowerMonitor> m_power;
    std::unique_ptr<SaveFailureNotice> m_saveFailureNotice;
    KTCore::EventListener m_events;
    KTCore::ScopedTimer m_initializeStep;
    double m_launchTime = 0;
    std::int64_t m_nextConfigCheckMs = 0;
    bool m_initialized = false;
    bool m_inBackground = false;
    bool m_configUpdated = false;
};

/// The running application.
AppDelegate& app();
inline FlowControllerInterface& flow() {
    return app().flowController();
}
/// The click with which every screen answers a touch, when the user wants it.
void playButtonSound();
