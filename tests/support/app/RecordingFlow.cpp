#include "tests/support/app/RecordingFlow.h"

#include "KTCore/event/EventManager.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/URLHandler.h"
#include "app/stores/AppEvents.h"
#include "tests/support/audio/TestAudio.h"

#include <gtest/gtest.h>

namespace Testing {

namespace {

std::string at(const KTNav::GeoPoint& point) {
    return KTCore::String::formatted(" at %.3f,%.3f", point.getLatitude(), point.getLongitude()).str();
}

} // namespace

void RecordingTitle::addModalView(const KTUI::ViewPtr& modal, bool resize) {
    if (resize) {
        modal->setFrame(view()->bounds());
    }
    view()->addSubview(modal);
}

void RecordingFlow::startSplash() {
    app().window()->setRootViewController(title);
}

void RecordingFlow::appInitDone() {
    m_isReady = true;
    KTCore::EventManager::broadcastEvent(EVENT_APP_READY);
    if (app().urlHandler().hasUrl()) {
        app().urlHandler().openUrl();
    } else {
        app().guidanceLayer()->startAutoGuidance();
    }
}

bool RecordingFlow::isTablet() const {
    return AppDelegate::isTablet();
}

KTUI::Orientation RecordingFlow::orientation() const {
    return KTUI::Application::orientation();
}

void RecordingFlow::addAlertView(std::shared_ptr<KTUI::Alert> alert) {
    alert->show();
}

void RecordingFlow::openSearchResults(const std::string& text, const KTNav::GeoPoint& center) {
    calls.push_back("search " + text + at(center));
}

void RecordingFlow::openDestinationWithGeoPointSearch(const KTNav::GeoPoint& point, const std::string& name, bool) {
    calls.push_back("place " + name + at(point));
}

void RecordingFlow::openDestinationWithAddressSearch(KTNav::Address* address, bool) {
    calls.push_back("address " + address->toString(false).str());
}

void RecordingServices::startVoices() {
    EXPECT_EQ(TestAudio::useStandardVoice(), 0);
}

} // namespace Testing
