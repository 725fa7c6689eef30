#pragma once

#include "app/screens/destination/DestinationListViewController.h"
#include "app/stores/DestinationManager.h"

/// Lists the destinations that the user has saved.
class SavedDestinationsViewController : public DestinationListViewController {
public:
    SavedDestinationsViewController() : DestinationListViewController("Saved", Sort::MostUsed) {}

protected:
    DestinationList queryDestinations() const override { return DestinationManager::get()->querySavedDestinations(); }
};
