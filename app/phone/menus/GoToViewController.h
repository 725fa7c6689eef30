#pragma once

#include "app/screens/search/CategoryViewController.h"

/// The ways to choose a destination.
class GoToViewController : public CategoryViewController {
public:
    GoToViewController() { m_showNavInTitle = true; }

    void didSelectCategory(int tag) override;

protected:
    void viewDidLoad() override;
};
