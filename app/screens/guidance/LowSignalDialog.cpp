#include "app/screens/guidance/LowSignalDialog.h"

#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"
#include "app/screens/base/ModalWebPageViewController.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>

namespace {

constexpr int kCoordinateDecimals = 4;

std::string joined(const std::string& first, const std::string& separator, const std::string& second) {
    return first.empty() || second.empty() ? first + second : first + separator + second;
}

std::string stringForPoint(const KTNav::GeoPoint& point, const std::string& separator) {
    return UnitFormatter::formatLatitude(point.getLatitude(), kCoordinateDecimals) + separator +
           UnitFormatter::formatLongitude(point.getLongitude(), kCoordinateDecimals);
}

} // namespace

LowSignalDialog::Place::Place(LowSignalDialog* dialog, const char* buttonName, const char* labelName,
                              const char* activityName, const char* missingTextKey)
    : button(dialog, buttonName), label(dialog, labelName), activity(dialog, activityName), missingKey(missingTextKey) {
}

LowSignalDialog::LowSignalDialog(const std::string& layoutName, GuidanceAttempt attempt, std::string separator)
    : ModalViewController(layoutName), m_guidanceAttempt(std::move(attempt)),
      m_separator(std::move(separator)), m_places{Place(this, "lastKnownGPSFixButton", "lastKnownAddressLabel",
                                                        "lastKnownAddressActivity", "NavigateLowSignal_NoLastKnownPos"),
                                                  Place(this, "currentLocationButton", "currentAddressLabel",
                                                        "currentAddressActivity", "NavigateLowSignal_NoEstimatedPos")} {
    bindAction("lastKnownGPSFixAction", &LowSignalDialog::lastKnownGPSFixAction);
    bindAction("currentLocationAction", &LowSignalDialog::currentLocationAction);
    bindAction("waitForSignalAction", &LowSignalDialog::waitForSignalAction);
    bindAction("simulateAction", &LowSignalDialog::simulateAction);
    bindAction("helpAction", &LowSignalDialog::helpAction);
    bindAction("cancelAction", &LowSignalDialog::cancelAction);
    setFullscreen(true);
    setShadeBackground(!flow().isTablet());

    m_places[kLastKnown].point = PrefsManager::get(PrefGeopointName::LastKnownGPSFix);
    m_places[kEstimated].point = KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor);
    m_lookup.onResult = [this](const KTNav::Address* address, const std::string&) { onAddressResult(address); };
    makeNextRequest();
}

void LowSignalDialog::viewDidLoad() {
    ModalViewController::viewDidLoad();
    updateDisplay();
}

LowSignalDialog::Place* LowSignalDialog::firstPendingPlace() {
    const auto place = std::ranges::find_if(m_places, &Place::isPending);
    return place == m_places.end() ? nullptr : &*place;
}

void LowSignalDialog::makeNextRequest() {
    if (const Place* place = firstPendingPlace()) {
        m_lookup.start(place->point);
    }
}

void LowSignalDialog::onAddressResult(const KTNav::Address* address) {
    Place& place = *firstPendingPlace();
    place.text = address ? stringForAddress(*address, m_separator) : stringForPoint(place.point, m_separator);
    if (isViewLoaded()) {
        updateDisplay();
    }
    makeNextRequest();
}

std::string LowSignalDialog::stringForAddress(const KTNav::Address& address, const std::string& separator) {
    const std::string region = joined(address.getStateAbbreviation(), " ", address.getPostalCode());
    const std::string text = joined(address.getStreet(), separator, joined(address.getCity(), ", ", region));
    return text.empty() ? "Unknown Address" : text;
}

void LowSignalDialog::updateDisplay() {
    for (const Place& place : m_places) {
        place.activity->setAnimating(place.isPending());
        if (place.point.isValid()) {
            place.label->setText(place.text.value_or(getString("NavigateLowSignal_Calculating")));
        } else {
            place.label->setText(getString(place.missingKey));
            place.label->setTextColor(KTUI::Theme::kSecondaryText);
            place.button->setEnabled(false);
        }
    }
}

void LowSignalDialog::startFrom(const KTNav::GeoPoint& point) {
    m_guidanceAttempt.startPoint = point;
    m_guidanceAttempt.waitForSignal = false;
    startAndClose();
}

void LowSignalDialog::waitForSignalAction() {
    m_guidanceAttempt.startPoint = {};
    m_guidanceAttempt.waitForSignal = true;
    startAndClose();
}

void LowSignalDialog::simulateAction() {
    m_guidanceAttempt.preflight = true;
    m_guidanceAttempt.manual = false;
    startAndClose();
}

// While the dialog slides out, its choice has been made and stands.

void LowSignalDialog::startAndClose() {
    if (isClosing()) {
        return;
    }
    playButtonSound();
    app().guidanceLayer()->startGuidance(m_guidanceAttempt);
    close();
}

void LowSignalDialog::cancelAction() {
    if (isClosing()) {
        return;
    }
    playButtonSound();
    app().guidanceLayer()->stopGuidance();
    close();
}

void LowSignalDialog::helpAction() {
    playButtonSound();
    ModalWebPageViewController::withBundleURL("faq.html#gps", getString("GPSSignalHelp_Title"))->open();
}
