// How a map screen chooses its mode, its look by day and night, and what is at the top of the map.

#include "KTMap/style/StyleDictionaries.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/map/MapViewWrapperController.h"
#include "app/screens/map/PositionMarker.h"
#include "app/stores/PrefsManager.h"

#include "KTUI/Button.h"
#include "KTUI/Theme.h"

#include <algorithm>

namespace {

using Mode = MapModeDefinition;
using Pref = PrefIntegerName;

constexpr int kLowestZoomForGuidance = 15;
constexpr double kNightCheckSeconds = 60;
/// Light enough to stand out from the dark land of the night map, where the control colour sinks into it.
constexpr KTUI::Color kNightRimColor = KTUI::Theme::kSecondaryText;

/// The round buttons that float over the map wear a rim that keeps their touch targets in sight.
void dressRoundButtons(const KTUI::View& view, bool isNight) {
    for (const KTUI::ViewPtr& subview : view.subviews()) {
        auto* button = dynamic_cast<KTUI::Button*>(subview.get());
        const bool isRound = button && 2 * button->cornerRadius() >= std::min(button->width(), button->height());
        if (isRound && button->borderWidth() > 0) {
            button->setBorder(isNight ? kNightRimColor : KTUI::Theme::kControl, button->borderWidth());
        }
        dressRoundButtons(*subview, isNight);
    }
}

/// Where the mode comes from in one state of guidance.
struct ModeChoice {
    Mode::Identifier whilePicking;
    Pref external;
    Pref traffic;
    Pref ordinary;
    Mode::Identifier trafficFallback;
    Mode::Identifier fallback;
};

constexpr ModeChoice kOnBingRoute{
    Mode::BingRoad, Pref::BingMapStyleNavExternal, Pref::BingTrafficMapStyle, Pref::BingMapStyleNav, Mode::BingTraffic,
    Mode::Bing3D};
constexpr ModeChoice kOnDecartaRoute{Mode::DecartaRoad,     Pref::DecartaMapStyleExternal, Pref::DecartaTrafficMapStyle,
                                     Pref::DecartaMapStyle, Mode::DecartaTraffic,          Mode::Decarta3D};
constexpr ModeChoice kWithoutRoute{Mode::BingRoad,     Pref::BingMapStyleExternal, Pref::BingTrafficMapStyle,
                                   Pref::BingMapStyle, Mode::BingTraffic,          Mode::BingRoad};

const ModeChoice& modeChoice() {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    if (!guidance.isGuidanceActive()) {
        return kWithoutRoute;
    }
    return guidance.isGuidanceBing() ? kOnBingRoute : kOnDecartaRoute;
}

int withDecartaTraffic(int modeEnum) {
    const Mode* mode = Mode::find(modeEnum);
    return mode && mode->traffic ? Mode::DecartaTraffic : modeEnum;
}

} // namespace

void MapViewWrapperController::allowOnlyProvider(MapMode::Provider provider) {
    m_mapModeManager.setAllowBingModes(provider == MapMode::Provider::Bing);
    m_mapModeManager.setAllowDecartaModes(provider == MapMode::Provider::Decarta);
}

void MapViewWrapperController::setupMapModes() {
    m_mapModeManager.setRequireTraffic(m_isTrafficView);
    m_mapModeManager.setForceDecartaTrafficMode(true);
    if (!PrefsManager::isLoaded()) {
        return;
    }
    const ModeChoice& choice = modeChoice();
    const Pref onDevice = m_isTrafficView ? choice.traffic : choice.ordinary;
    const int stored = PrefsManager::get(m_externalDisplayWithTouch ? choice.external : onDevice);
    const int preferred = withDecartaTraffic(m_zibZibEnabled ? choice.whilePicking : stored);
    if (m_mapModeManager.mapModeIsValid(m_mapModeManager.modeForEnum(preferred))) {
        setupMap(preferred);
    } else {
        setupMap(m_isTrafficView ? choice.trafficFallback : choice.fallback);
    }
}

void MapViewWrapperController::setupMap(int modeEnum) {
    const MapMode* mode = m_mapModeManager.modeForEnum(withDecartaTraffic(modeEnum));
    if (mode && mode->isTraffic()) {
        m_mapModeManager.setForceDecartaTrafficMode(true);
    }
    setupMapMode(mode);
}

void MapViewWrapperController::setupMapMode(const MapMode* mode) {
    view();
    m_mapMode = m_mapModeManager.validModeWithPreference(mode);
    // Whichever the provider, every mode draws the same OpenStreetMap data, road, photograph, traffic or perspective,
    // and its licence asks for the notice wherever that map is shown.
    m_bingLogo->setHidden(false);
    m_mapView->setStyle(m_mapMode->style(), m_mapMode->context(), m_mapMode->uses3DLabels() || useManeuverSigns());
    if (m_raisesZoomForGuidance && !m_mapView->is3D()) {
        if (m_mapView->zoom() < kLowestZoomForGuidance) {
            m_mapView->setZoom(kLowestZoomForGuidance);
        }
        m_raisesZoomForGuidance = false;
    }
    m_mapView->frameDidChange();
    updateConfig();
    updateAutoCenter();
    updateZoomButtons();
    setupOptionsDropdown();
    refreshTrafficIncidentOverlays();
    refreshManeuverOverlays();
}

