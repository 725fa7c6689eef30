#pragma once

#include "app/screens/destination/DestinationListViewController.h"
#include "app/stores/DestinationManager.h"

/// Lists the saved parking spots, each with its street.
class ParkingSpotListViewController : public DestinationListViewController {
public:
    ParkingSpotListViewController() : DestinationListViewController("ParkingSpotList", Sort::LastUsed) {
        m_showSecondLine = true;
    }

protected:
    void viewDidLoad() override {
        DestinationListViewController::viewDidLoad();
        m_tableView->setRowHeight(kRowHeight);
    }

    DestinationList queryDestinations() const override {
        return DestinationManager::get()->queryParkingSpotDestinations();
    }

private:
    static constexpr float kRowHeight = 64;
};
