#pragma once

#include "app/screens/search/CategoryViewController.h"

/// The menu of the ways to choose the home. The choice returns to it, unless one was already running below.
class SetupHomeViewController : public CategoryViewController {
public:
    SetupHomeViewController();

    void didSelectCategory(int tag) override;

protected:
    void viewDidLoad() override;
};
