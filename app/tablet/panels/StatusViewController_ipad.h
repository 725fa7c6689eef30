#pragma once

#include "app/screens/status/StatusViewControllerBase.h"

/// The tablet's status screen, the last of the three swipe pages. Its share chooser stands beside the share button,
/// and follows that through a rotation.
class StatusViewController_ipad : public StatusViewControllerBase {
public:
    StatusViewController_ipad();

    void onEvent(int event, long param1, long param2) override;

protected:
    void shareAction() override;
    void saveParkingSpot(const KTNav::Address& address) override;

private:
    void showShareActionSheet();

    std::weak_ptr<KTUI::ActionSheet> m_shareActionSheet;
    bool m_reopensShareActionSheet = false;
};
