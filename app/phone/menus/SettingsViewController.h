#pragma once

#include "app/screens/search/CategoryViewController.h"

/// The menu of the settings screens.
class SettingsViewController : public CategoryViewController {
public:
    SettingsViewController() { m_showNavInTitle = true; }

    void didSelectCategory(int tag) override;

protected:
    void viewDidLoad() override;
};
