#pragma once

#include "KTUI/Spinner.h"
#include "app/screens/settings/form/SettingsItem.h"

/// One wide push button.
class SettingsItemButton : public SettingsItem {
public:
    explicit SettingsItemButton(const KTUI::Rect& frame = {});

    std::string text() const { return m_button->title(); }
    void setText(const std::string& text) { m_button->setTitle(text); }
    bool small() const { return m_small; }
    void setSmall(bool small);
    /// Centred, and only as wide as its title.
    bool fitToText() const { return m_fitToText; }
    void setFitToText(bool fitToText);
    /// A spinner on the button shows that what it started is still going on.
    bool activity() const { return m_activityView && m_activityView->isAnimating(); }
    void setActivity(bool activity);

    /// A tap; the finger coming down; and a touch that is cancelled or ends outside.
    void setAction(Action action) { m_action = std::move(action); }
    void setDownAction(Action action) { m_downAction = std::move(action); }
    void setCancelAction(Action action) { m_cancelAction = std::move(action); }
    /// Lets go of the touch in progress without any action.
    void cancelTouches() { m_button->cancelTracking(); }

    void updateLayout() override;

private:
    const std::shared_ptr<KTUI::Button> m_button;
    std::shared_ptr<KTUI::Spinner> m_activityView;
    Action m_action;
    Action m_downAction;
    Action m_cancelAction;
    bool m_fitToText = false;
    bool m_small = false;
};
