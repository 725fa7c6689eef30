#pragma once

#include "app/flow/FlowControllerBase.h"

class DestinationFullViewController;
class HeadUnitHost;
class ScreenSlides;
class SplashViewController;

/// The phone's flow controller. It shows one screen at a time, with the main menu above the stacks, and hosts the link
/// to a car's head unit.
class FlowController final : public FlowControllerBase {
public:
    FlowController();
    ~FlowController() override;

    void startSplash() override;
    void appMovedToBackground() override;
    void appMovedToForeground() override;
    void shutdown() override;
    ExternalTouchDeviceInterface* externalTouchInterface() const override;

    void selectFind() override;
    void selectGoTo() override;
    void selectMap() override;
    // The map is the phone's only view of a route.
    void selectCompass() override { selectMap(); }
    void selectList() override { selectMap(); }
    void selectManeuver() override { selectMap(); }

    ScreenPtr topActiveController() const override { return m_menu; }
    void menuAction() override;
    void dismissMenu() override;

    // openers/SearchOpeners.cpp
    void openSearch() override;
    void openSearchResults(const std::string& text, const KTNav::GeoPoint& center) override;
    void openSearchResults(const std::string& text, KTNav::AddressCategory* category) override;
    void openWikiSearch() override;
    void openSearchCategory(KTNav::AddressCategory* category) override;
    void openAddressSearch() override;
    void openAddressResults(const KTNav::Address& address) override;

    // openers/DestinationOpeners.cpp
    void openDestinationWithGeoPointSearch(const KTNav::GeoPoint& point, const std::string& name, bool save) override;
    void openDestinationWithAddressSearch(KTNav::Address* address, bool save) override;
    void openZibZibDestination(const KTNav::GeoPoint& point) override { openLatLonResult(point); }
    /// A picker that was opened from a destination screen gives the address back to that screen.
    void openZibZibDestinationAddress(KTNav::Address* address) override;
    void openDestinationMap(Destination* destination) override;
    void homeSelectionComplete() override;

    // openers/NavigationOpeners.cpp
    void openNavigateOptions(Destination* destination) override;
    void openPreloadMaps(Destination* destination) override;
    void openLowSignalNavigationWarning(const GuidanceAttempt& attempt) override;

    // openers/MapOpeners.cpp
    void openTrafficMap() override;
    void openZibZibDestinationTool() override;
    void openZibZibDestinationToolAtPoint(const KTNav::GeoPoint& point) override;

private:
    // FlowControllerScreens.cpp
    std::shared_ptr<TitleViewControllerInterface> createTitle() override;
    ScreenPtr createRoot(Stack stack) override;
    std::shared_ptr<KTUI::ViewController> createDisclaimer() override;
    ScreenPtr createExternalMap() override;
    static ScreenPtr createMenu();

    void openLinkedDestination(const std::shared_ptr<DestinationFullViewController>& screen, bool save);
    void showActiveController(Transition transition) override;
    void startUpScreensWillShow() override;
    ExternalDisplay::Accessory externalAccessory() const override;
    void startExternal() override;
    void stopExternal() override;

    std::shared_ptr<ScreenSlides> m_slides;
    /// Null until the splash has gone.
    std::shared_ptr<HeadUnitHost> m_headUnit;
    std::shared_ptr<SplashViewController> m_splash;
    ScreenPtr m_menu;
};
