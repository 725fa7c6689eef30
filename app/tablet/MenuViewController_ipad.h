#pragma once

#include "KTUI/FocusReturn.h"
#include "app/screens/base/ManagedViewController.h"

#include <array>

/// The tablet's main menu: two columns of items that slide in from the sides, row by row, over the darkened screen.
/// It animates its own opening and closing; make a new one for each opening.
class MenuViewController_ipad : public ManagedViewController {
public:
    MenuViewController_ipad();

    void setVisible(bool visible) override;
    void startCloseAnimation(KTUI::Callback<void()> completion) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    struct Row {
        KTUI::Outlet<KTUI::View> left;
        KTUI::Outlet<KTUI::View> right;
    };

    /// The keys that opened the menu go on in it, rather than through the bar behind it.
    void takeFocusFromBar();
    /// A menu that closed on the screen it opened over hands the keys back to the control that opened it, so the user
    /// goes on from the bar rather than from nothing.
    void giveFocusBack(bool keysStayedHere);
    bool keysAreInMenu();
    void updateButtons();
    void initializeButtonPositions(bool open);
    void placeRow(const Row& row, bool open);
    void slide(bool open, const KTUI::Callback<void()>& completion);

    std::array<Row, 4> m_rows{{{{this, "findContainer"}, {this, "gotoContainer"}},
                               {{this, "turnsContainer"}, {this, "listContainer"}},
                               {{this, "compassContainer"}, {this, "statusContainer"}},
                               {{this, "stopNavContainer"}, {this, "settingsContainer"}}}};
    KTUI::Outlet<KTUI::View> m_menuBackground{this, "menuBackground"};
    KTUI::Outlet<KTUI::View> m_ipadView{this, "ipadView"};
    KTUI::Outlet<KTUI::Button> m_stopNavButton{this, "stopNavButton"};
    KTUI::Outlet<KTUI::Label> m_stopNavLabel{this, "stopNavLabel"};
    KTUI::FocusReturn m_focusReturn;
};
