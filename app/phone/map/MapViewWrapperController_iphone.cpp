#include "app/phone/map/MapViewWrapperController_iphone.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"

namespace {

constexpr float kButtonCap = 23;
constexpr float kPanelGapInLandscape = 5;
/// In portrait the gap is as high as a button, and this more.
constexpr float kPanelGapInPortrait = 10;
/// From the lower left corner of the flag's picture to its foot.
const KTUI::Point kFlagFoot{6, -4};

} // namespace

void MapViewWrapperController_iphone::viewDidLoad() {
    MapViewWrapperController::viewDidLoad();
    m_zibZibCancelButton->stretchBackgroundImages(kButtonCap);
    m_zibZibSelectButton->stretchBackgroundImages(kButtonCap);
    m_zibZibControlPanel->setHidden(true);
    m_zibZibHelpPanel->setHidden(true);
    m_zibZibFlag->setHidden(true);
    m_zibZibAddressLabel->setText({});
    setUsesBlueNextButton(true);
    setNextButtonText(getString("ZibZib_Select"));
    if (m_zibZibOverlay) {
        m_mapViewContainer->insertSubviewBelow(m_zibZibOverlay, m_mapOptionsView);
        m_zibZibOverlay->setFrame(m_mapViewContainer->bounds());
    }
}

void MapViewWrapperController_iphone::updateLayout() {
    if (isZibZibPicker()) {
        m_showBackButton = false;
    }
    MapViewWrapperController::updateLayout();
    m_mapViewContainer->layoutIfNeeded();

    const bool landscape = flow().isLandscape();
    const float gap = landscape ? kPanelGapInLandscape : m_zibZibCancelButton->height() + kPanelGapInPortrait;
    m_zibZibControlPanel->setY(m_zibZibOverlay->height() - m_zibZibControlPanel->height() - gap);
    m_zibZibOverlay->setHidden(!zibZibEnabled());
    m_zibZibControlPanel->setHidden(!zibZibEnabled());
    m_zibZibFlag->setHidden(!zibZibEnabled());
    m_zibZibCancelButton->setHidden(!zibZibEnabled() || !landscape);
    m_zibZibSelectButton->setHidden(!zibZibEnabled() || !landscape);
    m_showNextButton = zibZibEnabled() && !landscape;
    m_showCancelButton = m_showNextButton;
    placeZibZibFlag();
    flow().titleViewController().updateLayout();
}

void MapViewWrapperController_iphone::placeZibZibFlag() {
    const KTUI::Point center =
        m_mapView->bounds().center() +
        KTUI::Point(static_cast<float>(m_mapView->centerOffsetX()), static_cast<float>(m_mapView->centerOffsetY()));
    m_zibZibFlag->setOrigin(center - kFlagFoot - KTUI::Point(0, m_zibZibFlag->height()));
}

void MapViewWrapperController_iphone::setZibZibEnabled(bool enabled) {
    view();
    MapViewWrapperController::setZibZibEnabled(enabled);
    if (enabled) {
        m_autoCenter = false;
        updateAutoCenter();
    }
    updateLayout();
}

void MapViewWrapperController_iphone::setZibZibAddressString(const std::string& text) {
    MapViewWrapperController::setZibZibAddressString(text);
    m_zibZibAddressLabel->setText(text);
}

void MapViewWrapperController_iphone::updateAutoCenter() {
    MapViewWrapperController::updateAutoCenter();
    if (m_autoCenter && zibZibEnabled() && m_mapView) {
        if (const KTNav::GeoPoint here = locationAdapter().getLocation()->getPoint();
            here != m_mapView->centerPoint()) {
            mapViewUserChangedCenterDone(*m_mapView, here);
        }
    }
}

void MapViewWrapperController_iphone::zibZibSelectAction() {
    // Leaving the tool may centre the map on the user again.
    const auto [picked, address] = std::pair(m_mapView->centerPoint(), m_zibZibAddress);
    MapViewWrapperController::zibZibSelectAction();
    if (address) {
        flow().openZibZibDestinationAddress(address);
    } else {
        flow().openZibZibDestination(picked);
    }
}

bool MapViewWrapperController_iphone::pointInside(KTUI::Point point) {
    const auto contains = [&](const KTUI::ViewPtr& button) {
        return button && button->pointInside(button->convertFrom(point, view().get()));
    };
    return contains(m_zibZibSelectButton) || contains(m_zibZibCancelButton);
}
