#pragma once

#include "KTCore/object/ObjectRef.h"

#include <functional>
#include <memory>
#include <string>

namespace KTNav {
class Address;
class AddressCategory;
class GeoPoint;
class GuidanceLog;
} // namespace KTNav

class Destination;
class ManagedViewController;
class Place;
struct GuidanceAttempt;

using ScreenPtr = std::shared_ptr<ManagedViewController>;

/// What a check-in says of the user and the place.
enum class CheckinAction { NavigatingTo = 1, At = 2 };

/// The ways in which one screen opens another without knowing its class. An edition that lacks a screen does nothing.
class ScreenOpeners {
public:
    virtual ~ScreenOpeners() = default;

    // Searching.
    virtual void openSearch() {}
    virtual void openSearchResults(const std::string& /*text*/, const KTNav::GeoPoint& /*center*/) {}
    virtual void openSearchResults(const std::string& /*text*/, KTNav::AddressCategory* /*category*/) {}
    virtual void openSearchCategory(KTNav::AddressCategory* /*category*/) {}
    virtual void openSearchCategoryName(const std::string& /*identifier*/) {}
    virtual void openWikiSearch() {}
    virtual void openAddressMenu() {}
    virtual void openAddressSearch() {}
    /// The same form, filled with what is known.
    virtual void openAddressForm(const KTNav::Address& /*address*/) {}
    virtual void openIntersectionSearch() {}
    virtual void openLatLonSearch() {}
    virtual void openCityNameSearch() {}
    virtual void openZipCodeSearch() {}
    virtual void openAddressResults(const KTNav::Address& /*address*/) {}
    virtual void openCityNameResult(const std::string& /*city*/) {}
    virtual void openAddressBook() {}
    virtual void openContactsList() {}
    virtual void openHomeSelection() {}
    virtual void openOriginSelection() {}

    // Destinations.
    virtual void openDestination(Destination* /*destination*/) {}
    virtual void openDestinationWithGeoPointSearch(const KTNav::GeoPoint& /*point*/, const std::string& /*name*/,
                                                   bool /*save*/) {}
    virtual void openDestinationWithAddressSearch(KTNav::Address* /*address*/, bool /*save*/) {}
    virtual void openContactAddress(KTNav::Address* /*address*/, const std::string& /*name*/) {}
    virtual void openHomeLocation() {}
    virtual void openHomeNavigate() {}
    virtual void openCurrentLocation() {}
    virtual void openLatLonResult(const KTNav::GeoPoint& /*point*/) {}
    virtual void openZipCodeResult(const std::string& /*postalCode*/) {}
    virtual void openRecentDestinations() {}
    virtual void openFrequentDestinations() {}
    virtual void openFavoriteDestinations() {}
    virtual void openSavedDestinations() {}
    virtual void openParkingSpotList() {}
    virtual void openEditFavorite(Destination* /*destination*/) {}
    virtual void closeEditFavorite() {}
    /// Closes the editor and the destination screen under it.
    virtual void deletedFavorite() {}
    virtual void openDestinationURL(const std::string& /*url*/, const std::string& /*title*/,
                                    Destination* /*destination*/) {}
    virtual void openDestinationMap(Destination* /*destination*/) {}
    virtual void openShareDestinationEmailComposer(Destination* /*destination*/, bool /*fromMyPosition*/) {}

    // Picking a point on the map.
    virtual void openZibZibDestinationTool() {}
    virtual void openZibZibDestinationToolAtPoint(const KTNav::GeoPoint& /*point*/) {}
    virtual void openZibZibDestination(const KTNav::GeoPoint& /*point*/) {}
    virtual void openZibZibDestinationAddress(KTNav::Address* /*address*/) {}

    // Navigating.
    virtual void openNavigateOptions(Destination* /*destination*/) {}
    virtual void openPreloadMaps(Destination* /*destination*/) {}
    virtual void openWaypointChoice(Destination* /*destination*/) {}
    virtual void openLowSignalNavigationWarning(const GuidanceAttempt& /*attempt*/) {}
    virtual void openEditRoute() {}
    virtual void openTrafficMap() {}
    /// Asks once whether traffic probes may be sent.
    virtual void showProbeOptIn() {}

    // Check-ins.
    virtual void openCheckins() {}
    virtual void openSearchResultsPlaces() {}
    virtual void openSearchResultsPlacesWithDefaultAddress(const KTNav::Address& /*address*/,
                                                           CheckinAction /*action*/) {}
    virtual void openPublishCheckinWithAction(CheckinAction /*action*/, std::shared_ptr<Place> /*place*/) {}
    virtual void openPublishCheckinWithAction(CheckinAction /*action*/, const KTNav::Address& /*address*/) {}

    // Settings and help.
    virtual void openSettingsGeneral() {}
    virtual void openSettingsDriving() {}
    virtual void openSettingsMaps() {}
    virtual void openSettingsAudio() {}
    virtual void openSettingsAudioTTS() {}
    virtual void openSettingsHelp() {}
    virtual void openSettingsAbout() {}
    virtual void openSettingsThirdParty() {}
    virtual void openSettingsId() {}
    virtual void openSettingsChangeId() {}
    virtual void openSettingsChangePassword() {}
    virtual void openSettingsDeviceList() {}
    virtual void openVoiceProductList() {}
    virtual void openLogFileList() {}
    virtual void openFeedbackForm() {}
    virtual void openFeedbackFormWithLog(KTNav::GuidanceLog* /*log*/) {}
    virtual void openEULA() {}
    virtual void openFAQ() {}
    virtual void openTextEntry(const std::string& /*text*/, std::function<void(const std::string&)> /*onDone*/) {}
    /// Leaves the application for the program that handles the address.
    virtual void openExternalURL(const std::string& /*url*/) {}

    // The account modal: one screen at a time, over everything.
    virtual void openIdFrontPage() {}
    virtual void openIdFrontPage(bool /*isReminder*/) {}
    virtual void openLogin(bool /*backIsPop*/) {}
    virtual void openRegister(bool /*backIsPop*/) {}
    virtual void openForgotPassword() {}
    virtual void openDeviceList() {}
    virtual void popAccountModal() {}
};
