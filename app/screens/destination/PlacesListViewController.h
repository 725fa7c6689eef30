#pragma once

#include "app/core/ScreenOpeners.h"
#include "app/screens/destination/FacebookLogInOffer.h"
#include "app/screens/search/SearchResultsListViewController.h"
#include "app/services/social/FacebookLayerDelegate.h"

struct FacebookError;

/// Lists the social network's places around a point, and opens the chosen one for a check-in. On the tablet the first
/// opens by itself. SimpleSearchResultsViewController::withPlacesSearch() makes a screen of it.
class PlacesListViewController : public SearchResultsListViewController, public FacebookLayerDelegate {
public:
    /// Around the receiver's present position, to say that the user is there.
    PlacesListViewController();
    /// Around that address, which is listed first.
    PlacesListViewController(const KTNav::Address& defaultAddress, CheckinAction action);

    void startSearch() override;
    void viewWillAppear(bool animated) override;
    void backAction() override;
    void onEvent(int event, long param1, long param2) override;
    void receivePlaces(const PlaceList& places) override;

protected:
    void didSelectRow(int row) override;

private:
    PlacesListViewController(const KTNav::GeoPoint& center, CheckinAction action);

    void openFirstPlace();
    void onSearchFailed(const FacebookError* error);

    /// One for each row.
    PlaceList m_places;
    /// Null for none.
    std::shared_ptr<Place> m_defaultPlace;
    CheckinAction m_action;
    bool m_searching = false;
    FacebookLogInOffer m_logInOffer;
};
