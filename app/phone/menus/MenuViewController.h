#pragma once

#include "app/screens/search/CategoryViewController.h"

/// The main menu, which lies over the active screen. Its last row stops guidance, or takes it up again when there is
/// something to resume.
class MenuViewController : public CategoryViewController {
public:
    MenuViewController();

    void didSelectCategory(int tag) override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    void fillRows();
};
