#pragma once

#include "app/screens/destination/DestinationListViewController.h"
#include "app/stores/DestinationManager.h"

/// Lists the user's favourites.
class FavoriteDestinationsViewController : public DestinationListViewController {
public:
    FavoriteDestinationsViewController() : DestinationListViewController("Favorites", Sort::MostUsed) {}

protected:
    DestinationList queryDestinations() const override {
        return DestinationManager::get()->queryFavoriteDestinations();
    }
};
