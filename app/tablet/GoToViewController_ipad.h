#pragma once

#include "app/flow/GoToMenu.h"
#include "app/screens/search/CategoryViewController.h"

/// The ways to choose a destination, as the left pane. The screen of the chosen row replaces whatever is beside it.
class GoToViewController_ipad : public CategoryViewController {
public:
    GoToViewController_ipad();

    void didSelectCategory(int tag) override;
    void viewDidAppear(bool animated) override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    /// The row that stays marked while the contact picker is up.
    int m_lastSelection = GOTO_HOME;
};
