#pragma once

#include "KTUI/Button.h"
#include "KTUI/ImageView.h"
#include "KTUI/Outlet.h"
#include "KTUI/RotationPolicy.h"
#include "app/core/ScreenOpeners.h"
#include "app/screens/base/TitleViewControllerBase.h"

class CompactNavView;

/// The phone's root controller. In portrait the screens lie below its title strip. In landscape there is no strip:
/// the screens take the whole height and show their own back and Next buttons, and only the menu and map buttons
/// remain, in the two top corners.
///
/// Its view may be loaded before the application is initialised and while there is no screen yet.
class TitleViewController : public TitleViewControllerBase, public KTUI::RotationPolicy {
public:
    static constexpr float kStripHeight = 42;
    /// What the two buttons take of the top edge.
    static inline const KTUI::Insets kCorners{0, 48, 0, 42};

    TitleViewController();

    KTUI::ViewPtr contentView() override;
    KTUI::ViewPtr topContentView() override;
    /// Both make the view fill the layer.
    void addContentView(const KTUI::ViewPtr& screenView) override;
    void addContentViewOnTop(const KTUI::ViewPtr& screenView) override;
    /// Over the title strip too.
    void addModalView(const KTUI::ViewPtr& modalView, bool resize = true) override;

    /// The strip shows the title of the screen that it describes, which may be the menu above the active one.
    void setTitle(const std::string& title) override;
    void setActiveController(const ScreenPtr& screen) override;
    void updateNextButton() override { updateLayout(); }
    void updateLayout() override;

    // The strip has no room for these: each of the phone's maps carries its own controls.
    void setMapZoomInEnabled(bool /*enabled*/) override {}
    void setMapZoomOutEnabled(bool /*enabled*/) override {}
    void setMapOrientation(int /*mode*/, bool /*autoCenter*/) override {}
    void setMapOptionsIsHidden(bool /*hidden*/) override {}

    /// As the preference OrientationMode has it.
    bool allowsOrientation(KTUI::Orientation orientation) const override;
    void willAnimateRotationToInterfaceOrientation(KTUI::Orientation orientation) override;
    void onEvent(int event, long param1, long param2) override;

private:
    void layOutContent(const ManagedViewController& screen);
    void dressCorners(bool inStrip);
    void updateButtons(const ManagedViewController& screen);
    void updateTitleArea(const ManagedViewController& screen);
    void showPanel(std::shared_ptr<CompactNavView>& panel, bool isFull, bool shown);
    bool describesMainMap() const;
    void obeyOrientationMode() const;

    void mapAction() const;

    KTUI::Outlet<KTUI::View> m_content{this, "content"};
    KTUI::Outlet<KTUI::View> m_topContent{this, "topContent"};
    KTUI::Outlet<KTUI::View> m_strip{this, "titleStrip"};
    KTUI::Outlet<KTUI::ImageView> m_topBorder{this, "topBorder"};
    KTUI::Outlet<KTUI::View> m_titleArea{this, "titleArea"};
    KTUI::Outlet<KTUI::Label> m_titleLabel{this, "titleLabel"};
    KTUI::Outlet<KTUI::Button> m_backButton{this, "titleBackButton"};
    KTUI::Outlet<KTUI::Button> m_nextButton{this, "titleNextButton"};
    KTUI::Outlet<KTUI::Button> m_menuButton{this, "menuButton"};
    KTUI::Outlet<KTUI::Button> m_mapButton{this, "mapButton"};
    KTUI::Outlet<KTUI::View> m_mapButtonRoom{this, "mapButtonRoom"};
    /// Each is made when it is first due.
    std::shared_ptr<CompactNavView> m_cyclePanel;
    std::shared_ptr<CompactNavView> m_fullPanel;
    std::weak_ptr<ManagedViewController> m_screen;
    bool m_followsNightLook = false;
};
