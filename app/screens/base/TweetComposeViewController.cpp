#include "app/screens/base/TweetComposeViewController.h"

#include "KTPlatform/desktop/Desktop.h"
#include "app/core/AppDelegate.h"
#include "app/core/Utilities.h"

TweetComposeViewController::TweetComposeViewController(std::string text, std::string link)
    : ViewController("TweetComposeView"), m_initialText(std::move(text)), m_link(std::move(link)) {
    bindAction("sendAction", &TweetComposeViewController::sendAction);
    bindAction("cancelAction", &TweetComposeViewController::cancelAction);
}

void TweetComposeViewController::present(const std::string& text, const std::string& link) {
    const auto sheet = std::make_shared<TweetComposeViewController>(text, link);
    flow().titleViewController().presentModalViewController(sheet, false);
}

void TweetComposeViewController::viewDidLoad() {
    m_textView->setText(m_initialText);
    m_linkLabel->setText(m_link);
}

void TweetComposeViewController::viewDidAppear(bool /*animated*/) {
    m_textView->becomeFirstResponder();
}

void TweetComposeViewController::sendAction() {
    playButtonSound();
    if (KTPlatform::Desktop::current().openURL(Utilities::tweetURL(m_textView->text(), m_link))) {
        dismissModalViewController(false);
    } else {
        Utilities::showSimpleAlertWithMessageID("Error_TwitterNotSupported");
    }
}

void TweetComposeViewController::cancelAction() {
    playButtonSound();
    dismissModalViewController(false);
}
