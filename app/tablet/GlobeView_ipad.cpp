#include "app/tablet/GlobeView_ipad.h"

#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "KTNetwork/NetworkManager.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"

namespace {

using KTNav::LocationManager;
using KTUI::Image;
using State = GlobeView_ipad::State;

constexpr auto kSensor = KTNav::Location::Type::Sensor;
constexpr int kFrameCount = 24;
constexpr double kTurnSeconds = 2.0;
constexpr double kBlinkSeconds = 1.0;
constexpr float kLiftPadding = 40;
constexpr int kOKButton = 1;

Image globeFrame(const char* colour, int number) {
    return Image::named(KTCore::String::formatted("globe_small_%s_ipad.%02d.png", colour, number).str());
}

std::vector<Image> turningGlobe(const char* colour) {
    std::vector<Image> frames;
    for (int number = 1; number <= kFrameCount; ++number) {
        frames.push_back(globeFrame(colour, number));
    }
    return frames;
}

State presentState() {
    if (!LocationManager::isInitialized() || !LocationManager::isTypeEnabled(kSensor)) {
        return State::NoPosition;
    }
    const int bars = LocationManager::getSignalStrength();
    if (bars == 0 || (bars == 1 && !KTNetwork::NetworkManager::isConnected())) {
        return State::NoPosition;
    }
    return LocationManager::hasUsableSignal() ? State::Usable : State::Weak;
}

} // namespace

void GlobeView_ipad::awakeFromLayout() {
    ImageView::awakeFromLayout();
    updateState();
    subscribe({KTNav::EVENT_SIGNAL_STRENGTH_CHANGED, KTNav::EVENT_LOCATION_SERVICE_FAILED});
    setUserInteractionEnabled(true);
}

void GlobeView_ipad::onEvent(int /*event*/, long /*param1*/, long /*param2*/) {
    updateState();
}

void GlobeView_ipad::updateState() {
    setState(presentState());
}

void GlobeView_ipad::setState(State state) {
    if (std::exchange(m_state, state) == state) {
        return;
    }
    switch (state) {
    case State::Usable:
        play(turningGlobe("blue"), kTurnSeconds);
        break;
    case State::Weak:
        play(turningGlobe("red"), kTurnSeconds);
        break;
    case State::NoPosition:
        if (AppDelegate::isTablet()) {
            stopAnimating();
            setImage(Image::named("titlebar_indoor_ipad.png"));
        } else {
            play({globeFrame("red", 1), Image::named("empty.png")}, kBlinkSeconds);
        }
        break;
    case State::Unknown:
        break;
    }
}

void GlobeView_ipad::play(std::vector<Image> images, double seconds) {
    setAnimationImages(std::move(images));
    setAnimationDuration(seconds);
    startAnimating();
}

void GlobeView_ipad::didMoveToWindow() {
    ImageView::didMoveToWindow();
    if (!isAnimating() && m_state != State::NoPosition && AppDelegate::isTablet()) {
        startAnimating();
    }
}

void GlobeView_ipad::touchesBegan(const KTUI::TouchEvent& event) {
    m_touchStartedInside = touchIsInside(event, 0);
}

void GlobeView_ipad::touchesEnded(const KTUI::TouchEvent& event) {
    if (std::exchange(m_touchStartedInside, false) && touchIsInside(event, kLiftPadding)) {
        globeAction();
    }
}

bool GlobeView_ipad::touchIsInside(const KTUI::TouchEvent& event, float padding) const {
    const KTUI::Point point = event.first().locationIn(*this);
    return point.x >= -padding && point.x <= width() + padding && point.y >= -padding && point.y <= height() + padding;
}

void GlobeView_ipad::globeAction() {
    playButtonSound();
    const bool isOutdoors = LocationManager::isTypeEnabled(kSensor);
    KTUI::Alert::present(isOutdoors ? "Switch to Indoor Mode" : "Switch to Outdoor Mode",
                         getString(isOutdoors ? "IndoorModeConfirmMessage" : "OutdoorModeConfirmMessage"),
                         {getString("Cancel"), getString("OK")}, this, [](int button) {
                             if (button == kOKButton) {
                                 LocationManager::enableType(kSensor, !LocationManager::isTypeEnabled(kSensor));
                             }
                         });
}
