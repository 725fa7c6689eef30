#include "app/tablet/navigation/SpeedSigns.h"

#include "KTNav/KTNav.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/UnitFormatter.h"
#include "app/core/Utilities.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>
#include <array>

namespace GeoMath = KTNav::GeoMath;
using KTNav::LocationManager;
using KTUI::Color;
using KTUI::Image;

namespace {

constexpr const char* kUnknown = "-";
constexpr int kYellowBand = 5;
constexpr float kPlateCap = 16;
constexpr double kSecondsPerHour = 3600;
constexpr std::array kSimulationFactors{1, 2, 4, 8};

struct Palette {
    const char* background;
    /// Lies behind the speed on the combined sign; null for none.
    const char* strip;
    bool hasWhiteInk;

    Color ink() const { return hasWhiteInk ? Color::white() : Color::black(); }
    Image symbol() const { return Image::named(hasWhiteInk ? "maps_speed_icon.png" : "maps_speed_icon_black.png"); }
};

constexpr Palette kDay{"maps_speed_sign_white.png", nullptr, false};
constexpr Palette kNight{"maps_speed_sign.png", nullptr, true};
constexpr Palette kYellow{"maps_speed_sign_yellow.png", "maps_speed_yellow.png", false};
constexpr Palette kRed{"maps_speed_sign_red.png", "maps_speed_red.png", true};

bool isMetric() {
    return KTNav::getUnitSystem() == GeoMath::UnitSystem::Metric;
}

int wholeUnits(double metresPerSecond) {
    const double metresPerHour = metresPerSecond * kSecondsPerHour;
    return static_cast<int>(isMetric() ? GeoMath::metersToKilometers(metresPerHour)
                                       : GeoMath::metersToMiles(metresPerHour));
}

std::string simulationFactor() {
    const int factor = static_cast<int>(PrefsManager::get(PrefFloatName::PreflightSpeed));
    return std::ranges::count(kSimulationFactors, factor) > 0 ? std::to_string(factor) + 'x' : kUnknown;
}

} // namespace

SpeedSigns::SpeedSigns() {
    bindAction("changeSimSpeedAction", &SpeedSigns::changeSimSpeedAction);
    embedLayout("SpeedSigns_ipad");
    setPassesTouchesThrough(true);
}

void SpeedSigns::updateSpeed(double metresPerSecond) {
    std::string text = kUnknown;
    m_speed = 0;
    if (app().guidanceLayer()->isGuidancePreflight()) {
        text = simulationFactor();
    } else if (LocationManager::hasUsableSignal()) {
        m_speed = wholeUnits(metresPerSecond);
        text = UnitFormatter::formatSpeedNumber(metresPerSecond);
    }
    m_currentSpeedLabel->setText(text);
    m_currentSpeedLabel2->setText(text);
    updateSpeedColor();
}

void SpeedSigns::updateSpeedLimit() {
    chooseSign();
    const GuidanceLayer& guidance = *app().guidanceLayer();
    m_speedLimit = 0;
    if (LocationManager::hasUsableSignal() || guidance.isGuidancePreflight()) {
        m_speedLimit = isMetric() ? guidance.speedLimitKPH() : guidance.speedLimit();
    }
    const std::string text = m_speedLimit > 0 ? std::to_string(m_speedLimit) : kUnknown;
    m_speedLimitLabel->setText(text);
    m_speedLimitLabel2->setText(text);
    updateSpeedColor();
}

void SpeedSigns::chooseSign() {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    const bool isDriving = guidance.isGuidanceActive() && !guidance.haveArrived() && !guidance.isGuidancePedestrian();
    const bool showsSpeed = isDriving && PrefsManager::get(PrefBooleanName::ShowCurrentSpeed);
    const bool showsLimit =
        isDriving && !guidance.isGuidanceManual() && PrefsManager::get(PrefBooleanName::ShowSpeedLimit);
    m_combinedSpeedContainer->setHidden(!showsSpeed || !showsLimit);
    m_currentSpeedContainer->setHidden(!showsSpeed || showsLimit);
    m_speedLimitContainer->setHidden(showsSpeed || !showsLimit);
    // Only a simulated drive has a speed to change, so only then does Tab stop at the sign.
    for (const auto& button : {m_simSpeedButton, m_simSpeedButton2}) {
        button->setHidden(!guidance.isGuidancePreflight());
    }
}

void SpeedSigns::setNight(bool isNight) {
    m_isNight = isNight;
    updateSpeedColor();
}

SpeedSigns::Warning SpeedSigns::warningFor(int speed, int limit) {
    if (limit <= 0 || speed <= limit) {
        return Warning::None;
    }
    return speed <= limit + kYellowBand ? Warning::Yellow : Warning::Red;
}

void SpeedSigns::updateSpeedColor() {
    const bool warns = PrefsManager::get(PrefBooleanName::ShowSpeedWarning);
    const Look look{m_isNight, warns ? warningFor(m_speed, m_speedLimit) : Warning::None};
    if (std::exchange(m_shownLook, look) == look) {
        return;
    }
    const Palette& plain = look.isNight ? kNight : kDay;
    m_combinedSpeedBackground->setImage(Image::named(plain.background).stretchable(kPlateCap, kPlateCap));
    m_speedLimitTitle2->setTextColor(plain.ink());
    m_speedLimitLabel2->setTextColor(plain.ink());

    const Palette& overLimit = look.warning == Warning::Yellow ? kYellow : kRed;
    const Palette& palette = look.warning == Warning::None ? plain : overLimit;
    for (const auto& background : {m_currentSpeedBackground, m_speedLimitBackground}) {
        background->setImage(Image::named(palette.background));
    }
    for (const auto& symbol : {m_currentSpeedSymbol, m_combinedSpeedSymbol}) {
        symbol->setImage(palette.symbol());
    }
    for (const auto& label : {m_currentSpeedLabel, m_currentSpeedLabel2, m_speedLimitLabel, m_speedLimitTitle}) {
        label->setTextColor(palette.ink());
    }
    m_speedWarningColor->setImage(palette.strip ? Image::named(palette.strip) : Image());
    m_speedWarningColor->setHidden(!palette.strip);
    m_speedHairline->setHidden(palette.strip != nullptr);
}

std::optional<KTUI::Rect> SpeedSigns::signFrame() const {
    for (const auto& sign : {m_combinedSpeedContainer, m_speedLimitContainer, m_currentSpeedContainer}) {
        if (!sign->isHidden()) {
            return sign->frame().moved(frame().origin());
        }
    }
    return std::nullopt;
}

void SpeedSigns::changeSimSpeedAction() {
    if (app().guidanceLayer()->isGuidancePreflight()) {
        Utilities::incrementSimulationSpeed();
        playButtonSound();
    }
}
