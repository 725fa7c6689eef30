#pragma once

#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "KTUI/Timer.h"

class TitleViewControllerInterface;

/// The cards that a title container lays over the screens: the two waits, the failed route, and the question put to a
/// walker who seems to be driving, which comes by itself on EVENT_SUGGEST_DRIVING_MODE. The waits cover the title bar
/// too. Make it with std::make_shared; the container must outlive it.
class TitleOverlays : public KTUI::Owner {
public:
    /// How long the driving-mode question waits for an answer.
    static constexpr double kPromptSeconds = 30;

    explicit TitleOverlays(TitleViewControllerInterface& container);

    /// The wait lies beneath `beneath` when that is given, and over everything else.
    void showActivityView(const std::string& title, const std::string& message, bool showOptionsButton,
                          const KTUI::ViewPtr& beneath = nullptr);
    void hideActivityView() { m_activityView->removeFromSuperview(); }
    void showErrorView(const std::string& title, const std::string& message);
    void hideErrorView() { m_errorView->removeFromSuperview(); }
    void showActivitySimpleView(const std::string& title, const std::string& message, KTUI::Callback<void()> onCancel);
    void hideActivitySimpleView() { m_activitySimpleView->removeFromSuperview(); }

    void onEvent(int event, long param1, long param2) override;

private:
    void loadViews();
    void addFullScreenModalView(const KTUI::ViewPtr& overlay, const KTUI::ViewPtr& beneath = nullptr);
    void showPrompt();
    void endPrompt();

    void activitySimpleCloseAction();
    void promptDrivingModeAction();
    void promptCloseAction();

    KTUI::Outlet<KTUI::View> m_activitySimpleView{this, "activitySimpleView"};
    KTUI::Outlet<KTUI::Label> m_activitySimpleTitle{this, "activitySimpleTitle"};
    KTUI::Outlet<KTUI::Label> m_activitySimpleMessage{this, "activitySimpleMessage"};
    KTUI::Outlet<KTUI::View> m_activityView{this, "activityView"};
    KTUI::Outlet<KTUI::Label> m_activityTitle{this, "activityTitle"};
    KTUI::Outlet<KTUI::Label> m_activityMessage{this, "activityMessage"};
    KTUI::Outlet<KTUI::Button> m_activityMoreOptionsButton{this, "activityMoreOptionsButton"};
    KTUI::Outlet<KTUI::View> m_errorView{this, "errorView"};
    KTUI::Outlet<KTUI::Label> m_errorTitle{this, "errorTitle"};
    KTUI::Outlet<KTUI::Label> m_errorMessage{this, "errorMessage"};
    KTUI::Outlet<KTUI::View> m_promptView{this, "promptView"};

    TitleViewControllerInterface& m_container;
    KTUI::Callback<void()> m_activitySimpleCallback;
    KTUI::Timer m_promptViewTimer{this};
};
