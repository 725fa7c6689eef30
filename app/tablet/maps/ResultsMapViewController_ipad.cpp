#include "app/tablet/maps/ResultsMapViewController_ipad.h"

#include "KTCore/event/EventManager.h"
#include "app/core/AppDelegate.h"
#include "app/stores/AppEvents.h"
#include "app/tablet/maps/MapMargins.h"

using Screen = ResultsMapViewController_ipad;

namespace {

constexpr KTCore::Vector2f kFlagOffset{12, -21};

} // namespace

Screen::ResultsMapViewController_ipad() : ResultsMapViewControllerBase("ResultsMapView", kFlagOffset) {}

void Screen::viewDidLoad() {
    ResultsMapViewControllerBase::viewDidLoad();
    subscribe({EVENT_SELECTED_DESTINATION_CHANGED});
    m_autoCenter = true;
    updateAutoCenter();
    KTCore::EventManager::broadcastEvent(EVENT_RESULTS_MAP_LOADED);
}

void Screen::onEvent(int event, long param1, long param2) {
    ResultsMapViewControllerBase::onEvent(event, param1, param2);
    if (event == EVENT_SELECTED_DESTINATION_CHANGED) {
        setSelectedDestination(flow().getSelectedDestination());
    }
}

KTUI::Insets Screen::fitMargins(bool /*includesCurrentLocation*/) const {
    return kFlagMargins;
}

void Screen::searchComplete() {
    m_showNextButton = hasResults();
    flow().titleViewController().updateNextButton();
}

void Screen::setError(const std::string& text) {
    m_errorText->setText(text);
    m_errorView->setHidden(false);
}

void Screen::clearError() {
    m_errorView->setHidden(true);
}

void Screen::nextAction() {
    playButtonSound();
    if (const Destination::Ref selected = selectedDestination()) {
        flow().openDestination(selected);
    }
}
