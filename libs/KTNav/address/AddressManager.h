#pragma once

#include "KTCore/math/Vector.h"
#include "KTCore/object/Delegate.h"
#include "KTNav/Context.h"
#include "KTNav/address/Address.h"
#include "KTNav/address/AddressCaps.h"
#include "KTNav/address/AddressCategory.h"
#include "KTNav/address/AddressResults.h"

namespace KTNav {

/// The process-wide address service: place search, geocoding and the offline city database.
///
/// Call on the main thread, except for the queries that take an AddressResults: those block, and run on any thread.
/// The queries that take a delegate run one at a time on a worker. Their delegate hears exactly once, on the main
/// thread, and must take its own references to the addresses it keeps. A new query cancels the pending one of the same
/// delegate, which hears ERROR_CANCELLED. Every query gives ERROR_NO_CONTEXT at once, and never calls its delegate,
/// when the provider it needs is not installed.
class AddressManager {
public:
    using ResultDelegate = KTCore::DelegateTemplate2<void, int, AddressResults*>;

    AddressManager() = delete;

    /// Loads the state names and installs the city database. The navigation library must be running.
    static int initialize(KTCore::Config* config);
    /// Cancels all queries, waiting for a running one, and drops the providers.
    static int shutdown();

    /// Installs the search provider of a type and loads its categories. On failure there is no search provider.
    static int setSearchContext(Context::Type type);
    static int setGeocodeContext(Context::Type type);
    /// AddressCaps bits, 0 when not running. A change is announced with EVENT_ADDRESS_CAPS_CHANGED.
    static int getCaps();

    /// The category with exactly this id, or null. Take a reference to keep it past a change of provider.
    static AddressCategory* findCategory(const char* id);
    /// The version a category file states; 0 when it states none or cannot be read.
    static unsigned getCategoryFileVersion(KTCore::Stream* stream);

    /// The size of the pictures that providers ask their services for; (0, 0) until set.
    static KTCore::Vector2i getPreferedThumbnailSize();
    static void setPreferedThumbnailSize(KTCore::Vector2i size);

    /// The other half of a state's name and abbreviation, ignoring case; null when unknown or not running. Any thread.
    static const char* stateNameToStateAbbreviation(const char* name);
    static const char* stateAbbreviationToStateName(const char* abbreviation);

    /// `startIndex` is the number of results the caller already holds. Text and category may each be null.
    static int search(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
                      const ResultDelegate& delegate);
    static int reverseGeocode(const GeoPoint& point, const ResultDelegate& delegate);
    static int geocode(const Address* address, const ResultDelegate& delegate);
    static int geocode(const char* text, const ResultDelegate& delegate);
    /// `prefix` is in upper case. Country and state may be null.
    static int queryCities(const char* prefix, const char* country, const char* state, int maxCount,
                           const ResultDelegate& delegate);
    static int queryPostalCodes(const char* prefix, const char* country, int maxCount, const ResultDelegate& delegate);

    static int search(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
                      AddressResults* results);
    /// Searches around the place of that name which lies nearest to the user.
    static int search(const char* text, AddressCategory* category, int startIndex, const char* place,
                      AddressResults* results);
    static int reverseGeocode(const GeoPoint& point, AddressResults* results);
    static int geocode(const Address* address, AddressResults* results);
    static int geocode(const char* text, AddressResults* results);
    static int queryCities(const char* prefix, const char* country, const char* state, int maxCount,
                           AddressResults* results);
    static int queryPostalCodes(const char* prefix, const char* country, int maxCount, AddressResults* results);

    /// Cancels the queries whose delegate matches. With `wait`, none of them calls back after this returns.
    static int cancel(const KTCore::DelegateFilter& filter, bool wait);
    /// True while a query whose delegate matches is queued or running.
    static bool isWaitingForResults(const KTCore::DelegateFilter& filter);
};

} // namespace KTNav
