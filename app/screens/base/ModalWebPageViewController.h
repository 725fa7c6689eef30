#pragma once

#include "KTUI/WebView.h"
#include "app/screens/base/ModalViewController.h"
#include "app/screens/base/WebPageStatus.h"

/// A full-screen panel with a web page, a title and a Done button. A button of the tablet's title bar closes it too.
class ModalWebPageViewController : public ModalViewController {
public:
    ModalWebPageViewController(std::string url, const std::string& title);
    /// The path may end in an anchor: "faq.html#gps".
    static std::shared_ptr<ModalWebPageViewController> withBundleURL(const std::string& path, const std::string& title);
    static std::shared_ptr<ModalWebPageViewController> withDocumentURL(const std::string& path,
                                                                       const std::string& title);

    /// Whether every address but a file's goes to the user's browser, as it does at first.
    void showInSafari(bool useSafari) { m_useSafari = useSafari; }

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    bool shouldStartLoad(const std::string& url) const;

    KTUI::Outlet<KTUI::Label> m_titleLabel{this, "titleLabel"};
    KTUI::Outlet<KTUI::WebView> m_webView{this, "webView"};
    WebPageStatus m_status{this};
    std::string m_url;
    bool m_useSafari = true;
};
