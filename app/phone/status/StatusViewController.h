#pragma once

#include "app/screens/status/StatusViewControllerBase.h"

/// The phone's status screen, the root of its stack. Beyond what both editions show, it tells how accurate the fix is.
class StatusViewController : public StatusViewControllerBase {
public:
    StatusViewController();

    void updateLocation(const KTNav::Location* location) override;

protected:
    void shareAction() override;
    void saveParkingSpot(const KTNav::Address& address) override;

private:
    KTUI::Outlet<KTUI::Label> m_accuracy{this, "accuracy"};
};
