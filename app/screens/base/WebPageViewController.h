#pragma once

#include "KTUI/WebView.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/base/WebPageStatus.h"

/// A screen that shows a web page. A link to "feedback.htm" opens the feedback form.
class WebPageViewController : public ManagedViewController {
public:
    /// An in-application browser has history buttons, and takes the phone's whole screen in landscape.
    WebPageViewController(std::string url, const std::string& title, bool inAppBrowser = false);
    static std::shared_ptr<WebPageViewController> inAppWithURL(const std::string& url, const std::string& title);
    static std::shared_ptr<WebPageViewController> withBundleURL(const std::string& path, const std::string& title);
    static std::shared_ptr<WebPageViewController> withDocumentURL(const std::string& path, const std::string& title);

    /// Whether every address but a file's, the first too, goes to the user's browser, as it does at first.
    bool useSafari() const { return m_useSafari; }
    void setUseSafari(bool useSafari) { m_useSafari = useSafari; }

    void updateLayout() override;

protected:
    void viewDidLoad() override;

    KTUI::Outlet<KTUI::WebView> m_webView{this, "webView"};
    KTUI::Outlet<KTUI::ImageView> m_border{this, "border"};
    KTUI::Outlet<KTUI::View> m_browserBar{this, "browserBar"};
    KTUI::Outlet<KTUI::Button> m_goBackButton{this, "goBackButton"};
    KTUI::Outlet<KTUI::Button> m_goForwardButton{this, "goForwardButton"};
    KTUI::Outlet<KTUI::Button> m_doneButton{this, "doneButton"};
    /// Frames the page; read at every updateLayout().
    bool m_useBorder = false;

private:
    bool shouldStartLoad(const std::string& url) const;

    WebPageStatus m_status{this};
    std::string m_url;
    bool m_inAppBrowser;
    bool m_useSafari = true;
};
