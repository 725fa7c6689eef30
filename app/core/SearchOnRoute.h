#pragma once

#include "KTNav/address/AddressManager.h"
#include "KTNav/route/Route.h"

/// Finds places along a route, ahead of the user, a page at a time. The services only search around one point, so it
/// chains searches, each at the edge of what the one before covered, and merges their results, keeping those near
/// the route and not behind the user. Main thread only.
class SearchOnRoute {
public:
    /// After this many searches a page goes out with what it holds, even short of a page size, so that no page keeps
    /// the user waiting on a walk of many small steps. A page that says there is more is never empty.
    static constexpr int kMostSearchesPerPage = 4;

    SearchOnRoute() = default;
    SearchOnRoute(const SearchOnRoute&) = delete;
    SearchOnRoute& operator=(const SearchOnRoute&) = delete;
    /// The delegate hears no more.
    ~SearchOnRoute();

    /// Starts a new search when the caller holds no results, and otherwise goes on with the present one. Text and
    /// category may each be null. After 0 the delegate gets one page, which lives only during the call, with the
    /// result code of the last reply; after an error it gets none.
    int search(const char* text, KTNav::AddressCategory* category, int resultsHeld, KTNav::Route* route,
               const KTNav::AddressManager::ResultDelegate& delegate);

private:
    int searchAroundSample();
    void onAddressResults(int result, KTNav::AddressResults* reply);
    double merge(const KTNav::AddressResults& reply);
    bool liesAhead(const KTNav::GeoPoint& place) const;
    bool advance(double radiusMetres);
    void deliverPage(int result, const KTNav::GeoPoint& center, bool routeGoesOn);
    int undeliveredCount() const { return m_collected.getCount() - m_deliveredCount; }
    const KTNav::GeoPoint& samplePoint() const { return m_route->getGeometry()[m_sampleIndex]; }

    KTCore::ObjectRef<KTNav::Route> m_route;
    /// The route point around which the search is.
    int m_sampleIndex = 0;
    /// Where on the route the user was when the search began.
    KTNav::Route::Position m_user;
    /// The searches made since the caller last asked for a page.
    int m_pageSearchCount = 0;
    KTCore::String m_text;
    KTCore::ObjectRef<KTNav::AddressCategory> m_category;
    KTNav::AddressManager::ResultDelegate m_delegate;
    KTNav::AddressList m_collected;
    int m_deliveredCount = 0;
};
