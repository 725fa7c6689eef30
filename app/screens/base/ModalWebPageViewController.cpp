#include "app/screens/base/ModalWebPageViewController.h"

#include "app/core/AppDelegate.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;

ModalWebPageViewController::ModalWebPageViewController(std::string url, const std::string& title)
    : ModalViewController("ModalWebPageView"), m_url(std::move(url)) {
    setTitle(title);
    setShadeBackground(true);
    setFullscreen(true);
}

std::shared_ptr<ModalWebPageViewController> ModalWebPageViewController::withBundleURL(const std::string& path,
                                                                                      const std::string& title) {
    return std::make_shared<ModalWebPageViewController>(WebView::bundleUrl(path), title);
}

std::shared_ptr<ModalWebPageViewController> ModalWebPageViewController::withDocumentURL(const std::string& path,
                                                                                        const std::string& title) {
    return std::make_shared<ModalWebPageViewController>(documentUrl(path), title);
}

void ModalWebPageViewController::viewDidLoad() {
    m_webView->shouldStartLoad = [this](const std::string& url) { return shouldStartLoad(url); };
    m_webView->onStartLoad = [this] {
        m_webView->setHidden(true);
        m_status.showLoading();
    };
    m_webView->onFinishLoad = [this] {
        m_webView->setHidden(false);
        m_status.showLoaded();
    };
    m_webView->onFailLoad = [this](int error, const std::string& cause) {
        m_webView->setHidden(false);
        m_status.showFailure(*m_webView, error, cause);
    };
    m_webView->load(m_url);
    m_titleLabel->setText(title());
    subscribe({EVENT_TITLE_BAR_ACTION});
}

bool ModalWebPageViewController::shouldStartLoad(const std::string& url) const {
    if (WebView::isFileUrl(url) || !m_useSafari) {
        return true;
    }
    flow().openExternalURL(url);
    return false;
}

void ModalWebPageViewController::onEvent(int event, long, long) {
    if (event == EVENT_TITLE_BAR_ACTION) {
        close();
    }
}
