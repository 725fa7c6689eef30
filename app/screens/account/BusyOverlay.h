#pragma once

#include "KTUI/Label.h"
#include "KTUI/Outlet.h"

/// Covers a screen while it waits for the account service. It is a member of a screen whose layout ends by including
/// "AccountActivityView". Its close button hides it and leaves the request running.
class BusyOverlay {
public:
    explicit BusyOverlay(KTUI::Owner* screen);
    BusyOverlay(const BusyOverlay&) = delete;
    BusyOverlay& operator=(const BusyOverlay&) = delete;

    /// Without a title it keeps the one that it has.
    void showActivityView();
    void showActivityView(const std::string& title);
    void hideActivityView();
    /// From showing to hiding, even if the user has closed the overlay meanwhile.
    bool isWaiting() const { return m_isWaiting; }

private:
    void activityCloseAction();

    KTUI::Outlet<KTUI::View> m_activityView;
    KTUI::Outlet<KTUI::Label> m_activityTitle;
    bool m_isWaiting = false;
};
