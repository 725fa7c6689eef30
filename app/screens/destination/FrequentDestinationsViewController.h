#pragma once

#include "app/screens/destination/DestinationListViewController.h"
#include "app/stores/DestinationManager.h"

/// Lists the destinations that were ever used.
class FrequentDestinationsViewController : public DestinationListViewController {
public:
    FrequentDestinationsViewController() : DestinationListViewController("Frequent", Sort::MostUsed) {}

protected:
    DestinationList queryDestinations() const override {
        return DestinationManager::get()->queryMostUsedDestinations();
    }
};
