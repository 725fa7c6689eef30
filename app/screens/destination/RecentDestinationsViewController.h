#pragma once

#include "app/screens/destination/DestinationListViewController.h"
#include "app/stores/DestinationManager.h"

/// Lists every stored destination.
class RecentDestinationsViewController : public DestinationListViewController {
public:
    RecentDestinationsViewController() : DestinationListViewController("Recents", Sort::LastUsed) {}

protected:
    DestinationList queryDestinations() const override { return DestinationManager::get()->queryRecentDestinations(); }
};
