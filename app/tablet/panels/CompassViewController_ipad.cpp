#include "app/tablet/panels/CompassViewController_ipad.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/screens/map/CompactNavView.h"
#include "app/screens/map/ImageRotationView.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <utility>

using namespace KTUI;
using Screen = CompassViewController_ipad;

namespace {

constexpr float kStripHeight = 60;
constexpr float kScaleBelowStrip = 0.9F;
constexpr int kHeadingModeCount = HeadingModeAutomatic + 1;
constexpr const char* kSimulatedSource = "sim";

} // namespace

Screen::CompassViewController_ipad() : PositionViewController("CompassView") {
    m_showNavInTitle = true;
    bindAction("compassModeAction",
               [this] { chooseHeadingMode((m_locationAdapter.headingMode() + 1) % kHeadingModeCount); });
    bindAction("interferenceCancelAction", [this] { chooseHeadingMode(HeadingModeGPS); });
}

void Screen::viewDidLoad() {
    view()->layoutIfNeeded();
    m_rotatingRose = convertToRotatingImage(m_compassRose);
    m_rotatingNeedle = convertToRotatingImage(m_compassNeedle);
    m_rotatingShadow = convertToRotatingImage(m_compassShadow);
    m_compactNav = view()->add<CompactNavView>(CompactNavView::Kind::TabletView);
    m_compassModeButton->setAdjustsImageWhenDisabled(false);

    // From here on the adapter calls.
    PositionViewController::viewDidLoad();
    setTitle(getString("Compass_Title"));
    subscribe({EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_STOPPED});
    m_locationAdapter.setHeadingMode(PrefsManager::get(PrefIntegerName::CompassMode));
    updateLayout();
    refreshCompass();
}

std::shared_ptr<ImageRotationView> Screen::convertToRotatingImage(const std::shared_ptr<ImageView>& picture) {
    const auto rotating = std::make_shared<ImageRotationView>(picture->frame(), picture->image());
    rotating->setName(picture->name());
    m_compassView->insertSubviewAbove(rotating, picture);
    picture->removeFromSuperview();
    return rotating;
}

void Screen::onEvent(int event, long param1, long param2) {
    PositionViewController::onEvent(event, param1, param2);
    if (event == EVENT_NAVIGATION_STARTED || event == EVENT_NAVIGATION_STOPPED) {
        refreshCompass();
        updateLayout();
    }
}

void Screen::updateLayout() {
    PositionViewController::updateLayout();
    if (!m_compactNav) {
        return;
    }
    const bool isGuiding = app().guidanceLayer()->isGuidanceActive();
    const float top = isGuiding ? kStripHeight : 0;
    const float scale = isGuiding ? kScaleBelowStrip : 1;
    m_container->setFrame({0, top, view()->width(), view()->height() - top});
    m_compassView->setTransform(Transform::scaling(scale, scale));
    m_compactNav->setFrame({0, top - kStripHeight, view()->width(), kStripHeight});
    m_compactNav->setHidden(!isGuiding);
}

void Screen::updateLocation(const KTNav::Location* location) {
    PositionViewController::updateLocation(location);
    refreshCompass();
}

void Screen::refreshCompass() {
    const float heading = m_locationAdapter.getHeading();
    m_rotatingRose->setRotationRad(-heading);

    const Destination* destination = app().guidanceLayer()->currentDestination();
    const KTNav::Location& fix = *m_locationAdapter.getLocation();
    const bool points = destination && fix.isValid();
    for (const auto& pointer : {m_rotatingNeedle, m_rotatingShadow}) {
        pointer->setHidden(!points);
        if (points) {
            pointer->setRotationRad(fix.getPoint().calcAzimuth(destination->getPoint()) - heading);
        }
    }
    updateModeButton();
}

void Screen::updateModeButton() {
    m_compassModeButton->setEnabled(m_locationAdapter.magneticHeadingIsAvailable() &&
                                    !m_locationAdapter.dataIsSimulated());
    const std::string source = headingSourceName();
    if (source.empty() || std::exchange(m_shownHeadingSource, source) == source) {
        return;
    }
    const std::string stem = "nav_center_" + source;
    m_compassModeButton->setImage(Image::named(stem + "_ipad.png"));
    m_compassModeButton->setImage(Image::named(stem + (source == kSimulatedSource ? "_ipad.png" : "_on_ipad.png")),
                                  Highlighted);
}

/// The middle part of the names of the button's pictures; empty for a mode that is not known.
std::string Screen::headingSourceName() const {
    if (m_locationAdapter.dataIsSimulated()) {
        return kSimulatedSource;
    }
    switch (m_locationAdapter.headingMode()) {
    case HeadingModeMagnetic:
        return "goodsignalmagnet";
    case HeadingModeAutomatic:
        return m_locationAdapter.headingIsMagnetic() ? "automag" : "autogps";
    case HeadingModeGPS:
        if (m_locationAdapter.gpsHeadingIsStrong()) {
            return "goodsignalgps";
        }
        return m_locationAdapter.gpsHeadingIsAvailable() ? "inacurate" : "nosignal";
    default:
        return {};
    }
}

void Screen::chooseHeadingMode(int mode) {
    playButtonSound();
    m_locationAdapter.setHeadingMode(mode);
    PrefsManager::set(PrefIntegerName::CompassMode, m_locationAdapter.headingMode());
}
