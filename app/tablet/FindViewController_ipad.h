#pragma once

#include "KTUI/Spinner.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/tablet/find/WheelView.h"

class CompactNavView;
class PositionSharer;

/// The tablet's Find screen: the wheel from which every search starts, the name of the present place, and four
/// shortcuts in the corners. While guidance runs, the compact guidance panel lies along its top.
class FindViewController_ipad : public ManagedViewController {
public:
    FindViewController_ipad();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    /// A button in a corner and its caption.
    struct Shortcut {
        Shortcut(KTUI::Owner* owner, const std::string& name);

        KTUI::Outlet<KTUI::Button> button;
        KTUI::Outlet<KTUI::Label> label;
    };

    /// The four shortcuts in one of their two sizes.
    struct Shortcuts {
        Shortcuts(KTUI::Owner* owner, const std::string& prefix);
        void setHidden(bool hidden) const;

        Shortcut traffic;
        Shortcut share;
        Shortcut home;
        Shortcut resumeNav;
    };

    void bindWheel();
    void updateButtons();
    void updateLocationName();
    KTUI::ViewPtr visibleShareButton() const;

    KTUI::Outlet<KTUI::Label> m_currentCityName{this, "currentCityName"};
    KTUI::Outlet<KTUI::Label> m_currentStateName{this, "currentStateName"};
    KTUI::Outlet<KTUI::Label> m_landscapeCityName{this, "landscapeCityName"};
    KTUI::Outlet<KTUI::Spinner> m_wheelShareSpinner{this, "wheelShareSpinner"};
    KTUI::Outlet<WheelView> m_wheelIpad{this, "wheelIpad"};
    KTUI::Outlet<KTUI::View> m_container{this, "container"};
    Shortcuts m_largeShortcuts{this, "wheel"};
    Shortcuts m_compactShortcuts{this, "wheelCompact"};
    std::shared_ptr<CompactNavView> m_compactNav;
    std::shared_ptr<PositionSharer> m_sharer;
};
