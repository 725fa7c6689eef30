#pragma once

#include "KTUI/TextView.h"
#include "app/screens/base/ManagedViewController.h"

/// A screen for editing a text of several lines.
class TextEntryViewController : public ManagedViewController {
public:
    /// `onDone` hears the text once, on Done, and nothing on Cancel.
    TextEntryViewController(std::string text, KTUI::Callback<void(const std::string& text)> onDone);

    void viewDidAppear(bool animated) override;
    void nextAction() override;
    void cancelAction() override { backAction(); }

protected:
    void viewDidLoad() override;

private:
    KTUI::Outlet<KTUI::TextView> m_messageView{this, "messageView"};
    std::string m_initialText;
    KTUI::Callback<void(const std::string& text)> m_onDone;
};
