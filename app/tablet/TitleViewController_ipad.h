#pragma once

#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "app/screens/base/TitleViewControllerBase.h"

class IpodViewController_ipad;
class TitleButtonBar;

/// The tablet's root controller: the button bar, the content area below it with the menu's layer above that, the two
/// title views that the flow controller moves about in the content area, and the music panel.
///
/// Its view may be loaded before the application is initialised and while there is no screen yet.
class TitleViewController_ipad : public TitleViewControllerBase {
public:
    TitleViewController_ipad();

    KTUI::ViewPtr contentView() override { return loaded(m_content); }
    KTUI::ViewPtr topContentView() override { return loaded(m_topContent); }
    KTUI::ViewPtr splitTitleView() override { return loaded(m_splitTitleView); }
    KTUI::ViewPtr fullTitleView() override { return loaded(m_fullTitleView); }

    /// Both make the view fill the layer and put it behind those already there.
    void addContentView(const KTUI::ViewPtr& screenView) override;
    void addTopContentView(const KTUI::ViewPtr& screenView) override;

    void setTitle(const std::string& title) override;
    /// Describes the flow controller's active screen whatever is passed, so the menu leaves the titles as they are.
    void setActiveController(const std::shared_ptr<ManagedViewController>& screen) override;
    void updateNextButton() override;
    KTUI::ViewPtr nextButton() override;
    void updateLayout() override;
    void enableTitleBarShadow() override;
    void disableTitleBarShadow() override;

    void setMapZoomInEnabled(bool enabled) override;
    void setMapZoomOutEnabled(bool enabled) override;
    void setMapOrientation(int mode, bool autoCenter) override;
    void setMapOptionsIsHidden(bool /*hidden*/) override {}
    void dismissIpod() override;

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    KTUI::ViewPtr loaded(const KTUI::ViewPtr& outlet);
    void showNextButtonTexts();
    void updateSignal();
    void updateIpod();

    void backAction();
    void nextAction();
    void ipodAction();

    KTUI::Outlet<TitleButtonBar> m_buttonBar;
    KTUI::Outlet<KTUI::View> m_searching{this, "searching"};
    KTUI::Outlet<KTUI::View> m_content{this, "content"};
    KTUI::Outlet<KTUI::View> m_topContent{this, "topContent"};
    KTUI::Outlet<KTUI::View> m_fullTitleView{this, "fullTitleView"};
    KTUI::Outlet<KTUI::Label> m_fullTitleViewTitle{this, "fullTitleViewTitle"};
    KTUI::Outlet<KTUI::Button> m_fullTitleBackButton{this, "fullTitleBackButton"};
    KTUI::Outlet<KTUI::Button> m_fullTitleNextButton{this, "fullTitleNextButton"};
    KTUI::Outlet<KTUI::View> m_splitTitleView{this, "splitTitleView"};
    KTUI::Outlet<KTUI::Button> m_splitTitleBackButton{this, "splitTitleBackButton"};
    KTUI::Outlet<KTUI::Button> m_splitTitleNextButton{this, "splitTitleNextButton"};
    KTUI::Outlet<KTUI::Label> m_splitTitleLeftTitle{this, "splitTitleLeftTitle"};
    KTUI::Outlet<KTUI::Label> m_splitTitleRightTitle{this, "splitTitleRightTitle"};
    KTUI::Outlet<KTUI::ImageView> m_splitTitleShadow{this, "splitTitleShadow"};

    std::shared_ptr<IpodViewController_ipad> m_ipodViewPortrait;
    bool m_ipodIsHidden = true;
};
