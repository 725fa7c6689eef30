#pragma once

#include "app/screens/base/WebPageViewController.h"
#include "app/stores/Destination.h"

/// A web page about a destination, from which the user can navigate there unless the configuration forbids it.
class DestinationWebPageViewController : public WebPageViewController {
public:
    /// Without a destination it is a plain page.
    DestinationWebPageViewController(const std::string& url, const std::string& title, Destination* destination);

    void nextAction() override;

protected:
    void viewDidLoad() override;

private:
    Destination::Ref m_destination;
};
