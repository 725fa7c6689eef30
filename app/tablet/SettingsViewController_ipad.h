#pragma once

#include "app/screens/search/CategoryViewController.h"

/// The left pane of the settings. A row replaces the right pane with its screen.
class SettingsViewController_ipad : public CategoryViewController {
public:
    SettingsViewController_ipad();

    void didSelectCategory(int tag) override;

protected:
    void viewDidLoad() override;
};
