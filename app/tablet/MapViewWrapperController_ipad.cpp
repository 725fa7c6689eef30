#include "app/tablet/MapViewWrapperController_ipad.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/stores/Destination.h"

#include <cmath>

namespace {

constexpr float kPanelHeight = 102;
constexpr float kNarrowPanelHeight = 152;
constexpr float kPanelBottomMargin = 64;
constexpr float kSideMargin = 22;
constexpr float kPickerInset = 14;
constexpr float kButtonBottomMargin = 18;
/// From the lower left corner of the flag's picture to its foot.
constexpr float kFlagFootX = 6;
constexpr float kFlagFootRise = 4;

} // namespace

void MapViewWrapperController_ipad::viewDidLoad() {
    MapViewWrapperController::viewDidLoad();
    updateZibZibPanel();
    if (isZibZibPicker()) {
        m_showNextButton = true;
        setNextButtonText(getString("Next"));
    }
}

void MapViewWrapperController_ipad::updateZibZibPanel() {
    if (!m_zibZibControlPanel) {
        return;
    }
    layOutZibZibPanel();
    placeZibZibFlag();
    m_zibZibControlPanel->setHidden(!zibZibEnabled());
    m_zibZibFlag->setHidden(!zibZibEnabled());
}

void MapViewWrapperController_ipad::layOutZibZibPanel() {
    m_mapViewContainer->layoutIfNeeded();
    const bool stacksButtons = m_isMapViewNarrow && !isZibZibPicker();
    const float height = stacksButtons ? kNarrowPanelHeight : kPanelHeight;
    const float y = m_zibZibControlPanel->superview()->height() - kPanelBottomMargin - height;
    Utilities::setYAndHeight(y, height, m_zibZibControlPanel.get());

    const float besideAddress = stacksButtons ? kSideMargin : 2 * kSideMargin + m_zibZibSelectButton->width();
    const float inset = isZibZibPicker() ? kPickerInset : besideAddress;
    Utilities::setXAndWidth(inset, m_zibZibControlPanel->width() - 2 * inset, m_zibZibAddressPanel.get());

    for (const auto& button : {m_zibZibSelectButton, m_zibZibCancelButton}) {
        const float room = height - button->height();
        button->setY(stacksButtons ? room - kButtonBottomMargin : std::floor(room / 2));
        button->setHidden(isZibZibPicker());
    }
}

void MapViewWrapperController_ipad::placeZibZibFlag() {
    const float footY = static_cast<float>(m_mapView->centerOffsetY()) + m_mapView->height() / 2;
    m_zibZibFlag->setOrigin(
        {m_mapViewContainer->width() / 2 - kFlagFootX, footY - m_zibZibFlag->height() + kFlagFootRise});
}

void MapViewWrapperController_ipad::setZibZibEnabled(bool enabled) {
    MapViewWrapperController::setZibZibEnabled(enabled);
    if (enabled) {
        m_autoCenter = false;
        updateAutoCenter();
    }
    updateZibZibPanel();
}

void MapViewWrapperController_ipad::setZibZibAddressString(const std::string& text) {
    MapViewWrapperController::setZibZibAddressString(text);
    m_zibZibAddressLabel->setText(text);
}

void MapViewWrapperController_ipad::zibZibSelectAction() {
    // Leaving the tool may centre the map on the user again.
    const KTNav::GeoPoint point = m_mapView->centerPoint();
    const KTCore::ObjectRef<KTNav::Address> address = m_zibZibAddress;
    MapViewWrapperController::zibZibSelectAction();

    if (isZibZibPicker() && address) {
        flow().openDestination(KTCore::makeRef<Destination>(*address));
    } else if (isZibZibPicker()) {
        flow().openLatLonResult(point);
    } else if (address) {
        flow().openZibZibDestinationAddress(address);
    } else {
        flow().openZibZibDestination(point);
    }
}

void MapViewWrapperController_ipad::updateAutoCenter() {
    MapViewWrapperController::updateAutoCenter();
    if (!m_autoCenter || !zibZibEnabled() || !m_mapView) {
        return;
    }
    const KTNav::GeoPoint position = locationAdapter().getLocation()->getPoint();
    if (position != m_mapView->centerPoint()) {
        mapViewUserChangedCenterDone(*m_mapView, position);
    }
}
