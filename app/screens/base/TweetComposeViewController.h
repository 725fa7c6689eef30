#pragma once

#include "KTUI/Label.h"
#include "KTUI/Outlet.h"
#include "KTUI/TextView.h"
#include "KTUI/ViewController.h"

/// The sheet on which the user edits a tweet before it goes to the browser, where it is sent from the user's own
/// account. Ask Utilities::canTweet() first.
class TweetComposeViewController : public KTUI::ViewController {
public:
    TweetComposeViewController(std::string text, std::string link);

    /// Shows a new sheet over the whole window, until the user answers it.
    static void present(const std::string& text, const std::string& link);

    void viewDidAppear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    void sendAction();
    void cancelAction();

    KTUI::Outlet<KTUI::TextView> m_textView{this, "tweetText"};
    KTUI::Outlet<KTUI::Label> m_linkLabel{this, "tweetLink"};
    std::string m_initialText;
    std::string m_link;
};
