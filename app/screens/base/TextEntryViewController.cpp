#include "app/screens/base/TextEntryViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"

TextEntryViewController::TextEntryViewController(std::string text, KTUI::Callback<void(const std::string&)> onDone)
    : ManagedViewController("TextEntryView"), m_initialText(std::move(text)), m_onDone(std::move(onDone)) {
    m_hideTopBarInPortraitMode = true;
    m_showCancelButton = true;
    m_showNextButton = true;
    m_usesBlueNextButton = true;
    setNextButtonText(getString("Done"));
}

void TextEntryViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    m_messageView->setText(m_initialText);
}

void TextEntryViewController::viewDidAppear(bool) {
    m_messageView->becomeFirstResponder();
}

void TextEntryViewController::nextAction() {
    std::exchange(m_onDone, {})(m_messageView->text());
    backAction();
}
