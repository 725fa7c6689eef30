#include "app/screens/base/WebPageViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/base/Edition.h"

using namespace KTUI;

namespace {

constexpr float kBorderWidth = 6;
constexpr std::string_view kFeedbackPage = "feedback.htm";

} // namespace

WebPageViewController::WebPageViewController(std::string url, const std::string& title, bool inAppBrowser)
    : ManagedViewController("WebPageView"), m_url(std::move(url)), m_inAppBrowser(inAppBrowser) {
    m_hideTopBarInPortraitMode = true;
    bindAction("goBackAction", [this] { m_webView->goBack(); });
    bindAction("goForwardAction", [this] { m_webView->goForward(); });
    setTitle(title);
}

std::shared_ptr<WebPageViewController> WebPageViewController::inAppWithURL(const std::string& url,
                                                                           const std::string& title) {
    return std::make_shared<WebPageViewController>(url, title, true);
}

std::shared_ptr<WebPageViewController> WebPageViewController::withBundleURL(const std::string& path,
                                                                            const std::string& title) {
    return std::make_shared<WebPageViewController>(WebView::bundleUrl(path), title);
}

std::shared_ptr<WebPageViewController> WebPageViewController::withDocumentURL(const std::string& path,
                                                                              const std::string& title) {
    return std::make_shared<WebPageViewController>(documentUrl(path), title);
}

void WebPageViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    m_webView->shouldStartLoad = [this](const std::string& url) { return shouldStartLoad(url); };
    m_webView->onStartLoad = [this] { m_status.showLoading(); };
    m_webView->onFinishLoad = [this] {
        m_status.showLoaded();
        updateLayout();
    };
    m_webView->onFailLoad = [this](int error, const std::string& cause) {
        m_status.showFailure(*m_webView, error, cause);
    };
    m_webView->load(m_url);
}

bool WebPageViewController::shouldStartLoad(const std::string& url) const {
    if (url.ends_with(kFeedbackPage)) {
        flow().openFeedbackForm();
        return false;
    }
    if (m_useSafari && !WebView::isFileUrl(url)) {
        flow().openExternalURL(url);
        return false;
    }
    return true;
}

void WebPageViewController::updateLayout() {
    ManagedViewController::updateLayout();
    const bool takesWholeScreen = m_inAppBrowser && isPhoneLandscape();
    m_browserBar->setHidden(!m_inAppBrowser);
    m_goBackButton->setEnabled(m_webView->canGoBack());
    m_goForwardButton->setEnabled(m_webView->canGoForward());
    m_doneButton->setHidden(!takesWholeScreen);

    const float inset = m_useBorder ? kBorderWidth : 0;
    m_border->setHidden(!m_useBorder);
    m_webView->setFrame(m_border->frame().inset(inset, inset));
    setExpanded(takesWholeScreen);
}
