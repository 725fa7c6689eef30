#pragma once

#include "KTUI/FocusReturn.h"
#include "app/screens/search/CategoryViewController.h"

/// The main menu, which lies over the active screen. Its last row stops guidance, or takes it up again when there is
/// something to resume. Opened by keys, it takes them into its rows; closed over the same screen, it gives them back to
/// the menu button.
class MenuViewController : public CategoryViewController {
public:
    MenuViewController();

    void didSelectCategory(int tag) override;
    void onEvent(int event, long param1, long param2) override;
    void setActive(bool active) override;

protected:
    void viewDidLoad() override;

private:
    void fillRows();
    void takeFocusFromBar();

    KTUI::FocusReturn m_focusReturn;
};
