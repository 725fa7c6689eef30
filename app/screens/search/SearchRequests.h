#pragma once

#include "KTNav/address/AddressResults.h"
#include "app/screens/search/SearchQuery.h"

#include <functional>
#include <memory>

class SearchOnRoute;

/// Sends the requests of one list of results, one at a time: a new one replaces the one that is pending. Each is
/// answered once, a refused one at once with the code of the refusal. Main thread only.
class SearchRequests {
public:
    using Completion = std::function<void(int result, const KTNav::AddressResults& answer)>;

    explicit SearchRequests(Completion completion);
    /// The completion hears no more.
    ~SearchRequests();

    void requestPage(const SearchQuery& query, int resultsHeld);
    /// Asks the route service too for an address. The geocoder is the whole application's, so it is switched back as
    /// soon as this round is over, however it ends.
    void startSecondRound(const KTNav::Address& address);
    bool inSecondRound() const { return m_inSecondRound; }
    void endSecondRound();
    void cancel();

private:
    int send(const SearchQuery& query, int resultsHeld);
    int sendNearby(const SearchQuery& query, int resultsHeld);
    int geocode(const KTNav::Address& address);
    int geocode(const char* text);
    void answerIfRefused(int result);
    void onAddressResults(int result, KTNav::AddressResults* answer);

    Completion m_completion;
    std::unique_ptr<SearchOnRoute> m_routeSearch;
    bool m_inSecondRound = false;
};
