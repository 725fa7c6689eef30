#include "app/screens/base/WebPageStatus.h"

#include "KTCore/file/File.h"
#include "KTCore/system/Console.h"
#include "KTUI/WebView.h"
#include "app/core/Utilities.h"

WebPageStatus::WebPageStatus(KTUI::Owner* owner)
    : m_activityView(owner, "activityView"), m_failureView(owner, "failureView") {}

void WebPageStatus::showLoading() {
    m_activityView->setHidden(false);
    m_failureView->setHidden(true);
}

void WebPageStatus::showLoaded() {
    m_activityView->setHidden(true);
    m_failureView->setHidden(true);
}

void WebPageStatus::showFailure(const KTUI::WebView& webView, int error, const std::string& description) {
    KTCore::Console::printError("WebPage", "Error %i: %s", error, description.c_str());
    m_activityView->setHidden(true);
    if (webView.url().empty()) {
        m_failureView->setHidden(false);
    } else {
        Utilities::showSimpleAlertWithMessageID("WebPage_LoadFailed");
    }
}

std::string documentUrl(const std::string& relativePath) {
    return KTUI::WebView::fileUrl(KTCore::File::buildPath(KTCore::File::Root::Documents, relativePath.c_str()).str());
}