// The menu.

void MapViewWrapperController::setupOptionsDropdown() {
    closeIncidentBubble();
    if (!m_mapOptionsView) {
        return;
    }
    m_mapOptionsView->beginSetup(guard([this](int modeEnum) { mapOptionsViewCallback(modeEnum); }));
    const std::vector<const MapMode*> modes = m_mapModeManager.validModes();
    for (const MapMode* mode : modes) {
        if (mode != modes.front()) {
            m_mapOptionsView->addItemCrease();
        }
        m_mapOptionsView->addItem(mode->modeEnum(), mode->descriptor(), mode == m_mapMode);
    }
    m_mapOptionsView->endSetup();
}

void MapViewWrapperController::toggleMapOptionsMenu() {
    if (m_mapOptionsView->menuIsOpen()) {
        m_mapOptionsView->cancelMenu();
    } else {
        m_mapOptionsView->openMenu();
    }
}

void MapViewWrapperController::mapOptionsViewCallback(int modeEnum) {
    playControlSound();
    setupMap(modeEnum);
}

// Day and night.

bool MapViewWrapperController::shouldUseNightAssets() const {
    if (!NightLook::isNightModeOn()) {
        return false;
    }
    return !m_mapMode || !m_mapMode->isBing() || app().getConfig()->getBool("bing", "allownightmode", true);
}

void MapViewWrapperController::updateConfig() {
    namespace Styles = KTNav::StyleDictionaries;
    const bool isNight = shouldUseNightAssets();
    m_useNightAssets = isNight;
    if (!m_externalDisplay) {
        NightLook::update();
    }
    if (m_mapViewContainer) {
        dressRoundButtons(*m_mapViewContainer, isNight);
    }
    if (!m_mapView) {
        return;
    }
    const auto nightMode = isNight && m_mapMode ? m_mapMode->nightModeTransform() : KTNav::NightMode::None;
    const auto config = isNight ? Styles::newNightConfigWithExternal(m_externalDisplay)
                                : Styles::newDayConfigWithExternal(m_externalDisplay);
    config->setInt32("NightMode", static_cast<int>(nightMode));
    const GuidanceLayer& guidance = *app().guidanceLayer();
    Styles::tweakConfig(*config, {.isNight = isNight,
                                  .showsTraffic = showsTraffic(),
                                  .usesManeuverSigns = useManeuverSigns(),
                                  .isGuidingWithBing = guidance.isGuidanceActive() && guidance.isGuidanceBing()});

    m_mapView->setDefaultImage(
        KTUI::Image::named(isNight ? Styles::kNightPlaceholderImage : Styles::kDayPlaceholderImage));
    m_mapView->setConfig(config);
    m_mapView->setNightMode(nightMode);
}

void MapViewWrapperController::onNightModeTimer() {
    if (m_useNightAssets != shouldUseNightAssets()) {
        updateConfig();
        refreshManeuverOverlays();
    }
    if (PrefsManager::get(Pref::NightMode) != NIGHT_MODE_AUTOMATIC) {
        m_nightModeTimer.stop();
    } else if (!m_nightModeTimer.isRunning()) {
        m_nightModeTimer.repeat(kNightCheckSeconds, [this] { onNightModeTimer(); });
    }
}

void MapViewWrapperController::onPrefChanged(long type, long index) {
    if (isPref(type, index, Pref::NightMode) || (m_allowTraffic && isPref(type, index, PrefBooleanName::ShowTraffic))) {
        updateConfig();
        refreshManeuverOverlays();
    }
    // Chosen while the map is on show (its network check runs exactly then), the automatic mode follows the sun from
    // now on, not from the map's next showing: until then the map and its panels would stay as they were through
    // sunset, while the lists turned.
    if (isPref(type, index, Pref::NightMode) && m_networkWarningTimer.isRunning()) {
        onNightModeTimer();
    }
}

// Orientation.

void MapViewWrapperController::updateMapOrientation() {
    const bool isMagnetic = m_mapOrientation == MapOrientationMagnetic;
    KTUI::send(m_positionMarker, &PositionMarker::setShowsCone, isMagnetic);
    m_mapView->setEnableCourseUp(m_mapOrientation != MapOrientationNorthUp);
    locationAdapter().setHeadingMode(isMagnetic ? HeadingModeMagnetic : HeadingModeGPS);
    m_mapView->refresh();
}

bool MapViewWrapperController::verifyMapOrintation(int orientation, bool autoCenter) {
    if (orientation == MapOrientationEnd) {
        return false;
    }
    if (orientation == MapOrientationMagnetic &&
        (!locationAdapter().magneticHeadingIsAvailable() || app().guidanceLayer()->isGuidancePreflight() ||
         m_externalDisplayWithTouch)) {
        return false;
    }
    if (orientation != MapOrientationNorthUp && (m_zibZibEnabled || m_onlyAllowNorthUp || !autoCenter)) {
        return false;
    }
    return !m_mapMode || m_mapMode->is2D() || orientation == MapOrientationCourseUp;
}

void MapViewWrapperController::turnNorthUp() {
    m_mapOrientation = MapOrientationNorthUp;
    updateAutoCenter();
    updateMapOrientation();
}
