#pragma once

#include "KTUI/Spinner.h"
#include "app/screens/search/CategoryViewController.h"

class PositionSharer;

/// The first screen: the searches, the traffic map, the way home, and sharing the user's position.
class FindViewController : public CategoryViewController {
public:
    FindViewController() { m_showNavInTitle = true; }

    void didSelectCategory(int tag) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<PositionSharer> m_sharer;
    KTUI::Outlet<KTUI::Spinner> m_shareActivity{this, "shareActivity"};
};
