#pragma once

#include "KTUI/Button.h"
#include "KTUI/Spinner.h"
#include "app/core/GuidanceAttempt.h"
#include "app/screens/base/ModalViewController.h"
#include "app/screens/map/PointLookup.h"

#include <array>
#include <optional>

/// Asks where guidance is to start when the position is too weak: from the last good fix, from the estimated position,
/// after waiting for a signal, or as a simulated drive. Each choice starts guidance again and closes the dialog.
///
/// An edition supplies the layout, in which every outlet is optional and the actions have their methods' names.
class LowSignalDialog : public ModalViewController {
public:
    void lastKnownGPSFixAction() { startFrom(m_places[kLastKnown].point); }
    void currentLocationAction() { startFrom(m_places[kEstimated].point); }
    void waitForSignalAction();
    void simulateAction();
    void helpAction();
    void cancelAction();

    /// The street, the separator and the town, of which empty parts are left out; never empty.
    static std::string stringForAddress(const KTNav::Address& address, const std::string& separator);

protected:
    /// The separator stands between the two lines of an address, and between latitude and longitude.
    LowSignalDialog(const std::string& layoutName, GuidanceAttempt attempt, std::string separator);

    void viewDidLoad() override;

private:
    enum PlaceIndex { kLastKnown, kEstimated, kPlaceCount };

    /// A position to start from, and the views that offer it.
    struct Place {
        Place(LowSignalDialog* dialog, const char* buttonName, const char* labelName, const char* activityName,
              const char* missingTextKey);

        KTUI::Outlet<KTUI::Button> button;
        KTUI::Outlet<KTUI::Label> label;
        KTUI::Outlet<KTUI::Spinner> activity;
        const char* missingKey;
        KTNav::GeoPoint point;
        /// Set once the lookup has ended, either way.
        std::optional<std::string> text;

        bool isPending() const { return point.isValid() && !text; }
    };

    Place* firstPendingPlace();
    void makeNextRequest();
    void onAddressResult(const KTNav::Address* address);
    void updateDisplay();
    void startFrom(const KTNav::GeoPoint& point);
    void startAndClose();

    GuidanceAttempt m_guidanceAttempt;
    std::string m_separator;
    std::array<Place, kPlaceCount> m_places;
    PointLookup m_lookup;
};
