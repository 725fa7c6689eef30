#pragma once

#include "app/screens/search/CategoryViewController.h"

/// The menu of the ways to choose where a route starts. The choice returns to it, unless one was already running below.
class SelectOriginViewController : public CategoryViewController {
public:
    SelectOriginViewController();

    void didSelectCategory(int tag) override;

protected:
    void viewDidLoad() override;

private:
    /// The tag of the row whose screen is open beside the menu.
    int m_lastSelection;
};
